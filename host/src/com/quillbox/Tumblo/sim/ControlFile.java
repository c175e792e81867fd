package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/** The control file and its commands: what only a real platform or device would start. */
final class ControlFile extends ServiceSection {
    private final Path controlFile;
    private final Account account;
    private final Challenges challenges;

    ControlFile(ServiceCore core, Account account, Challenges challenges) {
        super(core);
        this.controlFile = core.dataDir.resolve("control.txt");
        this.account = account;
        this.challenges = challenges;
    }

    /**
     * Lines written to control.txt in the data folder are read once a second and the file removed:
     * "push TYPE [DATA]", "exit", "mission", "credit N", "login", "logout", "advance SECONDS",
     * "challenge", "invited", "accepted", "closeusercenter", "back" (the device's back key). They
     * trigger what only a real platform or device would start, for manual and scripted runs.
     */
    void readControlFile() {
        if (!Files.isRegularFile(controlFile)) return;
        List<String> lines;
        try {
            lines = Files.readAllLines(controlFile, StandardCharsets.UTF_8);
            Files.delete(controlFile);
        } catch (IOException e) {
            LOG.warning("the control file " + controlFile + " cannot be read: " + e.getMessage());
            return;
        }
        for (String line : lines) {
            String t = line.trim();
            if (t.isEmpty() || t.startsWith("#")) continue;
            control(t);
        }
    }

    /** One control command (see readControlFile); false, with a log line, when it is not understood. */
    public boolean control(String command) {
        String[] w = command.trim().split("\\s+", 3);
        try {
            switch (w[0]) {
                case "push":
                    if (w.length < 2) break;
                    String data = w.length > 2 ? w[2] : "";
                    soon(0, out -> out.send("QBEventReceivePush", w[1], data));
                    return true;
                case "exit":
                    soon(0, out -> out.send("EventUserExitGame"));
                    return true;
                case "mission":
                    soon(0, out -> out.send("QBEventAcceptMission"));
                    return true;
                case "closeusercenter":
                    soon(0, out -> out.send("QBEventCloseUserCenter"));
                    return true;
                case "back":
                    soon(0, out -> out.send(PlatformService.BACK_KEY));
                    return true;
                case "credit": {
                    if (w.length < 2) break;
                    int n = Integer.parseInt(w[1]);
                    if (n < 0) break;
                    soon(0, out -> {
                        s.credit = n;
                        core.dirty = true;
                        out.send("QBEventCreditChanged", n);
                    });
                    return true;
                }
                case "login":
                    soon(0, account::logIn);
                    return true;
                case "logout":
                    account.logOut();
                    return true;
                case "advance": {
                    if (w.length < 2) break;
                    long sec = Long.parseLong(w[1]);
                    if (sec < 0 || sec > 366L * 86400) break;
                    synchronized (core) {
                        core.clockOffsetMillis += sec * 1000L;
                    }
                    soon(0, out -> {});
                    return true;
                }
                case "challenge":
                    soon(0, out -> {
                        Challenge c = challenges.incomingChallenge(Rng.of(seed, "forced", s.nextChallengeId), now());
                        if (c != null) push(out, "challenge", Integer.toString(c.id));
                    });
                    return true;
                case "invited":
                    soon(0, out -> {
                        Challenge c = newest(true);
                        out.send("QBEventDefaultPageInvitedChallenge", c == null ? "" : Json.write(Json.obj(
                                "challengeId", c.id, "credit", s.credit, "remainingTime", (int) c.remainingSeconds(now()))));
                    });
                    return true;
                case "accepted":
                    soon(0, out -> {
                        Challenge c = newest(false);
                        out.send("QBEventDefaultPageAcceptedChallenge", c == null ? "" : Json.write(Json.obj(
                                "credit", s.credit, "remainingTime", (int) c.remainingSeconds(now()))));
                    });
                    return true;
                default:
                    break;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        LOG.warning("control command not understood: '" + command + "'");
        return false;
    }

    private Challenge newest(boolean sent) {
        Challenge best = null;
        for (Challenge c : s.challenges) {
            if (c.challenger != sent || (!sent && !c.accepted)) continue;
            if (best == null || c.createdAt >= best.createdAt) best = c;
        }
        return best;
    }
}
