package com.quillbox.Tumblo.sim;

import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import java.util.stream.Stream;

/**
 * The simulated platform driven directly (no JNI): a manual clock, latency 0, answers caught by a
 * recorder that checks every message against the native callback table. Argument: the native
 * table file. Exit status 1 when a check fails.
 */
public final class PlatformServiceTest {
    /** Wednesday 10:00 UTC. */
    static final long START = Instant.parse("2024-03-06T10:00:00Z").toEpochMilli();
    static Map<String, String> nativeTable = new HashMap<>();
    static final List<String> failures = new ArrayList<>();
    static String current = "";

    // ------------------------------------------------------------------ harness

    static final class Msg {
        final String name;
        final Object[] args;
        final Thread thread;
        final long order;

        Msg(String name, Object[] args, Thread thread, long order) {
            this.name = name;
            this.args = args;
            this.thread = thread;
            this.order = order;
        }

        int id() {
            return (Integer) args[0];
        }

        boolean ok() {
            return (Boolean) args[1];
        }

        /** The JSON text: the last String argument. */
        String text() {
            for (int i = args.length - 1; i >= 0; i--) if (args[i] instanceof String) return (String) args[i];
            return "";
        }
    }

    /** Records what the service sends and checks each message's name and argument types. */
    static final class Recorder implements Deliverer {
        final List<Msg> got = Collections.synchronizedList(new ArrayList<>());
        final List<String> errors = Collections.synchronizedList(new ArrayList<>());
        long counter;
        Object gate = new Object();

        @Override
        public void deliver(String callback, Object[] args) {
            synchronized (gate) {
                // The device's back key goes to the activity itself, not to a native callback.
                String sig = callback.equals(PlatformService.BACK_KEY) ? "()V" : nativeTable.get(callback);
                if (sig == null) errors.add("no native callback " + callback);
                else if (!sig.equals(signatureOf(args))) errors.add(callback + " got " + signatureOf(args) + ", wants " + sig);
                got.add(new Msg(callback, args, Thread.currentThread(), counter++));
            }
        }

        List<Msg> named(String name) {
            List<Msg> l = new ArrayList<>();
            synchronized (got) {
                for (Msg m : got) if (m.name.equals(name)) l.add(m);
            }
            return l;
        }

        Msg answer(String name, int id) {
            for (Msg m : named(name)) if (m.id() == id) return m;
            fail("no " + name + " for request " + id);
            return new Msg(name, new Object[] {id, false, ""}, null, -1);
        }
    }

    static String signatureOf(Object[] args) {
        StringBuilder sb = new StringBuilder("(");
        for (Object a : args) {
            if (a instanceof Integer) sb.append('I');
            else if (a instanceof Boolean) sb.append('Z');
            else if (a instanceof String) sb.append("Ljava/lang/String;");
            else sb.append(a == null ? "null" : a.getClass().getSimpleName());
        }
        return sb.append(")V").toString();
    }

    static final class Env {
        final Path dir;
        final Recorder rec = new Recorder();
        final SimClock.Manual clock;
        final HostOptions options;
        PlatformService service;

        Env(Path dir, long seed, long startMillis) {
            this.dir = dir;
            clock = new SimClock.Manual(startMillis);
            options = HostOptions.forFolder(dir);
            options.latencyMs = 0;
            options.seed = seed;
            options.zone = "UTC";
            service = new PlatformService(options, rec, clock);
        }

        /** Lets every answer already due go out. */
        Env settle() {
            try {
                check(service.dispatcher().awaitIdle(5000), "the worker did not settle");
            } catch (InterruptedException e) {
                throw new IllegalStateException(e);
            }
            return this;
        }

        void advance(long seconds) {
            clock.advanceSeconds(seconds);
            service.tick();
            settle();
        }

        void restart() {
            service.shutdown();
            service = new PlatformService(options, rec, clock);
        }

        void close() {
            service.shutdown();
            for (String e : rec.errors) fail(e);
        }
    }

    static void check(boolean ok, String what) {
        if (!ok) fail(what);
    }

    static void fail(String what) {
        failures.add(current + ": " + what);
    }

    static Object json(String text) {
        try {
            return Json.parse(text);
        } catch (Json.ParseException e) {
            fail("not JSON: " + text + " (" + e.getMessage() + ")");
            return Map.of();
        }
    }

    @SuppressWarnings("unchecked")
    static Map<String, Object> obj(String text) {
        Object o = json(text);
        if (o instanceof Map) return (Map<String, Object>) o;
        fail("not a JSON object: " + text);
        return Map.of();
    }

    @SuppressWarnings("unchecked")
    static List<Map<String, Object>> arr(Object o) {
        if (o instanceof String) o = json((String) o);
        if (!(o instanceof List)) {
            fail("not a JSON array: " + o);
            return List.of();
        }
        List<Map<String, Object>> l = new ArrayList<>();
        for (Object e : (List<?>) o) {
            if (e instanceof Map) l.add((Map<String, Object>) e);
            else fail("array element is not an object: " + e);
        }
        return l;
    }

    static long num(Map<?, ?> m, String key) {
        Object v = m.get(key);
        if (v instanceof Long) return (Long) v;
        fail("\"" + key + "\" is not an integer in " + m);
        return Long.MIN_VALUE;
    }

    /**
     * Keys with their kind: i integer, b the literal true/false, s string, o object, a array.
     * "games:a" etc. Every key must be present with that kind.
     */
    static void shape(String what, Map<?, ?> m, String... keys) {
        for (String k : keys) {
            String name = k.substring(0, k.length() - 2);
            char kind = k.charAt(k.length() - 1);
            Object v = m.get(name);
            boolean ok;
            switch (kind) {
                case 'i': ok = v instanceof Long; break;
                case 'b': ok = v instanceof Boolean; break;
                case 's': ok = v instanceof String; break;
                case 'o': ok = v instanceof Map; break;
                case 'a': ok = v instanceof List; break;
                default: throw new IllegalArgumentException(k);
            }
            if (!ok) fail(what + ": key \"" + name + "\" missing or not of kind " + kind + " in " + m);
        }
    }

    static final String[] RANK_KEYS = {"uid:i", "name:s", "score:i", "rank:i", "avatar:s", "gender:i", "guest:b"};
    static final String[] CHALLENGE_KEYS = {"challengeId:i", "challenger:b", "target:i", "nickname:s", "icon:s",
        "stake:i", "manifesto:s", "remainingTime:i", "oneselfScore:i", "targetScore:i", "status:i", "gameid:i"};

    static int ids = 0;

    static Map<String, Object> submit(Env e, int score) {
        int id = ++ids;
        e.service.submitScore(id, score);
        e.settle();
        Msg m = e.rec.answer("QBAsyncSubmitScoreCallback", id);
        check(m.ok(), "score " + score + " refused");
        return obj(m.text());
    }

    static Map<String, Object> takeAwards(Env e) {
        int id = ++ids;
        e.service.takeAwardsAndGetRankingList(id);
        e.settle();
        Msg m = e.rec.answer("QBAsyncTakeAwardsAndGetRankingListCallback", id);
        check(m.ok(), "the ranking request failed");
        return obj(m.text());
    }

    static List<Map<String, Object>> records(Env e) {
        int id = ++ids;
        e.service.challengeRecordList(id);
        e.settle();
        return arr(e.rec.answer("QBAsyncGetChallengeRecordListCallback", id).text());
    }

