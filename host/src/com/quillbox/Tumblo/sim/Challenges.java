package com.quillbox.Tumblo.sim;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.Set;

/**
 * Challenges with wagers: sent, received and accepted ones, simulated opponents answering,
 * challenges running out and arriving.
 */
final class Challenges extends ServiceSection {
    static final int MAX_CHALLENGES = 40;
    static final int MAX_RUNNING_RECEIVED = 5;
    static final long INCOMING_SLOT_SECONDS = 3 * 3600;
    static final int MANIFESTO_MAX = 200;
    /** A simulated opponent who answers an invitation does so this long after the player's score. */
    static final long ANSWER_MIN_SECONDS = 60;
    static final long ANSWER_MAX_SECONDS = 20 * 60;

    private static final String[] MANIFESTOS = {
        "Beat this if you can!", "来挑战我吧！", "My blocks never fall.", "Bet you can't top this.", "冰块都听我的",
    };

    private final Leaderboard leaderboard;
    private final ChallengeScoreCheck scoreCheck;

    Challenges(ServiceCore core, Leaderboard leaderboard) {
        super(core);
        this.leaderboard = leaderboard;
        this.scoreCheck = new ChallengeScoreCheck(options.gameDataDir(), ChallengeScoreCheck.toolBeside(options.library));
    }

    private Challenge findChallenge(int id) {
        for (Challenge c : s.challenges) if (c.id == id) return c;
        return null;
    }

    private static int payout(int stake) {
        // The winner takes 90 % of both wagers.
        return stake * 2 * 9 / 10;
    }

    public void inviteChallenge(int id, int target, String manifesto, int stake) {
        soon(latency(), out -> {
            long now = now();
            if (target <= 0 || target == s.guestUid || target == s.accountUid || stake < 0 || stake > s.credit) {
                out.send("QBAsyncIntiveChallengeCallback", id, false, "");
                return;
            }
            People.Person p = People.of(seed, target);
            Challenge c = new Challenge();
            c.id = s.nextChallengeId++;
            c.challenger = true;
            c.target = target;
            c.nickname = p.name;
            c.icon = pictures.url(Pictures.avatarName(p.avatar));
            c.stake = stake;
            String m = manifesto == null ? "" : manifesto;
            c.manifesto = m.length() > MANIFESTO_MAX ? m.substring(0, MANIFESTO_MAX) : m;
            c.createdAt = now;
            c.gameid = PlatformService.GAME_ID;
            s.challenges.add(c);
            s.credit -= stake;
            s.pendingScoreChallenge = c.id;
            pruneChallenges();
            core.dirty = true;
            out.send("QBAsyncIntiveChallengeCallback", id, true, Json.write(Json.obj(
                    "challengeId", c.id, "credit", s.credit, "remainingTime", (int) Challenge.LIMIT_SECONDS)));
            if (stake > 0) out.send("QBEventCreditChanged", s.credit);
        });
    }

    /** Accepting a received challenge pays its stake; the next score decides it. */
    public void acceptChallenge(int id, int challengeId) {
        soon(latency(), out -> {
            long now = now();
            Challenge c = findChallenge(challengeId);
            if (c == null || c.challenger || c.accepted || c.remainingSeconds(now) <= 0 || s.credit < c.stake) {
                out.send("QBAsyncAcceptChallengeCallback", id, false, "");
                return;
            }
            c.accepted = true;
            c.unseen = false;
            s.credit -= c.stake;
            s.pendingScoreChallenge = c.id;
            core.dirty = true;
            out.send("QBAsyncAcceptChallengeCallback", id, true, Json.write(Json.obj(
                    "credit", s.credit, "remainingTime", (int) c.remainingSeconds(now))));
            if (c.stake > 0) out.send("QBEventCreditChanged", s.credit);
        });
    }

