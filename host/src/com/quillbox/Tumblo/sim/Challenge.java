package com.quillbox.Tumblo.sim;

import java.util.Map;

/** One challenge, seen from the player's side. */
final class Challenge {
    static final int RUNNING = 0;
    static final int WON = 1;
    static final int LOST = 2;
    static final int TIMED_OUT = 3;
    /** A challenge not answered within this many seconds runs out. */
    static final long LIMIT_SECONDS = 24 * 3600;

    int id;
    /** The player sent it. */
    boolean challenger;
    int target;
    String nickname = "";
    String icon = "";
    int stake;
    String manifesto = "";
    long createdAt;
    int oneselfScore;
    int targetScore;
    int status = RUNNING;
    int gameid;
    /** The player's score is attached (sent with the invitation, or uploaded after accepting). */
    boolean scored;
    /** A received challenge the player accepted (and paid the stake for). */
    boolean accepted;
    /** When the simulated opponent answers an invitation; 0: never. */
    long answerAt;
    /** Something changed that the player has not looked at yet. */
    boolean unseen;

    long remainingSeconds(long now) {
        if (status != RUNNING) return 0;
        return Math.max(0, createdAt + LIMIT_SECONDS - now);
    }

    /** What the game reads. */
    Map<String, Object> toAnswer(long now) {
        return Json.obj(
                "challengeId", id,
                "challenger", challenger,
                "target", target,
                "nickname", nickname,
                "icon", icon,
                "stake", stake,
                "manifesto", manifesto,
                "remainingTime", (int) remainingSeconds(now),
                "oneselfScore", oneselfScore,
                "targetScore", targetScore,
                "status", status,
                "gameid", gameid);
    }

    Map<String, Object> toState() {
        Map<String, Object> m = toAnswer(createdAt);
        m.remove("remainingTime");
        m.put("createdAt", createdAt);
        m.put("scored", scored);
        m.put("accepted", accepted);
        m.put("answerAt", answerAt);
        m.put("unseen", unseen);
        return m;
    }

    /** Null when the stored entry is unusable. */
    static Challenge fromState(Map<?, ?> m) {
        Challenge c = new Challenge();
        c.id = Json.getInt(m, "challengeId", 0);
        if (c.id <= 0) return null;
        c.challenger = Json.getBool(m, "challenger", false);
        c.target = Json.getInt(m, "target", 0);
        c.nickname = Json.getString(m, "nickname", "");
        c.icon = Json.getString(m, "icon", "");
        c.stake = Math.max(0, Json.getInt(m, "stake", 0));
        c.manifesto = Json.getString(m, "manifesto", "");
        c.createdAt = Json.getLong(m, "createdAt", 0);
        c.oneselfScore = Json.getInt(m, "oneselfScore", 0);
        c.targetScore = Json.getInt(m, "targetScore", 0);
        c.status = Json.getInt(m, "status", RUNNING);
        if (c.status < RUNNING || c.status > TIMED_OUT) c.status = TIMED_OUT;
        c.gameid = Json.getInt(m, "gameid", 0);
        c.scored = Json.getBool(m, "scored", false);
        c.accepted = Json.getBool(m, "accepted", false);
        c.answerAt = Json.getLong(m, "answerAt", 0);
        c.unseen = Json.getBool(m, "unseen", false);
        return c;
    }
}