    static Map<String, Object> record(Env e, long challengeId) {
        for (Map<String, Object> r : records(e)) if (num(r, "challengeId") == challengeId) return r;
        fail("challenge " + challengeId + " is not in the record list");
        return Map.of();
    }

    static int lastCredit(Env e) {
        List<Msg> l = e.rec.named("QBEventCreditChanged");
        return l.isEmpty() ? -1 : (Integer) l.get(l.size() - 1).args[0];
    }

    // ------------------------------------------------------------------ tests

    static void coinsConsumption(Path dir) {
        Env e = new Env(dir, 42, START);
        check(e.service.currentCredit() == 100, "a new player starts with 100 coins");
        e.service.consumeCredit(1, 30, "relive");
        e.service.consumeCredit(2, 71, "too much");
        e.service.consumeCredit(3, 0, "nothing");
        e.service.consumeCredit(4, -5, "negative");
        e.service.consumeCredit(5, 70, "all the rest");
        e.settle();
        check(e.rec.answer("QBAsyncConsumeCreditCallback", 1).ok(), "30 of 100 coins");
        check(!e.rec.answer("QBAsyncConsumeCreditCallback", 2).ok(), "71 of 70 coins must fail");
        check(!e.rec.answer("QBAsyncConsumeCreditCallback", 3).ok(), "consuming 0 must fail");
        check(!e.rec.answer("QBAsyncConsumeCreditCallback", 4).ok(), "a negative amount must not add coins");
        check(e.rec.answer("QBAsyncConsumeCreditCallback", 5).ok(), "exactly the balance");
        check(e.service.currentCredit() == 0, "balance after 30 + 70: " + e.service.currentCredit());
        List<Msg> changes = e.rec.named("QBEventCreditChanged");
        check(changes.size() == 2 && (Integer) changes.get(0).args[0] == 70 && (Integer) changes.get(1).args[0] == 0,
                "one credit change per successful consumption (70, then 0)");
        e.close();
    }

    static void rankingOpensAfterScores(Path dir) {
        Env e = new Env(dir, 42, START);
        submit(e, 900);
        submit(e, 1500);
        check(!e.service.isRankingOpened(), "the ranking is closed after two scores");
        e.service.takeAwardsAndGetRankingList(++ids);
        e.settle();
        check(!e.rec.answer("QBAsyncTakeAwardsAndGetRankingListCallback", ids).ok(), "no ranking while it is closed");
        Map<String, Object> third = submit(e, 1200);
        check(e.service.isRankingOpened(), "the ranking opens with the third score");
        check(!Boolean.TRUE.equals(third.get("win")) && num(third, "challengeId") == 0, "a plain score is no challenge");
        int rankExtra = (Integer) e.rec.answer("QBAsyncSubmitScoreCallback", ids).args[3];

        Map<String, Object> list = takeAwards(e);
        List<Map<String, Object>> ranks = arr(list.get("ranks"));
        check(ranks.size() == 30, "30 entries, got " + ranks.size());
        long myUid = num(obj(e.service.userDetail()), "uid");
        long lastScore = Long.MAX_VALUE;
        int mine = 0;
        for (int i = 0; i < ranks.size(); i++) {
            Map<String, Object> r = ranks.get(i);
            shape("ranking entry", r, RANK_KEYS);
            check(num(r, "rank") == i + 1, "ranks run 1..30 in order");
            check(num(r, "score") <= lastScore, "scores fall with the rank");
            lastScore = num(r, "score");
            if (num(r, "uid") == myUid) {
                mine++;
                check(num(r, "score") == 1500, "the player's entry carries the week's best, 1500");
                check(num(r, "rank") == rankExtra, "the score answer's extra value is the player's rank");
            } else {
                check(num(r, "score") >= 0.2 * 1500 && num(r, "score") <= 1.7 * 1500,
                        "opponents are near the player's level: " + r.get("score"));
            }
        }
        check(mine == 1, "the player appears once");
        long ttw = num(list, "timeToWeekly");
        check(ttw == Instant.parse("2024-03-09T00:00:00Z").getEpochSecond() - START / 1000,
                "timeToWeekly counts down to Saturday 00:00: " + ttw);
        check(((Map<?, ?>) list.get("daily")).isEmpty() && ((Map<?, ?>) list.get("weekly")).isEmpty(),
                "nothing is due on the day the ranking opened");
        e.close();
    }

    /** Daily awards by rank, the weekly settlement with its closed ranking, each claimed once. */
    static void awards(Path dir) {
        Env e = new Env(dir, 42, START);
        submit(e, 800);
        submit(e, 900);
        submit(e, 1000);
        e.advance(24 * 3600);
        int before = e.service.currentCredit();
        check(e.service.hasUnclaimedRankingReward(), "yesterday's award is due");
        Map<String, Object> day1 = takeAwards(e);
        Map<String, Object> daily = Json.getObject(day1, "daily");
        shape("daily award", daily, "rank:i", "isZeroNoAward:b", "resources:o");
        int rank = (int) num(daily, "rank");
        int coins = Ranking.dailyAward(rank)[0];
        check(!(Boolean) daily.get("isZeroNoAward"), "the player scored yesterday");
        check(num(Json.getObject(daily, "resources"), "1100") == coins, "daily coins of rank " + rank);
        check(e.service.currentCredit() == before + coins, "the daily coins are credited");
        check(lastCredit(e) == before + coins, "and reported");
        check(Json.getObject(takeAwards(e), "daily").isEmpty(), "a daily award is taken once");

        // Thursday → Saturday 01:00: Friday without a score, and the week's settlement.
        e.advance(39 * 3600);
        int pushesTop = 0;
        for (Msg m : e.rec.named("QBEventReceivePush")) if ("top".equals(m.args[0])) pushesTop++;
        check(pushesTop >= 1, "the new week is announced with a \"top\" push");
        before = e.service.currentCredit();
        Map<String, Object> sat = takeAwards(e);
        Map<String, Object> weekly = Json.getObject(sat, "weekly");
        shape("weekly award", weekly, "rank:i", "resources:o", "ranking:a");
        int wrank = (int) num(weekly, "rank");
        int wcoins = Ranking.weeklyAward(wrank)[0];
        check(wcoins > 0 && num(Json.getObject(weekly, "resources"), "1100") == wcoins, "weekly coins of rank " + wrank);
        List<Map<String, Object>> closed = arr(weekly.get("ranking"));
        check(closed.size() == 30, "the closed week's ranking has 30 entries");
        Map<String, Object> fri = Json.getObject(sat, "daily");
        check(Boolean.TRUE.equals(fri.get("isZeroNoAward")), "no score on Friday: the daily award is zero");
        check(num(Json.getObject(fri, "resources"), "1100") == 0, "and brings no coins");
        check(e.service.currentCredit() == before + wcoins, "the weekly coins are credited");
        long ttw = num(sat, "timeToWeekly");
        check(ttw == 7 * 86400 - 3600, "a whole week minus an hour to the next settlement: " + ttw);
        for (Map<String, Object> r : arr(sat.get("ranks"))) {
            if (num(r, "uid") == num(obj(e.service.userDetail()), "uid")) check(num(r, "score") == 0, "a new week starts at 0");
        }
        Map<String, Object> again = takeAwards(e);
        check(!Json.getObject(again, "weekly").containsKey("rank"), "the weekly award is taken once");

        int id = ++ids;
        e.service.rankingBetterAward(id, 15);
        e.service.rankingBetterAward(id + 1, 1);
        ids++;
        e.settle();
        Msg better = e.rec.answer("QBAsyncGetRankingBetterAwardCallback", id);
        check((Boolean) better.args[2], "rank 15 has a better award");
        Map<String, Object> b = obj(better.text());
        check(num(Json.getObject(b, "daily"), "ranking") == 10, "the next better rank after 15 is 10");
        check(!(Boolean) e.rec.answer("QBAsyncGetRankingBetterAwardCallback", id + 1).args[2], "nothing beats rank 1");
        e.close();
    }