    /**
     * A score either belongs to the challenge just sent or accepted, or counts for the ranking.
     * The extra int of the answer is the player's rank (0 while the ranking is closed).
     */
    public void submitScore(int id, int score) {
        soon(latency(), out -> {
            long now = now();
            if (score < 0 || (isChallengeScore(findChallenge(s.pendingScoreChallenge)) && !scoreCheck.accepts(score))) {
                out.send("QBAsyncSubmitScoreCallback", id, false, "", 0);
                return;
            }
            long today = ranking.localDay(now);
            s.bestScore = Math.max(s.bestScore, score);
            s.dayBest.merge(today, score, Math::max);
            s.dayBest.headMap(today - 21).clear();
            core.dirty = true;
            Challenge c = findChallenge(s.pendingScoreChallenge);
            s.pendingScoreChallenge = 0;
            Map<String, Object> answer;
            if (isChallengeScore(c)) {
                c.scored = true;
                c.oneselfScore = score;
                boolean win = false;
                if (c.challenger) {
                    if (options.answerDelaySeconds != null) {
                        // Scripted runs: the opponent surely answers, when the run expects it.
                        c.answerAt = now + options.answerDelaySeconds;
                    } else {
                        Random r = Rng.of(seed, "answer", c.id);
                        double chance = People.of(seed, c.target).guest ? 0.4 : 0.8;
                        boolean answers = r.nextDouble() < chance;
                        c.answerAt = answers ? now + (long) Rng.between(r, ANSWER_MIN_SECONDS, ANSWER_MAX_SECONDS) : 0;
                    }
                } else {
                    // The challenger's score is known: the upload decides at once.
                    win = score > c.targetScore;
                    finish(out, c, win);
                    c.unseen = false;
                }
                answer = Json.obj("win", win, "credit", s.credit, "stake", c.stake, "challengeId", c.id);
            } else {
                s.submitted++;
                leaderboard.maybeOpenRanking(now);
                answer = Json.obj("win", false, "credit", s.credit, "stake", 0, "challengeId", 0);
            }
            int rank = s.rankingOpenedAt > 0 ? Leaderboard.rankOf(leaderboard.rankingAt(ranking.week(now), now)) : 0;
            out.send("QBAsyncSubmitScoreCallback", id, true, Json.write(answer), rank);
        });
    }

    private static boolean isChallengeScore(Challenge c) {
        return c != null && c.status == Challenge.RUNNING && !c.scored && (c.challenger || c.accepted);
    }

    private void finish(Outbox out, Challenge c, boolean win) {
        c.status = win ? Challenge.WON : Challenge.LOST;
        c.unseen = true;
        if (win) {
            s.wonChallenges++;
            if (c.stake > 0) {
                s.credit += payout(c.stake);
                out.send("QBEventCreditChanged", s.credit);
            }
        }
        core.dirty = true;
    }

    public void challengeRecordList(int id) {
        soon(latency(), out -> {
            long now = now();
            List<Challenge> sorted = new ArrayList<>(s.challenges);
            sorted.sort(Comparator.comparingLong((Challenge c) -> -c.createdAt).thenComparingInt(c -> -c.id));
            List<Object> list = new ArrayList<>();
            for (Challenge c : sorted) {
                list.add(c.toAnswer(now));
                if (c.unseen) {
                    c.unseen = false;
                    core.dirty = true;
                }
            }
            out.send("QBAsyncGetChallengeRecordListCallback", id, true, Json.write(list));
        });
    }

    public void challengeRecord(int id, int challengeId) {
        soon(latency(), out -> {
            Challenge c = findChallenge(challengeId);
            if (c == null) {
                out.send("QBAsyncGetChallengeRecordCallback", id, false, "");
                return;
            }
            if (c.unseen) {
                c.unseen = false;
                core.dirty = true;
            }
            out.send("QBAsyncGetChallengeRecordCallback", id, true, Json.write(c.toAnswer(now())));
        });
    }

    /** Non-guests of the pool without a running challenge from the player, a new choice every hour. */
    public void recommendedTargets(int id) {
        soon(latency(), out -> {
            long now = now();
            Set<Integer> busy = new HashSet<>();
            for (Challenge c : s.challenges) if (c.challenger && c.status == Challenge.RUNNING) busy.add(c.target);
            Random r = Rng.of(seed, "recommend", Math.floorDiv(now, 3600));
            List<Object> list = new ArrayList<>();
            Set<Integer> taken = new HashSet<>();
            for (int tries = 0; tries < 100 && list.size() < 4; tries++) {
                int uid = People.poolUid(r.nextInt(People.POOL_SIZE));
                People.Person p = People.of(seed, uid);
                if (p.guest || busy.contains(uid) || !taken.add(uid)) continue;
                list.add(Json.obj("uid", uid, "nickname", p.name, "avatar", pictures.url(Pictures.avatarName(p.avatar))));
            }
            out.send("QBAsyncGetRecommendedTargetsCallback", id, true, Json.write(list));
        });
    }

