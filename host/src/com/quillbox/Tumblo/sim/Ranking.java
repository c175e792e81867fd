package com.quillbox.Tumblo.sim;

import java.time.Instant;
import java.time.LocalDate;
import java.time.ZoneId;

/**
 * The ranking's calendar and award tables. Days run from local midnight; the daily award of a day
 * is due from the next midnight. Weeks start on Saturday at midnight, when the weekly award is
 * handed out and a new ranking begins.
 */
final class Ranking {
    /** Day of the weekly settlement, counted 0 for Sunday. */
    static final int WEEKLY_WEEKDAY = 6;
    static final int DAILY_HOUR = 0;
    static final int DAILY_MINUTE = 0;
    static final int OPPONENTS = 29;
    // Day 0 (1970-01-01) was a Thursday, so day 2 was the first Saturday.
    private static final long FIRST_SATURDAY = 2;

    // {first rank, last rank, daily 1100, daily 1101, weekly 1100, weekly 1101}; "1100" is coins.
    private static final int[][] TIERS = {
        {1, 1, 50, 10, 300, 50},
        {2, 2, 40, 8, 200, 40},
        {3, 3, 30, 6, 150, 30},
        {4, 10, 20, 4, 100, 20},
        {11, 20, 10, 2, 50, 10},
        {21, 30, 5, 1, 20, 5},
    };
    static final int LAST_AWARDED_RANK = 30;

    private final ZoneId zone;

    Ranking(ZoneId zone) {
        this.zone = zone;
    }

    ZoneId zone() {
        return zone;
    }

    long localDay(long epochSecond) {
        int offset = zone.getRules().getOffset(Instant.ofEpochSecond(epochSecond)).getTotalSeconds();
        return Math.floorDiv(epochSecond + offset, 86400L);
    }

    long dayStart(long day) {
        return LocalDate.ofEpochDay(day).atStartOfDay(zone).toEpochSecond();
    }

    static long weekOfDay(long day) {
        return Math.floorDiv(day - FIRST_SATURDAY, 7L);
    }

    static long firstDayOfWeek(long week) {
        return week * 7 + FIRST_SATURDAY;
    }

    long week(long epochSecond) {
        return weekOfDay(localDay(epochSecond));
    }

    long weekStart(long week) {
        return dayStart(firstDayOfWeek(week));
    }

    long secondsToWeekly(long now) {
        return Math.max(0, weekStart(week(now) + 1) - now);
    }

    /** Offset of the zone from UTC at `now`, in whole hours. */
    int utcOffsetHours(long now) {
        return zone.getRules().getOffset(Instant.ofEpochSecond(now)).getTotalSeconds() / 3600;
    }

    private static int[] tier(int rank) {
        for (int[] t : TIERS) if (rank >= t[0] && rank <= t[1]) return t;
        return null;
    }

    /** {1100, 1101} a day at this rank; zeros outside the awarded ranks. */
    static int[] dailyAward(int rank) {
        int[] t = tier(rank);
        return t == null ? new int[] {0, 0} : new int[] {t[2], t[3]};
    }

    static int[] weeklyAward(int rank) {
        int[] t = tier(rank);
        return t == null ? new int[] {0, 0} : new int[] {t[4], t[5]};
    }

    /** The worst rank that still earns more than `rank`; 0 for the first place. */
    static int betterRank(int rank) {
        if (rank == 1) return 0;
        if (rank < 1 || rank > LAST_AWARDED_RANK) return LAST_AWARDED_RANK;
        int[] t = tier(rank);
        return t[0] - 1;
    }
}