    /** Over a range of seeds, invitations are answered (won or lost by score) or time out and refund. */
    static void invitationsAnswered(Path dir) throws IOException {
        int answered = 0;
        int timedOut = 0;
        for (long seed = 1; seed <= 12; seed++) {
            Env e = new Env(Files.createDirectories(dir.resolve("seed" + seed)), seed, START);
            int target = People.poolUid(5);
            int id = ++ids;
            e.service.inviteChallenge(id, target, "catch me", 20);
            e.settle();
            Msg inv = e.rec.answer("QBAsyncIntiveChallengeCallback", id);
            check(inv.ok(), "invitation with 20 of 100 coins");
            long cid = num(obj(inv.text()), "challengeId");
            check(e.service.currentCredit() == 80 && lastCredit(e) == 80, "the stake is paid at once");
            Map<String, Object> sub = submit(e, 1000);
            check(num(sub, "challengeId") == cid && num(sub, "stake") == 20, "the next score goes with the invitation");
            check(!e.service.isRankingOpened() && obj(e.service.userDetail()).get("achievement").equals(1000L),
                    "a challenge score does not count towards opening the ranking");
            Map<String, Object> r = record(e, cid);
            check(num(r, "status") == 0 && num(r, "remainingTime") == 86400 && Boolean.TRUE.equals(r.get("challenger"))
                    && num(r, "oneselfScore") == 1000 && "catch me".equals(r.get("manifesto")), "a running challenge: " + r);

            for (int h = 0; h < 25; h++) e.advance(3600);
            r = record(e, cid);
            long status = num(r, "status");
            boolean pushed = false;
            for (Msg m : e.rec.named("QBEventReceivePush")) {
                if ("challenge".equals(m.args[0]) && Long.toString(cid).equals(m.args[1])) pushed = true;
            }
            check(pushed, "the outcome comes with a \"challenge\" push carrying the id");
            check(num(r, "remainingTime") == 0, "a finished challenge has no time left");
            if (status == 1) {
                answered++;
                check(num(r, "targetScore") <= 1000, "won: the opponent scored no more");
                check(e.service.currentCredit() == 80 + 36, "the winner takes 90 % of both stakes");
            } else if (status == 2) {
                answered++;
                check(num(r, "targetScore") > 1000, "lost: the opponent scored more");
                check(e.service.currentCredit() == 80, "the stake is lost");
            } else if (status == 3) {
                timedOut++;
                check(e.service.currentCredit() == 100, "an unanswered challenge's stake comes back");
            } else {
                fail("status " + status + " after 25 hours");
            }
            e.close();
        }
        check(answered > 0 && timedOut > 0, "both answered and timed-out invitations occur: " + answered + "/" + timedOut);

        Env e = new Env(Files.createDirectories(dir.resolve("poor")), 3, START);
        e.service.inviteChallenge(1, People.poolUid(7), "", 101);
        e.service.inviteChallenge(2, Json.getInt(obj(e.service.userDetail()), "uid", 0), "", 0);
        e.settle();
        check(!e.rec.answer("QBAsyncIntiveChallengeCallback", 1).ok(), "a stake above the balance is refused");
        check(!e.rec.answer("QBAsyncIntiveChallengeCallback", 2).ok(), "the player cannot challenge himself");
        e.close();
    }

    /** With an answer delay set, every opponent answers exactly that long after the player's score. */
    static void answerDelayOption(Path dir) throws IOException {
        for (long seed = 1; seed <= 12; seed++) {
            Env e = new Env(Files.createDirectories(dir.resolve("seed" + seed)), seed, START);
            e.options.answerDelaySeconds = 30;
            int id = ++ids;
            e.service.inviteChallenge(id, People.poolUid(5), "", 0);
            e.settle();
            long cid = num(obj(e.rec.answer("QBAsyncIntiveChallengeCallback", id).text()), "challengeId");
            submit(e, 1000);
            e.advance(29);
            check(num(record(e, cid), "status") == 0, "seed " + seed + ": no answer before the delay");
            e.advance(1);
            long status = num(record(e, cid), "status");
            check(status == 1 || status == 2, "seed " + seed + ": answered when the delay is over, status " + status);
            boolean pushed = false;
            for (Msg m : e.rec.named("QBEventReceivePush")) {
                if ("challenge".equals(m.args[0]) && Long.toString(cid).equals(m.args[1])) pushed = true;
            }
            check(pushed, "seed " + seed + ": the answer comes with its push");
            e.close();
        }
    }

    /** The control file's "back" hands the device's back key to the activity, nothing else. */
    static void backKeyControl(Path dir) {
        Env e = new Env(dir, 42, START);
        check(e.service.control("back"), "the control command is understood");
        e.settle();
        check(e.rec.named(PlatformService.BACK_KEY).size() == 1, "the back key reaches the activity once");
        e.close();
    }

    static void receivedChallenges(Path dir) {
        Env e = new Env(dir, 42, START);
        submit(e, 1000);
        Map<String, Object> staked = null;
        for (int tries = 0; tries < 5 && staked == null; tries++) {
            check(e.service.control("challenge"), "the control command is understood");
            e.settle();
            for (Map<String, Object> r : records(e)) {
                if (!Boolean.TRUE.equals(r.get("challenger")) && num(r, "stake") > 0 && num(r, "status") == 0) staked = r;
            }
        }
        if (staked == null) {
            fail("no received challenge with a stake");
            e.close();
            return;
        }
        long cid = num(staked, "challengeId");
        check(e.service.battleStatus() >= 1, "received challenges wait for an answer");
        check(!e.rec.named("QBEventReceivePush").isEmpty(), "a received challenge is pushed");
        int stake = (int) num(staked, "stake");
        e.service.control("credit " + (stake - 1));
        e.service.acceptChallenge(++ids, (int) cid);
        e.settle();
        check(!e.rec.answer("QBAsyncAcceptChallengeCallback", ids).ok(), "accepting needs the stake");
        e.service.control("credit " + (stake + 5));
        e.service.acceptChallenge(++ids, (int) cid);
        e.settle();
        Msg acc = e.rec.answer("QBAsyncAcceptChallengeCallback", ids);
        check(acc.ok() && num(obj(acc.text()), "credit") == 5, "accepting pays the stake");
        e.service.acceptChallenge(++ids, (int) cid);
        e.settle();
        check(!e.rec.answer("QBAsyncAcceptChallengeCallback", ids).ok(), "a challenge is accepted once");
        int score = (int) num(staked, "targetScore") + 1;
        Map<String, Object> sub = submit(e, score);
        check(Boolean.TRUE.equals(sub.get("win")) && num(sub, "challengeId") == cid, "a higher score wins");
        check(num(record(e, cid), "status") == 1, "the record shows the win");
        check(e.service.currentCredit() == 5 + stake * 2 * 9 / 10, "the winner takes 90 % of both stakes");

        // An unanswered received challenge runs out after 24 hours.
        e.service.control("challenge");
        e.settle();
        long other = 0;
        for (Map<String, Object> r : records(e)) {
            if (!Boolean.TRUE.equals(r.get("challenger")) && num(r, "status") == 0) other = num(r, "challengeId");
        }
        check(other != 0, "another received challenge");
        e.advance(24 * 3600);
        check(num(record(e, other), "status") == 3, "out of time after 24 hours");
        e.close();
    }