    /** Received challenges waiting for the player's answer. */
    public int battleStatus() {
        synchronized (core) {
            long now = now();
            int n = 0;
            for (Challenge c : s.challenges) if (!c.challenger && !c.accepted && c.remainingSeconds(now) > 0) n++;
            return n;
        }
    }

    boolean hasChallengeMessage(long now) {
        for (Challenge c : s.challenges) {
            if (c.unseen) return true;
            if (!c.challenger && !c.accepted && c.remainingSeconds(now) > 0) return true;
        }
        return false;
    }

    private void pruneChallenges() {
        while (s.challenges.size() > MAX_CHALLENGES) {
            int oldest = -1;
            for (int i = 0; i < s.challenges.size(); i++) {
                Challenge c = s.challenges.get(i);
                if (c.status == Challenge.RUNNING) continue;
                if (oldest < 0 || c.createdAt < s.challenges.get(oldest).createdAt) oldest = i;
            }
            if (oldest < 0) return;
            s.challenges.remove(oldest);
        }
    }

    /** Opponents answer, challenges run out, new ones arrive, the week turns; under the lock. */
    void catchUp(Outbox out, long now) {
        for (Challenge c : s.challenges) {
            if (c.status != Challenge.RUNNING) continue;
            long deadline = c.createdAt + Challenge.LIMIT_SECONDS;
            if (c.challenger && c.scored && c.answerAt > 0 && c.answerAt <= now && c.answerAt < deadline) {
                Random r = Rng.of(seed, "answerScore", c.id);
                c.targetScore = c.oneselfScore > 0 ? (int) (c.oneselfScore * Rng.between(r, 0.6, 1.4))
                        : 100 + r.nextInt(900);
                // A tie goes to the challenger, whose score was there first.
                finish(out, c, c.oneselfScore >= c.targetScore);
                push(out, "challenge", Integer.toString(c.id));
            } else if (now >= deadline) {
                if (c.challenger) {
                    c.status = Challenge.TIMED_OUT;
                    if (c.stake > 0) {
                        s.credit += c.stake;
                        out.send("QBEventCreditChanged", s.credit);
                    }
                    push(out, "challenge", Integer.toString(c.id));
                } else {
                    // Accepted but no score came: lost; never accepted: simply out of time.
                    c.status = c.accepted ? Challenge.LOST : Challenge.TIMED_OUT;
                }
                c.unseen = true;
                if (s.pendingScoreChallenge == c.id) s.pendingScoreChallenge = 0;
                core.dirty = true;
            }
        }
        receiveChallenges(out, now);
        leaderboard.watchRanking(out, now);
    }

    /** Each finished slot of three hours may bring one challenge from a simulated player. */
    private void receiveChallenges(Outbox out, long now) {
        long slot = Math.floorDiv(now, INCOMING_SLOT_SECONDS);
        if (s.lastIncomingSlot >= slot - 1) return;
        // After a long absence only the last day's slots count.
        long from = Math.max(s.lastIncomingSlot + 1, slot - 8);
        Challenge newest = null;
        for (long sl = from; sl < slot; sl++) {
            Random r = Rng.of(seed, "incoming", sl);
            if (s.submitted == 0 || r.nextDouble() >= 0.35) continue;
            long created = sl * INCOMING_SLOT_SECONDS + (long) (r.nextDouble() * INCOMING_SLOT_SECONDS);
            if (now - created >= Challenge.LIMIT_SECONDS) continue;
            Challenge c = incomingChallenge(r, created);
            if (c != null) newest = c;
        }
        s.lastIncomingSlot = slot - 1;
        core.dirty = true;
        if (newest != null) push(out, "challenge", Integer.toString(newest.id));
    }

