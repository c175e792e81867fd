package com.quillbox.Tumblo.sim;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.Random;

/** The weekly ranking: simulated opponents per week, the player's place, daily and weekly awards. */
final class Leaderboard extends ServiceSection {
    Leaderboard(ServiceCore core) {
        super(core);
    }

    record Row(int uid, String name, int score, String avatar, int gender, boolean guest, boolean me) {}

    private record Award(long period, int rank, boolean zero, int[] resources) {}

    void maybeOpenRanking(long now) {
        if (s.rankingOpenedAt == 0 && s.submitted >= options.rankingAfter) {
            s.rankingOpenedAt = Math.max(1, now);
            s.lastWeekSeen = ranking.week(now);
            core.dirty = true;
        }
    }

    public boolean isRankingOpened() {
        synchronized (core) {
            return s.rankingOpenedAt > 0;
        }
    }

    private List<ServiceState.Opponent> opponents(long week) {
        List<ServiceState.Opponent> list = s.weeks.get(week);
        if (list != null) return list;
        Random r = Rng.of(seed, "week", week);
        int level = Math.max(s.bestScore, 300);
        int[] pool = new int[People.POOL_SIZE];
        for (int i = 0; i < pool.length; i++) pool[i] = i;
        for (int i = pool.length - 1; i > 0; i--) {
            int j = r.nextInt(i + 1);
            int t = pool[i];
            pool[i] = pool[j];
            pool[j] = t;
        }
        list = new ArrayList<>();
        for (int i = 0; i < Ranking.OPPONENTS; i++) {
            int base = (int) (level * Rng.between(r, 0.25, 1.25));
            int growth = (int) (level * Rng.between(r, 0.05, 0.4));
            list.add(new ServiceState.Opponent(People.poolUid(pool[i]), base, growth));
        }
        s.weeks.put(week, list);
        long keepFrom = ranking.week(now()) - 1;
        s.weeks.headMap(Math.min(keepFrom, week)).clear();
        core.dirty = true;
        return list;
    }

    private int weekScore(long week, long uptoDay) {
        long first = Ranking.firstDayOfWeek(week);
        long last = Math.min(uptoDay, first + 6);
        int best = 0;
        if (last < first) return 0;
        for (int v : s.dayBest.subMap(first, true, last, true).values()) best = Math.max(best, v);
        return best;
    }

    /** The ranking of `week` as it stands at second `t`, best first. */
    List<Row> rankingAt(long week, long t) {
        long start = ranking.weekStart(week);
        long end = ranking.weekStart(week + 1);
        double share = Math.min(1.0, Math.max(0.0, (t - start) / (double) (end - start)));
        List<Row> rows = new ArrayList<>();
        for (ServiceState.Opponent o : opponents(week)) {
            People.Person p = People.of(seed, o.uid);
            rows.add(new Row(o.uid, p.name, o.base + (int) (o.growth * share), pictures.url(Pictures.avatarName(p.avatar)),
                    p.gender, p.guest, false));
        }
        long day = ranking.localDay(Math.min(t, end - 1));
        rows.add(new Row(uid(), nickname(), weekScore(week, day), avatarUrl(), s.loggedIn ? 1 : 0, !s.loggedIn, true));
        // Equal scores: the player first, then by uid, so the order never wobbles.
        rows.sort(Comparator.comparingInt((Row r) -> -r.score).thenComparing(r -> !r.me).thenComparingInt(r -> r.uid));
        return rows;
    }

    static int rankOf(List<Row> rows) {
        for (int i = 0; i < rows.size(); i++) if (rows.get(i).me) return i + 1;
        return 0;
    }

    private static List<Object> rowsJson(List<Row> rows) {
        List<Object> list = new ArrayList<>();
        for (int i = 0; i < rows.size(); i++) {
            Row r = rows.get(i);
            list.add(Json.obj("uid", r.uid, "name", r.name, "score", r.score, "rank", i + 1, "avatar", r.avatar,
                    "gender", r.gender, "guest", r.guest));
        }
        return list;
    }

    /** The award of yesterday, not yet taken; null when there is none. */
    private Award pendingDaily(long now) {
        if (s.rankingOpenedAt == 0) return null;
        long today = ranking.localDay(now);
        long day = today - 1;
        long dayEnd = ranking.dayStart(today);
        if (s.claimedDay >= day || s.rankingOpenedAt >= dayEnd) return null;
        boolean zero = s.dayBest.getOrDefault(day, 0) <= 0;
        int rank = rankOf(rankingAt(Ranking.weekOfDay(day), dayEnd - 1));
        return new Award(day, rank, zero, zero ? new int[] {0, 0} : Ranking.dailyAward(rank));
    }

    /** The award of last week, not yet taken; null when there is none or the player did not play. */
    private Award pendingWeekly(long now) {
        if (s.rankingOpenedAt == 0) return null;
        long week = ranking.week(now) - 1;
        long weekEnd = ranking.weekStart(week + 1);
        if (s.claimedWeek >= week || s.rankingOpenedAt >= weekEnd) return null;
        if (weekScore(week, Ranking.firstDayOfWeek(week) + 6) <= 0) return null;
        int rank = rankOf(rankingAt(week, weekEnd - 1));
        return new Award(week, rank, false, Ranking.weeklyAward(rank));
    }