    static boolean pictureFile(Object address) {
        if (!(address instanceof String) || !((String) address).startsWith("file:")) return false;
        return Sharing.isPicture(Path.of(java.net.URI.create((String) address)));
    }

    /**
     * A new account finds sent and received challenges in every state in its mail; the running
     * invitation is answered minutes later with a push; the same seed gives the same history, and
     * it is placed only once.
     */
    static void challengeHistoryAfterLogin(Path dir) throws IOException {
        Env e = new Env(dir, 42, START);
        check(records(e).isEmpty(), "a guest has no challenges");
        e.service.showUserCenter();
        e.settle();
        List<Map<String, Object>> list = records(e);
        Set<String> kinds = new java.util.HashSet<>();
        Set<Long> opponents = new java.util.HashSet<>();
        long runningSent = 0;
        for (Map<String, Object> r : list) {
            shape("history challenge", r, CHALLENGE_KEYS);
            boolean sent = Boolean.TRUE.equals(r.get("challenger"));
            long status = num(r, "status");
            kinds.add((sent ? "sent " : "received ") + status);
            opponents.add(num(r, "target"));
            check(pictureFile(r.get("icon")), "the opponent's avatar is a picture file: " + r.get("icon"));
            check(num(r, "gameid") == PlatformService.GAME_ID, "a challenge of this game");
            long left = num(r, "remainingTime");
            check(status == 0 ? left > 0 && left < 86400 : left == 0, "time left matches the status: " + r);
            if (status == 1) check(num(r, "oneselfScore") > num(r, "targetScore"), "won by score: " + r);
            if (status == 2) check(num(r, "oneselfScore") < num(r, "targetScore"), "lost by score: " + r);
            if (status == 0 && sent) runningSent = num(r, "challengeId");
            if (status == 0 && !sent) {
                check(num(r, "oneselfScore") == 0 && num(r, "targetScore") > 0, "a received one waits for the player: " + r);
            }
        }
        for (String side : new String[] {"sent ", "received "}) {
            for (int st = 0; st <= 3; st++) check(kinds.contains(side + st), "the mail holds a " + side + "challenge of status " + st);
        }
        check(opponents.size() == list.size(), "each opponent appears once");
        check(e.service.currentCredit() == 100, "history moves no coins");
        check(e.service.battleStatus() == 1, "one received challenge waits for an answer");
        int id = ++ids;
        e.service.refreshUserBrief(id);
        e.settle();
        check(Boolean.TRUE.equals(obj(e.rec.answer("QBAsyncRefreshUserBriefCallback", id).text()).get("hasChallengeMSG")),
                "the waiting challenge is a challenge message");
        // Recommended opponents: about four, challengeable, none with a running invitation.
        long busy = num(record(e, runningSent), "target");
        e.service.recommendedTargets(++ids);
        e.settle();
        List<Map<String, Object>> targets = arr(e.rec.answer("QBAsyncGetRecommendedTargetsCallback", ids).text());
        check(targets.size() == 4, "four recommended opponents, got " + targets.size());
        for (Map<String, Object> t : targets) {
            check(num(t, "uid") != busy, "no one with a running invitation is recommended");
            check(!People.of(42, (int) num(t, "uid")).guest, "guests are never recommended");
            check(pictureFile(t.get("avatar")), "recommended avatars are picture files");
        }

        // The opponent of the running invitation answers within ten minutes, with a push.
        for (int m = 0; m < 10; m++) e.advance(60);
        Map<String, Object> answered = record(e, runningSent);
        check(num(answered, "status") == 1 || num(answered, "status") == 2, "the invitation is answered: " + answered);
        check(num(answered, "targetScore") > 0, "with the opponent's score");
        boolean pushed = false;
        for (Msg m : e.rec.named("QBEventReceivePush")) {
            if ("challenge".equals(m.args[0]) && Long.toString(runningSent).equals(m.args[1])) pushed = true;
        }
        check(pushed, "the answer comes with a \"challenge\" push carrying the id");
        check(e.service.currentCredit() == 100, "an invitation without a wager moves no coins");

        // Logging out and in again, or a restart, does not add another history.
        int count = records(e).size();
        e.service.logOut();
        e.settle();
        e.service.showUserCenter();
        e.settle();
        e.restart();
        check(records(e).size() == count, "the history is placed once: " + records(e).size() + " of " + count);
        e.close();

        // The same seed, the same history.
        Env a = new Env(Files.createDirectories(dir.resolve("a")), 7, START);
        Env b = new Env(Files.createDirectories(dir.resolve("b")), 7, START);
        a.service.showUserCenter();
        b.service.showUserCenter();
        a.settle();
        b.settle();
        List<Map<String, Object>> la = records(a);
        List<Map<String, Object>> lb = records(b);
        for (List<Map<String, Object>> l : List.of(la, lb)) for (Map<String, Object> r : l) r.remove("icon");
        check(la.equals(lb) && !la.isEmpty(), "one seed gives one history");
        a.close();
        b.close();
    }

    /** The ranking's rows carry avatars that are pictures; the rules' award time is the settlement's. */
    static void rankingPicturesAndRules(Path dir) {
        Env e = new Env(dir, 42, START);
        for (int i = 0; i < 3; i++) submit(e, 900 + 100 * i);
        List<Map<String, Object>> ranks = arr(takeAwards(e).get("ranks"));
        check(ranks.size() >= 25 && ranks.size() <= 35, "a ranking of about 30: " + ranks.size());
        Set<Object> names = new java.util.HashSet<>();
        for (Map<String, Object> r : ranks) {
            check(pictureFile(r.get("avatar")), "ranking avatar " + r.get("avatar") + " is a picture file");
            names.add(r.get("name"));
        }
        check(names.size() >= ranks.size() - 3, "the players have names of their own");
        int id = ++ids;
        e.service.rankingAward(id, 4);
        e.service.rankList(id + 1);
        ids++;
        e.settle();
        Map<String, Object> award = obj(e.rec.answer("QBAsyncGetRankingAwardCallback", id).text());
        Map<String, Object> time = Json.getObject(award, "rewardTime");
        check(num(Json.getObject(award, "daily"), "1100") == Ranking.dailyAward(4)[0]
                && num(Json.getObject(award, "weekly"), "1100") == Ranking.weeklyAward(4)[0], "rank 4's awards");
        long ttw = num(obj(e.rec.answer("QBAsyncRankListCallback", id + 1).text()), "timeToWeekly");
        java.time.ZonedDateTime settlement = Instant.ofEpochSecond(START / 1000 + ttw).atZone(java.time.ZoneOffset.UTC);
        check(settlement.getDayOfWeek().getValue() % 7 == num(time, "week"), "the rules name the settlement's weekday: "
                + settlement + " vs week " + time.get("week"));
        check(settlement.getHour() == num(time, "hour") && settlement.getMinute() == num(time, "minute"),
                "and its time of day: " + settlement + " vs " + time);
        e.close();
    }

