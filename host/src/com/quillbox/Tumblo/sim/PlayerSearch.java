package com.quillbox.Tumblo.sim;

/** The platform's player search screen. */
final class PlayerSearch extends ServiceSection {
    private int lbsToken;
    private int lbsCount;

    private final Challenges challenges;

    PlayerSearch(ServiceCore core, Challenges challenges) {
        super(core);
        this.challenges = challenges;
    }

    /** The platform's player search: it finds a simulated player and the player challenges them. */
    public void showLbs(int mode) {
        int token;
        synchronized (core) {
            token = ++lbsToken;
        }
        soon(options.uiDelay(), out -> {
            if (token != lbsToken) return;
            People.Person p = challenges.randomPlayer(Rng.of(seed, "lbs", lbsCount++));
            if (p == null) return;
            out.send("QBEventShakeFindUser", Json.write(Json.obj("uid", p.uid, "nickname", p.name,
                    "avatar", pictures.url(Pictures.avatarName(p.avatar)))));
            out.send("QBEventCloseLBSByChallenge", p.uid);
        });
    }

    public void hideLbs() {
        synchronized (core) {
            lbsToken++;
        }
    }
}