    boolean hasRankReward(long now) {
        Award d = pendingDaily(now);
        return (d != null && d.resources[0] + d.resources[1] > 0) || pendingWeekly(now) != null;
    }

    public boolean hasUnclaimedRankingReward() {
        synchronized (core) {
            return hasRankReward(now());
        }
    }

    private void claim(Outbox out, Award daily, Award weekly) {
        int coins = 0;
        if (daily != null) {
            s.claimedDay = daily.period;
            coins += daily.resources[0];
        }
        if (weekly != null) {
            s.claimedWeek = weekly.period;
            coins += weekly.resources[0];
        }
        core.dirty = true;
        if (coins > 0) {
            s.credit += coins;
            out.send("QBEventCreditChanged", s.credit);
        }
    }

    private static Map<String, Object> resources(int[] r) {
        return Json.obj("1100", r[0], "1101", r[1]);
    }

    public void rankList(int id) {
        soon(latency(), out -> {
            long now = now();
            boolean open = s.rankingOpenedAt > 0;
            List<Object> ranks = open ? rowsJson(rankingAt(ranking.week(now), now)) : List.of();
            out.send("QBAsyncRankListCallback", id, true, open,
                    Json.write(Json.obj("timeToWeekly", (int) ranking.secondsToWeekly(now), "ranks", ranks)));
        });
    }

    public void drawRankReward(int id) {
        soon(latency(), out -> {
            long now = now();
            Award daily = pendingDaily(now);
            Award weekly = pendingWeekly(now);
            List<Object> list = new ArrayList<>();
            if (daily != null) list.add(Json.obj("category", 1, "rank", daily.rank, "resources", resources(daily.resources)));
            if (weekly != null) list.add(Json.obj("category", 2, "rank", weekly.rank, "resources", resources(weekly.resources)));
            out.send("QBAsyncDrawRankRewardCallback", id, true, Json.write(list));
            claim(out, daily, weekly);
        });
    }

    public void rankingAward(int id, int rank) {
        soon(latency(), out -> out.send("QBAsyncGetRankingAwardCallback", id, true, Json.write(Json.obj(
                "daily", resources(Ranking.dailyAward(rank)),
                "weekly", resources(Ranking.weeklyAward(rank)),
                "rewardTime", Json.obj("hour", Ranking.DAILY_HOUR, "minute", Ranking.DAILY_MINUTE,
                        "week", Ranking.WEEKLY_WEEKDAY, "day", 1)))));
    }

    /** The second flag says whether a better award exists (false for the first place). */
    public void rankingBetterAward(int id, int rank) {
        soon(latency(), out -> {
            int better = Ranking.betterRank(rank);
            boolean has = better > 0;
            Map<String, Object> text = Json.obj(
                    "daily", Json.obj("ranking", better, "rewards", resources(has ? Ranking.dailyAward(better) : new int[2])),
                    "weekly", Json.obj("ranking", better, "rewards", resources(has ? Ranking.weeklyAward(better) : new int[2])));
            out.send("QBAsyncGetRankingBetterAwardCallback", id, true, has, Json.write(text));
        });
    }

    /** Claims what is due and answers with it and the current ranking. */
    public void takeAwardsAndGetRankingList(int id) {
        soon(latency(), out -> {
            long now = now();
            if (s.rankingOpenedAt == 0) {
                out.send("QBAsyncTakeAwardsAndGetRankingListCallback", id, false, "");
                return;
            }
            Award daily = pendingDaily(now);
            Award weekly = pendingWeekly(now);
            Map<String, Object> weeklyJson = Json.obj();
            if (weekly != null) {
                weeklyJson = Json.obj("rank", weekly.rank, "resources", resources(weekly.resources),
                        "ranking", rowsJson(rankingAt(weekly.period, ranking.weekStart(weekly.period + 1) - 1)));
            }
            Map<String, Object> dailyJson = Json.obj();
            if (daily != null) {
                dailyJson = Json.obj("rank", daily.rank, "isZeroNoAward", daily.zero, "resources", resources(daily.resources));
            }
            List<Row> current = rankingAt(ranking.week(now), now);
            s.lastRank = rankOf(current);
            out.send("QBAsyncTakeAwardsAndGetRankingListCallback", id, true, Json.write(Json.obj(
                    "weekly", weeklyJson,
                    "daily", dailyJson,
                    "timeToWeekly", (int) ranking.secondsToWeekly(now),
                    "ranks", rowsJson(current))));
            claim(out, daily, weekly);
        });
    }

    /** "top" pushes: a new week's ranking, or an opponent passing the player. */
    void watchRanking(Outbox out, long now) {
        if (s.rankingOpenedAt == 0) return;
        long week = ranking.week(now);
        if (week > s.lastWeekSeen) {
            boolean first = s.lastWeekSeen < 0;
            s.lastWeekSeen = week;
            s.lastRank = 0;
            core.dirty = true;
            if (!first) push(out, "top", "");
            return;
        }
        if (weekScore(week, ranking.localDay(now)) <= 0) return;
        int rank = rankOf(rankingAt(week, now));
        if (s.lastRank > 0 && rank > s.lastRank) push(out, "top", Integer.toString(rank));
        if (rank != s.lastRank) {
            s.lastRank = rank;
            core.dirty = true;
        }
    }
}