    static void stateSurvivesRestart(Path dir) throws IOException {
        Env e = new Env(dir, 42, START);
        String device = e.service.deviceId();
        submit(e, 700);
        submit(e, 1300);
        submit(e, 1100);
        e.service.consumeCredit(++ids, 10, "prop");
        e.service.inviteChallenge(++ids, People.poolUid(9), "again", 20);
        e.service.repeatedPush("ComeBack", "Challenge for new highest score?", 0, 4, false, "10:00:00");
        e.settle();
        List<Object> ranksBefore = new ArrayList<>();
        for (Map<String, Object> r : arr(takeAwards(e).get("ranks"))) ranksBefore.add(r.get("uid"));

        e.restart();
        check(e.service.deviceId().equals(device), "the device id is stable per data folder");
        check(e.service.currentCredit() == 70, "coins survive: " + e.service.currentCredit());
        check(e.service.isRankingOpened(), "the opened ranking survives");
        check(num(obj(e.service.userDetail()), "achievement") == 1300, "the best score survives");
        check(records(e).size() == 1, "the challenge survives");
        check(e.service.scheduledPushes().size() == 1 && e.service.scheduledPushes().get(0).startsWith("repeat \"ComeBack\""),
                "scheduled pushes survive: " + e.service.scheduledPushes());
        List<Object> ranksAfter = new ArrayList<>();
        for (Map<String, Object> r : arr(takeAwards(e).get("ranks"))) ranksAfter.add(r.get("uid"));
        check(ranksBefore.equals(ranksAfter), "the week's opponents survive");
        e.close();

        Env twin = new Env(Files.createDirectories(dir.resolve("twin")), 42, START);
        check(twin.service.deviceId().equals(device), "with the same seed a new folder gets the same device id");
        Env twin2 = new Env(Files.createDirectories(dir.resolve("twin2")), 42, START);
        Map<String, Object> a = obj(twin.service.userDetail());
        Map<String, Object> b = obj(twin2.service.userDetail());
        check(a.get("uid").equals(b.get("uid")) && a.get("nickname").equals(b.get("nickname")), "and the same player");
        twin.close();
        twin2.close();
        Env other = new Env(Files.createDirectories(dir.resolve("other")), 43, START);
        check(!other.service.deviceId().equals(device), "another seed, another device id");
        other.close();

        // A damaged state file is kept aside, never overwritten, and the service starts afresh.
        Files.writeString(dir.resolve("state.json"), "{\"version\": 1, \"deviceId\": ", StandardCharsets.UTF_8);
        Env broken = new Env(dir, 42, START);
        check(broken.service.currentCredit() == 100 && !broken.service.isRankingOpened(), "a fresh start");
        boolean kept = false;
        try (Stream<Path> files = Files.list(dir)) {
            for (Path p : (Iterable<Path>) files::iterator) {
                if (p.getFileName().toString().startsWith("state.json.broken-")) {
                    kept = Files.readString(p).startsWith("{\"version\": 1");
                }
            }
        }
        check(kept, "the damaged file is kept");
        broken.close();
    }

    /** Latency 0: answers come in request order, from the worker, after the request returned. */
    static void fifoAfterReturn(Path dir) {
        Env e = new Env(dir, 42, START);
        List<Long> returnedAt = new ArrayList<>();
        Runnable[] requests = {
            () -> e.service.refreshUserBrief(1), () -> e.service.remoteTime(2), () -> e.service.consumeCredit(3, 1, "x"),
            () -> e.service.rankList(4), () -> e.service.submitScore(5, 10), () -> e.service.recommendedTargets(6),
            () -> e.service.ad(7, "game1"), () -> e.service.otherUserInfo(8, People.poolUid(1)),
            () -> e.service.getUserKV(9, "k"), () -> e.service.challengeRecordList(10),
        };
        for (Runnable r : requests) {
            // Holding the recorder's gate: an answer given on this thread, inside the call, would be
            // recorded before the call's return is.
            synchronized (e.rec.gate) {
                r.run();
                returnedAt.add(e.rec.counter++);
            }
        }
        e.settle();
        List<Msg> answers = new ArrayList<>();
        synchronized (e.rec.got) {
            for (Msg m : e.rec.got) if (m.name.endsWith("Callback") || m.name.endsWith("CallBack")) answers.add(m);
        }
        check(answers.size() == requests.length, "one answer per request, got " + answers.size());
        for (int i = 0; i < answers.size(); i++) {
            Msg m = answers.get(i);
            check(m.id() == i + 1, "answer " + i + " is for request " + m.id() + ", want " + (i + 1));
            check(m.order > returnedAt.get(m.id() - 1), "request " + m.id() + " was answered before it returned");
            check(m.thread != Thread.currentThread(), "answers leave from the worker");
        }
        e.close();
    }

