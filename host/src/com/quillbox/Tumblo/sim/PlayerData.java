package com.quillbox.Tumblo.sim;

/** Coins, the player's key-value store and the daily free revive. */
final class PlayerData extends ServiceSection {
    static final int KV_MAX_KEYS = 256;
    static final int KV_MAX_KEY = 128;
    static final int KV_MAX_VALUE = 64 * 1024;

    private final Leaderboard leaderboard;
    private final Challenges challenges;

    PlayerData(ServiceCore core, Leaderboard leaderboard, Challenges challenges) {
        super(core);
        this.leaderboard = leaderboard;
        this.challenges = challenges;
    }

    public void consumeCredit(int id, int amount, String reason) {
        soon(latency(), out -> {
            boolean ok = amount > 0 && s.credit >= amount;
            if (ok) {
                s.credit -= amount;
                core.dirty = true;
            }
            out.send("QBAsyncConsumeCreditCallback", id, ok,
                    Json.write(Json.obj("credit", s.credit, "consumed", ok ? amount : 0)));
            if (ok) out.send("QBEventCreditChanged", s.credit);
        });
    }

    public void setUserKV(int id, String key, String value) {
        soon(latency(), out -> {
            boolean ok = key != null && !key.isEmpty() && key.length() <= KV_MAX_KEY && value != null
                    && value.length() <= KV_MAX_VALUE
                    && (s.userKV.containsKey(key) || s.userKV.size() < KV_MAX_KEYS);
            if (ok) {
                s.userKV.put(key, value);
                core.dirty = true;
            }
            out.send("QBAsyncSetUserKVCallback", id, ok, ok ? value : "");
        });
    }

    public void getUserKV(int id, String key) {
        soon(latency(), out -> {
            boolean ok = key != null && !key.isEmpty();
            String v = ok ? s.userKV.getOrDefault(key, "") : "";
            out.send("QBAsyncGetUserKVCallback", id, ok, v);
        });
    }

    public void isUsedFreeRevive(int id) {
        soon(latency(), out -> {
            boolean used = s.reviveUsedDay == ranking.localDay(now());
            out.send("QBAsyncIsUsedFreeReviveCallback", id, true, Json.write(Json.obj("used", used)));
        });
    }

    /** One free revive a day: "revive" says whether this one was granted. */
    public void markFreeReviveUsed(int id) {
        soon(latency(), out -> {
            long today = ranking.localDay(now());
            boolean granted = s.reviveUsedDay != today;
            if (granted) {
                s.reviveUsedDay = today;
                core.dirty = true;
            }
            out.send("QBAsyncMarkFreeReviveUsedCallback", id, true, Json.write(Json.obj("revive", granted)));
        });
    }

    public void refreshUserBrief(int id) {
        soon(latency(), out -> {
            long now = now();
            out.send("QBAsyncRefreshUserBriefCallback", id, true, Json.write(Json.obj(
                    "credit", s.credit,
                    "hasRankReward", leaderboard.hasRankReward(now),
                    "hasChallengeMSG", challenges.hasChallengeMessage(now))));
        });
    }
}
