package com.quillbox.Tumblo.itest;

import com.quillbox.Tumblo.AppActivity;
import com.quillbox.Tumblo.sim.HostOptions;
import floe.Engine;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.stream.Stream;

/**
 * libtumblo.so under the reference host in this JVM, headless, with a fresh data folder and
 * answers at once: the host's call log starts with the game's start-up calls in their order,
 * and requests the facade sends while the loop runs are answered from the host's worker thread
 * (--real-time: the threaded path of window runs) and reach their callbacks on the engine's
 * thread, with the answers' contents intact.
 * Arguments: libtumblo.so, the probe library, the asset folder, a scratch folder. Exit status 1
 * with the reasons on stderr.
 */
public final class LibraryUnderHostCheck {
    /** What the game asks the host from launch until the launch scene runs, in order. */
    static final List<String> STARTUP = List.of(
            "QBGetLanguage",          // the language, for every text
            "QBGetWriteFilePath",     // the writable folder
            "QBGetDeviceID",          // the user data store's key
            "QBIsAccountLoggin",      // the shared state: logged in?
            "QBGetMyUserDetailInfo",  // the user id and avatar
            "QBCleanAllPush");        // no reminder while the game runs

    static final int COINS = 137;
    static final String KEY = "itest-motto";
    // Chinese, an emoji beyond U+FFFF and a quote: real UTF-8 both ways through JNI.
    static final String TEXT = "冰块 \uD83E\uDDCA \"go\"";

    private static final List<String> problems = new ArrayList<>();

    private static void check(boolean ok, String what) {
        if (!ok) problems.add(what);
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println("usage: LibraryUnderHostCheck <libtumblo.so> <probe library> <assets> <scratch folder>");
            System.exit(2);
        }
        Path scratch = Path.of(args[3]).toAbsolutePath();
        Path data = scratch.resolve("data");
        deleteTree(data);
        Files.createDirectories(data);
        Path script = scratch.resolve("script.txt");
        // Long enough for every answer; the probe ends the loop as soon as the last one is in.
        Files.writeString(script, "wait 3600\nquit\n", StandardCharsets.UTF_8);

        HostOptions options = HostOptions.parse(new String[] {
                "--headless", "--real-time", "--script", script.toString(), "--data", data.toString(),
                "--latency", "0", "--seed", "7", "--language", "en", "--coins", Integer.toString(COINS),
                "--time-scale", "0", "--start-time", "1700000000",
                "--library", Path.of(args[0]).toAbsolutePath().toString(),
                "--assets", Path.of(args[2]).toAbsolutePath().toString()},
                new Properties(), Map.of());

        AppActivity activity = AppActivity.create(options);
        AppActivity.loadNativeLibrary(options.library);
        System.load(Path.of(args[1]).toAbsolutePath().toString());
        activity.start();

        int[] status = {-1};
        Thread engine = new Thread(
                () -> status[0] = Engine.runLoop(options.engineArgs().toArray(new String[0])), "engine");
        engine.start();

        waitFor(() -> names().contains("QBCleanAllPush") || !engine.isAlive(), 30_000);
        boolean started = names().contains("QBCleanAllPush");
        check(started, "the start-up never reached QBCleanAllPush; calls: " + names());
        if (started) {
            BridgeProbe.endAfter(3);
            BridgeProbe.refreshUserBrief();
            BridgeProbe.storeAndReadBack(KEY, TEXT);
        }
        engine.join(120_000);
        check(!engine.isAlive(), "the engine's loop did not end");
        List<String> log = AppActivity.callLog();
        activity.shutdown();

        check(status[0] == 0, "Engine.runLoop returned " + status[0]);
        List<String> names = new ArrayList<>();
        for (String line : log) names.add(line.split(" ", 2)[0]);
        check(names.size() >= STARTUP.size() && names.subList(0, STARTUP.size()).equals(STARTUP),
                "the call log does not start with " + STARTUP + ": " + names);

        int briefId = requestId(log, "QBAsyncRefreshUserBrief", "");
        int setId = requestId(log, "QBAsyncSetUserKV", " " + quote(KEY) + " " + quote(TEXT));
        int getId = requestId(log, "QBAsyncGetUserKV", " " + quote(KEY));
        check(briefId > 0 && setId > 0 && getId > 0, "requests missing from the call log: " + log);
        check(setId != briefId && getId > setId, "request ids not distinct and rising: brief "
                + briefId + ", set " + setId + ", get " + getId);

        List<BridgeProbe.Answer> answers = BridgeProbe.answers();
        check(answers.size() == 3, "answers that reached the game: " + answers);
        for (BridgeProbe.Answer a : answers) {
            check(a.thread().equals("engine"), a.what() + " answered on thread " + a.thread());
            check(a.ok(), a.what() + " answered without success");
            switch (a.what()) {
                case "brief":
                    check(a.value().equals(Integer.toString(COINS)), "the brief's balance is " + a.value());
                    break;
                case "set":
                case "get":
                    check(a.value().equals(TEXT), a.what() + " gave back '" + a.value() + "'");
                    break;
                default:
                    check(false, "unexpected answer " + a);
            }
        }
        int set = indexOf(answers, "set");
        int get = indexOf(answers, "get");
        check(set >= 0 && get > set, "the read-back did not follow the store: " + answers);
        check(Files.isRegularFile(data.resolve("calls.log")), "no call log in the data folder");

        if (!problems.isEmpty()) {
            for (String p : problems) System.err.println("LibraryUnderHostCheck: " + p);
            System.exit(1);
        }
        System.out.println("LibraryUnderHostCheck: ok (" + log.size() + " host calls)");
        System.exit(0);
    }

    private static List<String> names() {
        List<String> out = new ArrayList<>();
        for (String line : AppActivity.callLog()) out.add(line.split(" ", 2)[0]);
        return out;
    }

    /** The id of the first logged call "NAME ID" + rest; -1 when none. */
    private static int requestId(List<String> log, String name, String rest) {
        for (String line : log) {
            String[] w = line.split(" ", 3);
            if (w.length < 2 || !w[0].equals(name)) continue;
            String tail = w.length > 2 ? " " + w[2] : "";
            if (!tail.equals(rest)) continue;
            try {
                return Integer.parseInt(w[1]);
            } catch (NumberFormatException e) {
                return -1;
            }
        }
        return -1;
    }

    private static String quote(String s) {
        return com.quillbox.Tumblo.sim.Json.quote(s);
    }

    private static int indexOf(List<BridgeProbe.Answer> answers, String what) {
        for (int i = 0; i < answers.size(); i++) if (answers.get(i).what().equals(what)) return i;
        return -1;
    }

    private static boolean waitFor(java.util.function.BooleanSupplier condition, long timeoutMs)
            throws InterruptedException {
        long end = System.nanoTime() + timeoutMs * 1_000_000L;
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > end) return false;
            Thread.sleep(5);
        }
        return true;
    }

    private static void deleteTree(Path dir) throws IOException {
        if (!Files.exists(dir)) return;
        try (Stream<Path> walk = Files.walk(dir)) {
            for (Path p : (Iterable<Path>) walk.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }
}