    /** Every answer's JSON has the keys, and kinds, the game reads. */
    static void answerShapes(Path dir) {
        Env e = new Env(dir, 42, START);
        shape("user detail", obj(e.service.userDetail()), "achievement:i", "avatar:s", "gender:i", "uid:i", "nickname:s",
                "guest:b", "credit:i", "won:i", "signature:s");
        for (int i = 0; i < 3; i++) submit(e, 1000 + i);
        int base = 100;
        e.service.otherUserInfo(base + 1, People.poolUid(3));
        e.service.isUsedFreeRevive(base + 2);
        e.service.markFreeReviveUsed(base + 3);
        e.service.refreshUserBrief(base + 4);
        e.service.rankList(base + 5);
        e.service.drawRankReward(base + 6);
        e.service.rankingAward(base + 7, 4);
        e.service.rankingBetterAward(base + 8, 4);
        e.service.inviteChallenge(base + 9, People.poolUid(4), "hi", 0);
        e.service.submitScore(base + 10, 1500);
        e.service.challengeRecordList(base + 11);
        e.service.recommendedTargets(base + 12);
        e.service.recommendGameList(base + 13, 3);
        e.service.ad(base + 14, "game1");
        e.service.ad(base + 15, "platform1");
        e.service.remoteTime(base + 16);
        e.service.markFreeReviveUsed(base + 17);
        e.service.ad(base + 18, "nowhere");
        e.settle();
        Map<String, Object> other = obj(e.rec.answer("QBAsyncOtherUserInfoCallBack", base + 1).text());
        shape("other user", other, "avatar:s", "games:a", "gender:i", "name:s", "uid:i", "won:i");
        for (Map<String, Object> g : arr(other.get("games"))) {
            shape("other user's game", g, "gameId:i", "icon:s", "name:s", "played:b", "ranked:b");
        }
        shape("free revive", obj(e.rec.answer("QBAsyncIsUsedFreeReviveCallback", base + 2).text()), "used:b");
        Map<String, Object> mark = obj(e.rec.answer("QBAsyncMarkFreeReviveUsedCallback", base + 3).text());
        shape("mark revive", mark, "revive:b");
        check(Boolean.TRUE.equals(mark.get("revive")), "the day's free revive is granted");
        check(Boolean.FALSE.equals(obj(e.rec.answer("QBAsyncMarkFreeReviveUsedCallback", base + 17).text()).get("revive")),
                "only once a day");
        shape("user brief", obj(e.rec.answer("QBAsyncRefreshUserBriefCallback", base + 4).text()),
                "credit:i", "hasRankReward:b", "hasChallengeMSG:b");
        Msg rl = e.rec.answer("QBAsyncRankListCallback", base + 5);
        Map<String, Object> rank = obj(rl.text());
        shape("rank list", rank, "timeToWeekly:i", "ranks:a");
        for (Map<String, Object> r : arr(rank.get("ranks"))) shape("rank list entry", r, RANK_KEYS);
        arr(e.rec.answer("QBAsyncDrawRankRewardCallback", base + 6).text());
        Map<String, Object> award = obj(e.rec.answer("QBAsyncGetRankingAwardCallback", base + 7).text());
        shape("ranking award", award, "daily:o", "weekly:o", "rewardTime:o");
        shape("ranking award daily", Json.getObject(award, "daily"), "1100:i", "1101:i");
        shape("ranking award weekly", Json.getObject(award, "weekly"), "1100:i", "1101:i");
        shape("ranking award time", Json.getObject(award, "rewardTime"), "hour:i", "minute:i", "week:i", "day:i");
        Map<String, Object> better = obj(e.rec.answer("QBAsyncGetRankingBetterAwardCallback", base + 8).text());
        for (String part : new String[] {"daily", "weekly"}) {
            shape("better award", Json.getObject(better, part), "ranking:i", "rewards:o");
            shape("better award rewards", Json.getObject(Json.getObject(better, part), "rewards"), "1100:i", "1101:i");
        }
        shape("invitation", obj(e.rec.answer("QBAsyncIntiveChallengeCallback", base + 9).text()),
                "challengeId:i", "credit:i", "remainingTime:i");
        shape("score", obj(e.rec.answer("QBAsyncSubmitScoreCallback", base + 10).text()),
                "win:b", "credit:i", "stake:i", "challengeId:i");
        List<Map<String, Object>> recs = arr(e.rec.answer("QBAsyncGetChallengeRecordListCallback", base + 11).text());
        check(!recs.isEmpty(), "the invitation is listed");
        for (Map<String, Object> r : recs) shape("challenge", r, CHALLENGE_KEYS);
        e.service.challengeRecord(base + 20, (int) num(recs.get(0), "challengeId"));
        e.service.challengeRecord(base + 21, 999_999);
        e.service.acceptChallenge(base + 22, 999_999);
        e.settle();
        shape("one challenge", obj(e.rec.answer("QBAsyncGetChallengeRecordCallback", base + 20).text()), CHALLENGE_KEYS);
        check(!e.rec.answer("QBAsyncGetChallengeRecordCallback", base + 21).ok(), "an unknown challenge id fails");
        check(!e.rec.answer("QBAsyncAcceptChallengeCallback", base + 22).ok(), "accepting an unknown challenge fails");
        List<Map<String, Object>> targets = arr(e.rec.answer("QBAsyncGetRecommendedTargetsCallback", base + 12).text());
        check(!targets.isEmpty(), "recommended opponents come");
        for (Map<String, Object> t : targets) shape("recommended", t, "uid:i", "nickname:s", "avatar:s");
        List<Map<String, Object>> games = arr(e.rec.answer("QBAsyncGetRecommendGameListCallback", base + 13).text());
        check(games.size() == 3, "as many recommended games as asked");
        for (Map<String, Object> g : games) shape("recommended game", g, "gameid:i", "icon:s", "name:s", "url:s");
        for (int slot : new int[] {base + 14, base + 15}) {
            Map<String, Object> ad = obj(e.rec.answer("QBAsyncGetADCallback", slot).text());
            shape("ad", ad, "platforms:a", "games:a");
            List<Map<String, Object>> adGames = arr(ad.get("games"));
            check(adGames.size() >= 2, "an ad position carries two games");
            for (Map<String, Object> g : adGames) {
                shape("ad game", g, "gameid:i", "name:s", "icon:s", "description:s", "picture:s");
                check(Files.isRegularFile(Path.of(java.net.URI.create((String) g.get("picture")))), "the ad picture is shipped");
            }
            for (Map<String, Object> p : arr(ad.get("platforms"))) shape("ad platform", p, "picture:s");
            check(arr(ad.get("platforms")).size() == (slot == base + 15 ? 1 : 0), "a platform picture only for platform1");
        }
        check(!e.rec.answer("QBAsyncGetADCallback", base + 18).ok(), "an unknown ad position fails");
        Map<String, Object> time = obj(e.rec.answer("QBAsyncGetRemoteTimeCallback", base + 16).text());
        shape("remote time", time, "ts:i", "delay:i");
        check(num(time, "ts") == START / 1000, "the remote time is the simulated clock");
        e.close();
    }

    static void accountsAndPlayerSearch(Path dir) {
        Env e = new Env(dir, 42, START);
        check(e.service.isGuest() && !e.service.isAccount(), "a new player is a guest");
        long guestUid = num(obj(e.service.userDetail()), "uid");
        e.service.showUserCenter();
        e.settle();
        check(e.service.isAccount() && !e.service.isGuest(), "the user center logs the player in");
        List<Msg> states = e.rec.named("QBEventLoginStateChanged");
        check(states.size() == 1 && (Integer) states.get(0).args[0] == 1, "login state 1 is reported");
        check(lastCredit(e) == 100, "and the coin balance");
        check(e.rec.named("QBEventCloseUserCenter").size() == 1, "the user center closes");
        Map<String, Object> me = obj(e.service.userDetail());
        check(Boolean.FALSE.equals(me.get("guest")) && num(me, "uid") != guestUid, "an account of its own");
        e.service.logOut();
        e.settle();
        check(e.service.isGuest(), "logged out: a guest again");
        check((Integer) e.rec.named("QBEventLoginStateChanged").get(1).args[0] == 0, "login state 0 is reported");

        e.service.showLbs(2);
        e.settle();
        List<Msg> found = e.rec.named("QBEventShakeFindUser");
        List<Msg> chosen = e.rec.named("QBEventCloseLBSByChallenge");
        check(found.size() == 1 && chosen.size() == 1, "the player search finds one player");
        Map<String, Object> user = obj((String) found.get(0).args[0]);
        shape("found user", user, "uid:i", "nickname:s", "avatar:s");
        check(num(user, "uid") == (Integer) chosen.get(0).args[0], "and closes with that player");
        e.close();
    }

    static void pictures(Path dir) throws Exception {
        Env e = new Env(dir, 42, START);
        Path avatar = dir.resolve("pictures").resolve(Pictures.avatarName(0));
        String fileUrl = avatar.toUri().toString();
        HttpServer server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        byte[] png = Files.readAllBytes(avatar);
        server.createContext("/a.png", x -> {
            x.sendResponseHeaders(200, png.length);
            try (OutputStream o = x.getResponseBody()) {
                o.write(png);
            }
        });
        server.createContext("/empty", x -> {
            x.sendResponseHeaders(200, -1);
            x.close();
        });
        server.createContext("/missing", x -> {
            x.sendResponseHeaders(404, -1);
            x.close();
        });
        server.start();
        String http = "http://127.0.0.1:" + server.getAddress().getPort();
        Map<Integer, String> asked = new LinkedHashMap<>();
        asked.put(1, fileUrl);
        asked.put(2, dir.resolve("nothing.png").toUri().toString());
        asked.put(3, "ftp://example.invalid/a.png");
        asked.put(4, http + "/a.png");
        asked.put(5, http + "/missing");
        asked.put(6, http + "/empty");
        asked.put(7, "");
        try {
            for (Map.Entry<Integer, String> a : asked.entrySet()) e.service.loadUrlImage(a.getKey(), a.getValue());
            for (int i = 0; i < 100 && e.rec.named("QBAsyncLoadURLImageCallback").size() < asked.size(); i++) {
                Thread.sleep(50);
                e.settle();
            }
        } finally {
            server.stop(0);
        }
        for (Map.Entry<Integer, String> a : asked.entrySet()) {
            Msg m = e.rec.answer("QBAsyncLoadURLImageCallback", a.getKey());
            check(a.getValue().equals(m.args[3]), "the address comes back as given");
            boolean wantOk = a.getKey() == 1 || a.getKey() == 4;
            check(m.ok() == wantOk, a.getValue() + ": ok should be " + wantOk);
            if (wantOk) {
                Path local = Path.of((String) m.args[2]);
                check(Files.isRegularFile(local) && java.util.Arrays.equals(Files.readAllBytes(local), png),
                        "the cache file holds the picture");
                check(local.startsWith(dir.resolve("cache")), "in the data folder's cache");
            } else {
                check("".equals(m.args[2]), "no path for a failed fetch");
            }
        }

        e.service.sharePicture(50, "default", avatar.toString());
        e.service.sharePicture(51, "default", dir.resolve("none.png").toString());
        e.service.shareToSocial(52, "title", "text", fileUrl);
        e.service.sharePicture(53, "default", dir.resolve("state.json").toString());
        e.settle();
        check(e.rec.answer("QBSharePictureCallback", 50).ok(), "sharing a picture succeeds");
        check(!e.rec.answer("QBSharePictureCallback", 51).ok(), "sharing a missing picture fails");
        check(e.rec.answer("QBShareToSocialResult", 52).ok(), "sharing texts succeeds");
        check(!e.rec.answer("QBSharePictureCallback", 53).ok(), "a file that is no picture is not shared");
        long copies;
        try (Stream<Path> files = Files.list(dir.resolve("shared"))) {
            copies = files.filter(p -> p.toString().endsWith(".png")).count();
        }
        check(copies == 2, "both shares that name a picture copied it into the shared folder: " + copies);
        e.close();
    }

