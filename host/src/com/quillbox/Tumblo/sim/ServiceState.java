package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.UUID;
import java.util.logging.Logger;

/**
 * Everything the simulated service remembers, saved as one JSON file ("state.json") in the data
 * folder: written to a temporary file and moved over the old one, so a crash leaves either the
 * old or the new state. A file that cannot be read is kept aside under another name, never
 * overwritten, and the service starts afresh.
 */
final class ServiceState {
    static final int VERSION = 1;
    private static final Logger LOG = Logger.getLogger("tumblo.host");

    /** One simulated opponent of a week's ranking: score = base + growth × share of the week gone. */
    static final class Opponent {
        final int uid;
        final int base;
        final int growth;

        Opponent(int uid, int base, int growth) {
            this.uid = uid;
            this.base = base;
            this.growth = growth;
        }
    }

    /** A notification the game asked the platform to show later. */
    static final class ScheduledPush {
        final String kind;
        final String key;
        final List<Object> args;

        ScheduledPush(String kind, String key, List<Object> args) {
            this.kind = kind;
            this.key = key;
            this.args = args;
        }
    }

    String deviceId;
    long seed;
    long lastSimMillis;
    boolean loggedIn;
    int guestUid;
    int accountUid;
    String accountNickname;
    int credit;
    int submitted;
    int bestScore;
    int wonChallenges;
    /** Local day number → best score submitted that day (the last few weeks only). */
    TreeMap<Long, Integer> dayBest = new TreeMap<>();
    /** Simulated second at which the ranking opened; 0 while it is closed. */
    long rankingOpenedAt;
    long claimedDay = -1;
    long claimedWeek = -1;
    int lastRank;
    long lastWeekSeen = -1;
    long reviveUsedDay = -1;
    Map<String, String> userKV = new LinkedHashMap<>();
    TreeMap<Long, List<Opponent>> weeks = new TreeMap<>();
    List<Challenge> challenges = new ArrayList<>();
    int nextChallengeId = 1001;
    int pendingScoreChallenge;
    long lastIncomingSlot = -1;
    boolean pushOn = true;
    List<ScheduledPush> pushes = new ArrayList<>();
    int shareCount;
    /** The account's earlier challenges have been placed in the record list. */
    boolean historySeeded;

    /** A new player; with a seed, the same device id and uids every time. */
    static ServiceState fresh(int startCoins, Long seed) {
        ServiceState s = new ServiceState();
        java.util.Random r = seed != null ? Rng.of(seed, "fresh") : new SecureRandom();
        long msb = (r.nextLong() & ~0xF000L) | 0x4000L;
        long lsb = (r.nextLong() & 0x3FFFFFFFFFFFFFFFL) | 0x8000000000000000L;
        s.deviceId = new UUID(msb, lsb).toString();
        s.seed = seed != null ? seed : r.nextLong();
        s.guestUid = 20_000_000 + r.nextInt(1_000_000);
        s.accountUid = 10_000_000 + r.nextInt(1_000_000);
        s.accountNickname = "Tumbler" + (1000 + r.nextInt(9000));
        s.credit = startCoins;
        return s;
    }

    /** The saved state, or a fresh one when there is none or it is unreadable. */
    static ServiceState load(Path file, int startCoins, Long seed) {
        if (!Files.exists(file)) return fresh(startCoins, seed);
        String text;
        try {
            text = Files.readString(file, StandardCharsets.UTF_8);
        } catch (IOException | RuntimeException e) {
            return setAside(file, "cannot be read: " + e, startCoins, seed);
        }
        Object doc;
        try {
            doc = Json.parse(text);
        } catch (Json.ParseException e) {
            return setAside(file, "is not JSON (" + e.getMessage() + ")", startCoins, seed);
        }
        if (!(doc instanceof Map)) return setAside(file, "is not a JSON object", startCoins, seed);
        Map<?, ?> m = (Map<?, ?>) doc;
        int version = Json.getInt(m, "version", 0);
        if (version != VERSION) return setAside(file, "has version " + version + ", not " + VERSION, startCoins, seed);
        String deviceId = Json.getString(m, "deviceId", "");
        if (deviceId.isEmpty()) return setAside(file, "has no device id", startCoins, seed);
        return fromMap(m, deviceId, startCoins, seed);
    }