    Challenge incomingChallenge(Random r, long created) {
        long now = now();
        int running = 0;
        for (Challenge c : s.challenges) if (!c.challenger && c.remainingSeconds(now) > 0) running++;
        if (running >= MAX_RUNNING_RECEIVED) return null;
        People.Person p = randomPlayer(r);
        if (p == null) return null;
        int level = Math.max(s.bestScore, 300);
        Challenge c = new Challenge();
        c.id = s.nextChallengeId++;
        c.challenger = false;
        c.target = p.uid;
        c.nickname = p.name;
        c.icon = pictures.url(Pictures.avatarName(p.avatar));
        c.stake = r.nextBoolean() ? 0 : 20;
        c.manifesto = MANIFESTOS[r.nextInt(MANIFESTOS.length)];
        c.createdAt = created;
        c.targetScore = (int) (level * Rng.between(r, 0.5, 1.3));
        c.gameid = PlatformService.GAME_ID;
        c.unseen = true;
        s.challenges.add(c);
        pruneChallenges();
        return c;
    }

    // {sent by the player (1) or received (0), status, hours ago, stake}
    private static final int[][] HISTORY = {
        {1, Challenge.RUNNING, 1, 0},
        {1, Challenge.WON, 5, 20},
        {1, Challenge.LOST, 20, 10},
        {1, Challenge.TIMED_OUT, 30, 20},
        {0, Challenge.RUNNING, 2, 20},
        {0, Challenge.WON, 9, 0},
        {0, Challenge.LOST, 26, 20},
        {0, Challenge.TIMED_OUT, 40, 10},
    };

    /**
     * An account does not start with an empty challenge mail: at its first login the record list
     * gets the challenges of its last two days, sent and received, running, won, lost and out of
     * time. They are history, so no coins move for them; the running invitation (no wager) is
     * answered by its opponent a few minutes later, with the usual push, and the running received
     * one waits for the player. Each opponent appears once; everything follows from the seed.
     */
    void seedChallengeHistory(long now) {
        if (s.historySeeded) return;
        s.historySeeded = true;
        core.dirty = true;
        Random r = Rng.of(seed, "history");
        int level = Math.max(s.bestScore, 300);
        Set<Integer> used = new HashSet<>();
        for (int[] h : HISTORY) {
            People.Person p = null;
            for (int tries = 0; tries < 10 && p == null; tries++) {
                People.Person q = randomPlayer(r);
                if (q != null && used.add(q.uid)) p = q;
            }
            if (p == null) continue;
            Challenge c = new Challenge();
            c.id = s.nextChallengeId++;
            c.challenger = h[0] == 1;
            c.target = p.uid;
            c.nickname = p.name;
            c.icon = pictures.url(Pictures.avatarName(p.avatar));
            c.stake = h[3];
            c.manifesto = MANIFESTOS[r.nextInt(MANIFESTOS.length)];
            c.createdAt = now - h[2] * 3600L - r.nextInt(1800);
            c.gameid = PlatformService.GAME_ID;
            c.status = h[1];
            int mine = (int) (level * Rng.between(r, 0.6, 1.2));
            int theirs = (int) (level * Rng.between(r, 0.5, 1.3));
            if (c.status == Challenge.WON) {
                c.oneselfScore = mine;
                c.targetScore = (int) (mine * Rng.between(r, 0.5, 0.95));
                s.wonChallenges++;
            } else if (c.status == Challenge.LOST) {
                c.oneselfScore = mine;
                c.targetScore = (int) (mine * Rng.between(r, 1.05, 1.5)) + 1;
            } else if (c.challenger) {
                // Running or out of time: the player's score went with the invitation.
                c.oneselfScore = mine;
            } else {
                // A received one never accepted: only the challenger's score is known.
                c.targetScore = theirs;
            }
            c.scored = c.challenger || c.status == Challenge.WON || c.status == Challenge.LOST;
            c.accepted = !c.challenger && c.scored;
            if (c.challenger && c.status == Challenge.RUNNING) {
                c.answerAt = now + (long) Rng.between(r, 90, 600);
            }
            // The newest outcome is news; the rest was seen before.
            c.unseen = c.status == Challenge.WON && c.challenger;
            s.challenges.add(c);
        }
        pruneChallenges();
    }

    /** A simulated player who can be challenged (not a guest); null if the draws find none. */
    People.Person randomPlayer(Random r) {
        for (int tries = 0; tries < 20; tries++) {
            People.Person q = People.of(seed, People.poolUid(r.nextInt(People.POOL_SIZE)));
            if (!q.guest) return q;
        }
        return null;
    }
}