    static void options() {
        Map<String, String> env = Map.of("LANG", "zh_CN.UTF-8", "HOME", "/home/x");
        HostOptions o = HostOptions.parse(new String[] {"--headless", "--script", "s.txt", "--seed", "-1", "--size", "320x568",
            "--assets", "/a", "--latency", "0", "--real-time"}, new Properties(), env);
        check(o.language.equals("zh_CN"), "the language follows LANG: " + o.language);
        check(o.latencyMs == 0 && o.uiDelay() == 0, "latency 0, and so the screens' delay");
        List<String> engine = o.engineArgs();
        check(engine.containsAll(List.of("--headless", "--script", "s.txt", "--size", "320x568", "--assets", "/a",
                "--real-time")),
                "the runner's options go to the engine: " + engine);
        check(engine.get(engine.indexOf("--seed") + 1).equals("4294967295"), "the engine gets the seed as unsigned 32 bits");
        check(engine.get(engine.indexOf("--data") + 1).equals("/home/x/.local/share/tumblo-host/game"),
                "the game's folder lies in the data folder");
        check(HostOptions.languageFromEnvironment(Map.of("LANG", "C")).equals("en"), "C locale: en");
        check(HostOptions.languageFromEnvironment(Map.of("LANGUAGE", "zh_CN:en", "LANG", "en_US.UTF-8")).equals("zh_CN"),
                "the first entry of LANGUAGE comes first");
        check(HostOptions.languageFromEnvironment(Map.of("LANGUAGE", ":en", "LANG", "zh_CN.UTF-8")).equals("en"),
                "empty LANGUAGE entries are skipped");
        check(HostOptions.languageFromEnvironment(Map.of("LANGUAGE", "", "LC_ALL", "zh_TW.UTF-8")).equals("zh_TW"),
                "an empty LANGUAGE leaves the locale");
        check(HostOptions.parse(new String[] {"--language", "en"}, new Properties(), Map.of("LANGUAGE", "zh_CN")).language.equals("en"),
                "--language beats the system");
        Properties p = new Properties();
        p.setProperty("tumblo.latency", "50");
        check(HostOptions.parse(new String[0], p, env).latencyMs == 50, "a system property sets the latency");
        check(HostOptions.parse(new String[] {"--latency", "7"}, p, env).latencyMs == 7, "an argument beats the property");
        check(HostOptions.parse(new String[0], new Properties(), env).answerDelaySeconds == null
                && HostOptions.parse(new String[] {"--answer-delay", "5"}, new Properties(), env).answerDelaySeconds == 5,
                "the answer delay: unset, or the seconds given");
        for (String[] bad : List.of(new String[] {"--latency", "-3"}, new String[] {"--latency"}, new String[] {"--what"},
                new String[] {"--language", "zh CN"}, new String[] {"--zone", "Mars/Base"}, new String[] {"--time-scale", "x"},
                new String[] {"--answer-delay", "-1"})) {
            try {
                HostOptions.parse(bad, new Properties(), env);
                fail("accepted " + String.join(" ", bad));
            } catch (IllegalArgumentException expected) {
                // refused, as it should be
            }
        }
        SimClock.Scaled fast = new SimClock.Scaled(0, 3600, new java.util.function.LongSupplier() {
            long calls;

            @Override
            public long getAsLong() {
                return calls++ * 1_000_000_000L;
            }
        });
        check(fast.nowSeconds() == 3600, "a time scale of 3600 makes a real second a simulated hour");
    }

    /** --drop-answers: the named answers never leave, every other one does. */
    static void droppedAnswers(Path dir) {
        Env e = new Env(dir, 42, START);
        e.service.shutdown();
        e.options.dropAnswers = Set.of("QBAsyncConsumeCreditCallback");
        e.service = new PlatformService(e.options, e.rec, e.clock);
        e.service.consumeCredit(1, 30, "relive");
        e.service.submitScore(2, 500);
        e.settle();
        check(e.rec.named("QBAsyncConsumeCreditCallback").isEmpty(), "the dropped answer never comes");
        check(e.service.currentCredit() == 70, "the request itself was carried out: " + e.service.currentCredit());
        check(e.rec.named("QBAsyncSubmitScoreCallback").size() == 1, "other answers still come");
        e.close();
        Map<String, String> env = Map.of("LANG", "en_US.UTF-8", "HOME", "/home/x");
        check(HostOptions.parse(new String[] {"--drop-answers", "QBAsyncRankListCallback, QBAsyncGetADCallback"},
                new Properties(), env).dropAnswers.equals(Set.of("QBAsyncRankListCallback", "QBAsyncGetADCallback")),
                "--drop-answers takes names separated by commas");
        check(HostOptions.parse(new String[0], new Properties(), env).dropAnswers.isEmpty(), "nothing dropped by default");
        try {
            HostOptions.parse(new String[] {"--drop-answers", "a b"}, new Properties(), env);
            fail("accepted a name with a space");
        } catch (IllegalArgumentException expected) {
            // refused, as it should be
        }
    }