    private static ServiceState setAside(Path file, String why, int startCoins, Long seed) {
        Path aside = file.resolveSibling(file.getFileName() + ".broken-" + System.currentTimeMillis());
        try {
            Files.move(file, aside, StandardCopyOption.REPLACE_EXISTING);
            LOG.warning("the saved platform state " + file + " " + why + "; kept as " + aside + ", starting afresh");
        } catch (IOException e) {
            LOG.warning("the saved platform state " + file + " " + why + " and cannot be moved aside ("
                    + e.getMessage() + "); starting afresh");
        }
        return fresh(startCoins, seed);
    }

    private static ServiceState fromMap(Map<?, ?> m, String deviceId, int startCoins, Long seed) {
        ServiceState fresh = fresh(startCoins, seed);
        ServiceState s = new ServiceState();
        s.deviceId = deviceId;
        s.seed = Json.getLong(m, "seed", fresh.seed);
        s.lastSimMillis = Json.getLong(m, "lastSimMillis", 0);
        s.loggedIn = Json.getBool(m, "loggedIn", false);
        s.guestUid = positive(Json.getInt(m, "guestUid", 0), fresh.guestUid);
        s.accountUid = positive(Json.getInt(m, "accountUid", 0), fresh.accountUid);
        s.accountNickname = Json.getString(m, "accountNickname", fresh.accountNickname);
        s.credit = Math.max(0, Json.getInt(m, "credit", startCoins));
        s.submitted = Math.max(0, Json.getInt(m, "submitted", 0));
        s.bestScore = Math.max(0, Json.getInt(m, "bestScore", 0));
        s.wonChallenges = Math.max(0, Json.getInt(m, "wonChallenges", 0));
        Map<String, Object> days = Json.getObject(m, "dayBest");
        if (days != null) {
            for (Map.Entry<String, Object> e : days.entrySet()) {
                try {
                    if (e.getValue() instanceof Long) s.dayBest.put(Long.parseLong(e.getKey()), (int) (long) (Long) e.getValue());
                } catch (NumberFormatException ignored) {
                    LOG.warning("saved state: day '" + e.getKey() + "' of the scores is not a number; dropped");
                }
            }
        }
        s.rankingOpenedAt = Math.max(0, Json.getLong(m, "rankingOpenedAt", 0));
        s.claimedDay = Json.getLong(m, "claimedDay", -1);
        s.claimedWeek = Json.getLong(m, "claimedWeek", -1);
        s.lastRank = Json.getInt(m, "lastRank", 0);
        s.lastWeekSeen = Json.getLong(m, "lastWeekSeen", -1);
        s.reviveUsedDay = Json.getLong(m, "reviveUsedDay", -1);
        Map<String, Object> kv = Json.getObject(m, "userKV");
        if (kv != null) {
            for (Map.Entry<String, Object> e : kv.entrySet()) {
                if (e.getValue() instanceof String) s.userKV.put(e.getKey(), (String) e.getValue());
            }
        }
        Map<String, Object> weeks = Json.getObject(m, "weeks");
        if (weeks != null) {
            for (Map.Entry<String, Object> e : weeks.entrySet()) {
                long week;
                try {
                    week = Long.parseLong(e.getKey());
                } catch (NumberFormatException ex) {
                    continue;
                }
                List<Opponent> list = new ArrayList<>();
                if (e.getValue() instanceof List) {
                    for (Object o : (List<?>) e.getValue()) {
                        if (!(o instanceof Map)) continue;
                        Map<?, ?> om = (Map<?, ?>) o;
                        int uid = Json.getInt(om, "uid", 0);
                        if (uid > 0) list.add(new Opponent(uid, Math.max(0, Json.getInt(om, "base", 0)),
                                Math.max(0, Json.getInt(om, "growth", 0))));
                    }
                }
                if (!list.isEmpty()) s.weeks.put(week, list);
            }
        }
        for (Object o : Json.getArray(m, "challenges")) {
            Challenge c = o instanceof Map ? Challenge.fromState((Map<?, ?>) o) : null;
            if (c != null) s.challenges.add(c);
            else LOG.warning("saved state: an unusable challenge entry was dropped");
        }
        int maxId = 1000;
        for (Challenge c : s.challenges) maxId = Math.max(maxId, c.id);
        s.nextChallengeId = Math.max(maxId + 1, Json.getInt(m, "nextChallengeId", 1001));
        s.pendingScoreChallenge = Json.getInt(m, "pendingScoreChallenge", 0);
        s.lastIncomingSlot = Json.getLong(m, "lastIncomingSlot", -1);
        s.pushOn = Json.getBool(m, "pushOn", true);
        for (Object o : Json.getArray(m, "pushes")) {
            if (!(o instanceof Map)) continue;
            Map<?, ?> pm = (Map<?, ?>) o;
            List<Object> args = new ArrayList<>(Json.getArray(pm, "args"));
            s.pushes.add(new ScheduledPush(Json.getString(pm, "kind", "delay"), Json.getString(pm, "key", ""), args));
        }
        s.shareCount = Math.max(0, Json.getInt(m, "shareCount", 0));
        s.historySeeded = Json.getBool(m, "historySeeded", false);
        return s;
    }

