package com.quillbox.Tumblo.sim;

/** The account: guest or logged in, its details, the login and user-centre screens. */
final class Account extends ServiceSection {
    // In memory only: tokens that let a later "hide" cancel a screen still on its way.
    private int loginToken;
    private int userCenterToken;

    private final Challenges challenges;

    Account(ServiceCore core, Challenges challenges) {
        super(core);
        this.challenges = challenges;
    }

    public boolean isGuest() {
        synchronized (core) {
            return !s.loggedIn;
        }
    }

    public boolean isAccount() {
        synchronized (core) {
            return s.loggedIn;
        }
    }

    public int currentCredit() {
        synchronized (core) {
            return s.credit;
        }
    }

    public String userDetail() {
        synchronized (core) {
            return Json.write(Json.obj(
                    "achievement", s.bestScore,
                    "avatar", avatarUrl(),
                    "gender", s.loggedIn ? 1 : 0,
                    "uid", uid(),
                    "nickname", nickname(),
                    "guest", !s.loggedIn,
                    "credit", s.credit,
                    "won", s.wonChallenges,
                    "signature", s.loggedIn ? "Stacking ice since today." : ""));
        }
    }

    /** The login and register screens: the player logs in after the screen's delay. */
    public void showLogin() {
        int token;
        synchronized (core) {
            token = ++loginToken;
        }
        soon(options.uiDelay(), out -> {
            if (token == loginToken) logIn(out);
        });
    }

    public void hideLogin() {
        synchronized (core) {
            loginToken++;
        }
    }

    /** A guest logs in there; the screen then closes. */
    public void showUserCenter() {
        int token;
        synchronized (core) {
            token = ++userCenterToken;
        }
        soon(options.uiDelay(), out -> {
            if (token != userCenterToken) return;
            logIn(out);
            out.send("QBEventCloseUserCenter");
        });
    }

    public void hideUserCenter() {
        synchronized (core) {
            userCenterToken++;
        }
    }

    void logIn(Outbox out) {
        if (!s.loggedIn) {
            s.loggedIn = true;
            core.dirty = true;
        }
        challenges.seedChallengeHistory(now());
        out.send("QBEventLoginStateChanged", 1);
        out.send("QBEventCreditChanged", s.credit);
    }

    public void logOut() {
        synchronized (core) {
            if (!s.loggedIn) return;
            s.loggedIn = false;
            loginToken++;
        }
        requestSave();
        soon(latency(), out -> {
            out.send("QBEventLoginStateChanged", 0);
            out.send("QBEventCreditChanged", s.credit);
        });
    }
}