    /**
     * Headless without --real-time: answers wait for the engine's clock (advanceTo) and leave on
     * the calling thread, in order of due time then of request; the platform's own time and its
     * once-a-second work follow the same clock, never the machine's.
     */
    static void virtualClock(Path dir) throws IOException {
        Map<String, String> env = Map.of("HOME", "/home/x");
        check(HostOptions.parse(new String[] {"--headless"}, new Properties(), env).onVirtualClock()
                && HostOptions.parse(new String[] {"--script", "s.txt"}, new Properties(), env).onVirtualClock(),
                "headless runs are on the virtual clock");
        check(!HostOptions.parse(new String[] {"--headless", "--real-time"}, new Properties(), env).onVirtualClock()
                && !HostOptions.parse(new String[0], new Properties(), env).onVirtualClock(),
                "--real-time and window runs keep the worker thread");

        HostOptions o = HostOptions.forFolder(dir);
        o.headless = true;
        o.latencyMs = 200;
        o.seed = 7L;
        o.zone = "UTC";
        o.startTimeSeconds = 1798020000L;
        Recorder rec = new Recorder();
        PlatformService service = new PlatformService(o, rec);
        Dispatcher d = service.dispatcher();
        check(d.isVirtual(), "a headless service's dispatcher is on the virtual clock");
        service.startTicking();
        service.remoteTime(1);
        service.consumeCredit(2, 10, "x");
        service.showLogin();
        d.advanceTo(199);
        check(rec.got.isEmpty(), "nothing leaves before its latency on the virtual clock: " + rec.got.size());
        d.advanceTo(200);
        List<String> names = new ArrayList<>();
        synchronized (rec.got) {
            for (Msg m : rec.got) names.add(m.name + " " + m.args[0]);
        }
        check(names.equals(List.of("QBAsyncGetRemoteTimeCallback 1", "QBAsyncConsumeCreditCallback 2", "QBEventCreditChanged 90")),
                "both answers at 200 ms, in the order asked: " + names);
        check(rec.got.stream().allMatch(m -> m.thread == Thread.currentThread()), "answers leave on the clock's thread");
        check(num(obj(rec.answer("QBAsyncGetRemoteTimeCallback", 1).text()), "ts") == 1798020000L,
                "the platform's time is the start time plus virtual time");
        check(rec.named("QBEventLoginStateChanged").isEmpty(), "the login screen is not done before three latencies");
        d.advanceTo(600);
        check(rec.named("QBEventLoginStateChanged").size() == 1, "the login lands at 600 ms");

        // The control file is read on the clock's seconds; its work runs in the same step.
        Files.writeString(dir.resolve("control.txt"), "credit 55\n");
        d.advanceTo(999);
        check(rec.named("QBEventCreditChanged").stream().noneMatch(m -> m.id() == 55), "the control file waits for the tick");
        d.advanceTo(1000);
        check(rec.named("QBEventCreditChanged").stream().anyMatch(m -> m.id() == 55), "the tick at 1 s reads the control file");

        d.advanceTo(3_600_000);
        service.remoteTime(3);
        d.advanceTo(3_600_200);
        check(num(obj(rec.answer("QBAsyncGetRemoteTimeCallback", 3).text()), "ts") == 1798020000L + 3600,
                "an hour of virtual time is an hour on the platform");
        service.shutdown();
        for (String e : rec.errors) fail(e);
    }

    /** The activity logs every host call, in order, to memory and to calls.log. */
    static void activityCallLog(Path dir) throws IOException {
        HostOptions o = HostOptions.forFolder(dir);
        // No library is loaded here: answers would fail, so none falls due during the test.
        o.latencyMs = 600_000;
        o.zone = "UTC";
        com.quillbox.Tumblo.AppActivity a = com.quillbox.Tumblo.AppActivity.create(o);
        check(com.quillbox.Tumblo.AppActivity.getIntance() == a, "getIntance gives the running activity");
        a.QBGetDeviceID();
        a.QBAsyncSubmitScore(3, 1200);
        a.QBAsyncConsumeCredit(4, 5, "复活一次");
        a.QBRepeatedPush("ComeBack", "Say \"hi\"", 0, 4, false, "10:00:00");
        check(a.QBGetWriteFilePath().equals(dir.resolve("game").toAbsolutePath() + "/"), "the game's folder, with a slash");
        check(a.QBGetLanguage().equals("en"), "the language of the options");
        List<String> want = List.of("QBGetDeviceID", "QBAsyncSubmitScore 3 1200", "QBAsyncConsumeCredit 4 5 \"复活一次\"",
                "QBRepeatedPush \"ComeBack\" \"Say \\\"hi\\\"\" 0 4 false \"10:00:00\"", "QBGetWriteFilePath", "QBGetLanguage");
        check(com.quillbox.Tumblo.AppActivity.callLog().equals(want), "the call log: " + com.quillbox.Tumblo.AppActivity.callLog());
        a.shutdown();
        check(Files.readAllLines(dir.resolve("calls.log"), StandardCharsets.UTF_8).equals(want), "calls.log holds the same lines");
    }

    // ------------------------------------------------------------------ main

    interface Test {
        void run(Path dir) throws Exception;
    }

    public static void main(String[] args) throws Exception {
        System.setProperty("java.awt.headless", "true");
        System.setProperty("java.util.logging.SimpleFormatter.format", "[host] %4$s: %5$s%6$s%n");
        if (args.length < 1) {
            System.err.println("usage: PlatformServiceTest <native_methods.txt>");
            System.exit(2);
        }
        for (String line : Files.readAllLines(Path.of(args[0]), StandardCharsets.UTF_8)) {
            String l = line.trim();
            if (l.isEmpty() || l.startsWith("#")) continue;
            String[] w = l.split("\\s+");
            nativeTable.put(w[0], w[1]);
        }
        Map<String, Test> tests = new LinkedHashMap<>();
        tests.put("CoinsConsumption", PlatformServiceTest::coinsConsumption);
        tests.put("RankingOpensAfterScores", PlatformServiceTest::rankingOpensAfterScores);
        tests.put("Awards", PlatformServiceTest::awards);
        tests.put("InvitationsAnswered", PlatformServiceTest::invitationsAnswered);
        tests.put("AnswerDelayOption", PlatformServiceTest::answerDelayOption);
        tests.put("ReceivedChallenges", PlatformServiceTest::receivedChallenges);
        tests.put("BackKeyControl", PlatformServiceTest::backKeyControl);
        tests.put("StateSurvivesRestart", PlatformServiceTest::stateSurvivesRestart);
        tests.put("ChallengeHistoryAfterLogin", PlatformServiceTest::challengeHistoryAfterLogin);
        tests.put("RankingPicturesAndRules", PlatformServiceTest::rankingPicturesAndRules);
        tests.put("FifoAfterReturn", PlatformServiceTest::fifoAfterReturn);
        tests.put("AnswerShapes", PlatformServiceTest::answerShapes);
        tests.put("AccountsAndPlayerSearch", PlatformServiceTest::accountsAndPlayerSearch);
        tests.put("Pictures", PlatformServiceTest::pictures);
        tests.put("Options", d -> options());
        tests.put("ActivityCallLog", PlatformServiceTest::activityCallLog);
        tests.put("DroppedAnswers", PlatformServiceTest::droppedAnswers);
        tests.put("VirtualClock", PlatformServiceTest::virtualClock);
        Set<String> only = args.length > 1 ? Set.of(args[1].split(",")) : null;
        Path root = Files.createTempDirectory("tumblo-host-test");
        for (Map.Entry<String, Test> t : tests.entrySet()) {
            if (only != null && !only.contains(t.getKey())) continue;
            current = t.getKey();
            int before = failures.size();
            try {
                t.getValue().run(Files.createDirectories(root.resolve(t.getKey())));
            } catch (Exception | AssertionError ex) {
                fail("threw " + ex);
                ex.printStackTrace();
            }
            System.out.println((failures.size() == before ? "[ OK ] " : "[FAIL] ") + t.getKey());
        }
        for (String f : failures) System.err.println("FAILED " + f);
        if (failures.isEmpty()) deleteTree(root);
        else System.err.println("test folders kept in " + root);
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> walk = Files.walk(root)) {
            List<Path> all = new ArrayList<>();
            walk.forEach(all::add);
            Collections.reverse(all);
            for (Path p : all) Files.deleteIfExists(p);
        }
    }
}
