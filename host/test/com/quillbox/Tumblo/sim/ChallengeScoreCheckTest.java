package com.quillbox.Tumblo.sim;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;

/**
 * A wagered challenge's score against the game's record, replayed by the real tool: a score the
 * record reaches is accepted, one it does not reach (or a missing, broken or edited record) gets
 * the upload's failure answer. Argument: the tumblo-replay executable. Exit status 1 on failure.
 */
public final class ChallengeScoreCheckTest {
    static final List<String> failures = new ArrayList<>();

    static void check(boolean ok, String what) {
        if (!ok) failures.add(what);
    }

    /** The text of a 32-bit Mersenne twister seeded so, as the game's records hold it. */
    static String generatorState(long seed) {
        long[] x = new long[624];
        x[0] = seed & 0xFFFFFFFFL;
        for (int i = 1; i < 624; i++) x[i] = (1812433253L * (x[i - 1] ^ (x[i - 1] >>> 30)) + i) & 0xFFFFFFFFL;
        StringBuilder sb = new StringBuilder();
        for (long v : x) sb.append(v).append(' ');
        return sb.append(624).toString();
    }

    /** A game begun with a dash: half the best score counts at once, so it replays to best / 2. */
    static String dashRecord(int best) {
        return "tumblo-game-record 1\nrandom " + generatorState(7) + "\nbest " + best + "\ndash 1\nresumed 0\n"
                + "key UsedReset 0\nkey UsedCut 0\nend " + best / 2 + "\n";
    }

    static void keep(Path gameDir, String text) throws Exception {
        Path records = Files.createDirectories(gameDir.resolve("records"));
        Files.writeString(records.resolve("game-0.txt"), text, StandardCharsets.UTF_8);
        Files.writeString(records.resolve("latest"), "0 game-0.txt\n", StandardCharsets.UTF_8);
    }

    /** A challenge sent, then a score uploaded: whether the platform took it. */
    static boolean challengeScoreTaken(Path dir, Path tool, String record, int score) throws Exception {
        HostOptions options = HostOptions.forFolder(dir);
        options.latencyMs = 0;
        options.seed = 3L;
        options.zone = "UTC";
        Path libDir = Files.createDirectories(dir.resolve("lib"));
        Files.deleteIfExists(libDir.resolve(ChallengeScoreCheck.TOOL_NAME));
        if (tool != null) Files.createSymbolicLink(libDir.resolve(ChallengeScoreCheck.TOOL_NAME), tool);
        options.library = libDir.resolve("libtumblo.so").toString();
        if (record != null) keep(options.gameDataDir(), record);
        List<Object[]> answers = new ArrayList<>();
        Deliverer sink = (name, args) -> {
            synchronized (answers) {
                if (name.equals("QBAsyncSubmitScoreCallback")) answers.add(args);
            }
        };
        SimClock.Manual clock = new SimClock.Manual(Instant.parse("2024-03-06T10:00:00Z").toEpochMilli());
        PlatformService service = new PlatformService(options, sink, clock);
        try {
            service.inviteChallenge(1, People.poolUid(5), "", 20);
            service.dispatcher().awaitIdle(5000);
            service.submitScore(2, score);
            service.dispatcher().awaitIdle(20000);
            synchronized (answers) {
                check(answers.size() == 1, "one answer to the upload");
                return !answers.isEmpty() && Boolean.TRUE.equals(answers.get(0)[1]);
            }
        } finally {
            service.shutdown();
        }
    }

    public static void main(String[] args) throws Exception {
        System.setProperty("java.util.logging.SimpleFormatter.format", "[host] %4$s: %5$s%6$s%n");
        if (args.length < 1) {
            System.err.println("usage: ChallengeScoreCheckTest <tumblo-replay>");
            System.exit(2);
        }
        Path tool = Path.of(args[0]).toAbsolutePath();
        Path root = Files.createTempDirectory("tumblo-score-check");
        int n = 0;
        String genuine = dashRecord(2000);

        check(challengeScoreTaken(root.resolve("t" + ++n), tool, genuine, 1000), "a score its record reaches counts");
        check(challengeScoreTaken(root.resolve("t" + ++n), tool, genuine, 900), "a score below what the record reaches counts");
        check(!challengeScoreTaken(root.resolve("t" + ++n), tool, genuine, 1001), "a score the record does not reach is refused");
        check(!challengeScoreTaken(root.resolve("t" + ++n), tool, genuine.replace("end 1000", "end 5000"), 5000),
                "an edited end line proves nothing");
        check(!challengeScoreTaken(root.resolve("t" + ++n), tool, genuine.replace("dash 1\n", "dash 1\nrelive 0 1\n"), 1000),
                "a record the rules do not allow is refused");
        check(!challengeScoreTaken(root.resolve("t" + ++n), tool, "hello\n", 10), "a file that is no record is refused");
        check(!challengeScoreTaken(root.resolve("t" + ++n), tool, null, 10), "no record: refused");

        Path escape = root.resolve("t" + ++n);
        keep(escape.resolve("game"), genuine);
        Files.writeString(escape.resolve("game/records/latest"), "0 ../../outside.txt\n");
        check(!new ChallengeScoreCheck(escape.resolve("game"), tool).accepts(10), "latest naming a path outside is refused");

        check(challengeScoreTaken(root.resolve("t" + ++n), null, null, 10), "without the tool the check is off");

        for (String f : failures) System.err.println("FAILED " + f);
        System.out.println(failures.isEmpty() ? "[ OK ] ChallengeScoreCheck" : "[FAIL] ChallengeScoreCheck");
        System.exit(failures.isEmpty() ? 0 : 1);
    }
}