    private static int positive(int v, int def) {
        return v > 0 ? v : def;
    }

    String toJson() {
        Map<String, Object> m = new LinkedHashMap<>();
        m.put("version", VERSION);
        m.put("deviceId", deviceId);
        m.put("seed", seed);
        m.put("lastSimMillis", lastSimMillis);
        m.put("loggedIn", loggedIn);
        m.put("guestUid", guestUid);
        m.put("accountUid", accountUid);
        m.put("accountNickname", accountNickname);
        m.put("credit", credit);
        m.put("submitted", submitted);
        m.put("bestScore", bestScore);
        m.put("wonChallenges", wonChallenges);
        Map<String, Object> days = new LinkedHashMap<>();
        for (Map.Entry<Long, Integer> e : dayBest.entrySet()) days.put(Long.toString(e.getKey()), e.getValue());
        m.put("dayBest", days);
        m.put("rankingOpenedAt", rankingOpenedAt);
        m.put("claimedDay", claimedDay);
        m.put("claimedWeek", claimedWeek);
        m.put("lastRank", lastRank);
        m.put("lastWeekSeen", lastWeekSeen);
        m.put("reviveUsedDay", reviveUsedDay);
        m.put("userKV", new LinkedHashMap<>(userKV));
        Map<String, Object> w = new LinkedHashMap<>();
        for (Map.Entry<Long, List<Opponent>> e : weeks.entrySet()) {
            List<Object> list = new ArrayList<>();
            for (Opponent o : e.getValue()) list.add(Json.obj("uid", o.uid, "base", o.base, "growth", o.growth));
            w.put(Long.toString(e.getKey()), list);
        }
        m.put("weeks", w);
        List<Object> cs = new ArrayList<>();
        for (Challenge c : challenges) cs.add(c.toState());
        m.put("challenges", cs);
        m.put("nextChallengeId", nextChallengeId);
        m.put("pendingScoreChallenge", pendingScoreChallenge);
        m.put("lastIncomingSlot", lastIncomingSlot);
        m.put("pushOn", pushOn);
        List<Object> ps = new ArrayList<>();
        for (ScheduledPush p : pushes) ps.add(Json.obj("kind", p.kind, "key", p.key, "args", p.args));
        m.put("pushes", ps);
        m.put("shareCount", shareCount);
        m.put("historySeeded", historySeeded);
        return Json.write(m);
    }

    static void write(Path file, String json) throws IOException {
        Files.createDirectories(file.getParent());
        Path tmp = file.resolveSibling(file.getFileName() + ".tmp");
        Files.writeString(tmp, json, StandardCharsets.UTF_8);
        Files.move(tmp, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    }
}
