package floe.apptest;

import floe.Engine;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * Loads a native library holding an application and runs it headless through
 * Engine.runLoop, on a Java thread of its own as a host would. Arguments: the library's path, a
 * scratch folder. Exits non-zero with a reason when anything is off.
 */
public final class RunLoopCheck {
    private static void check(boolean ok, String what) {
        if (!ok) {
            System.err.println("RunLoopCheck: " + what);
            System.exit(1);
        }
    }

    public static void main(String[] args) throws Exception {
        check(args.length == 2, "usage: RunLoopCheck <library> <scratch folder>");
        System.load(Path.of(args[0]).toAbsolutePath().toString());
        Path dir = Path.of(args[1]).toAbsolutePath();
        Files.createDirectories(dir);
        Path picture = dir.resolve("frame.png");
        Path dump = dir.resolve("scene.json");
        Files.deleteIfExists(picture);
        Files.deleteIfExists(dump);

        Path script = dir.resolve("script.txt");
        Files.writeString(script, String.join("\n",
                "wait 0.2",
                "tap 320 568",
                "wait 0.1",
                "screenshot " + picture,
                "dump " + dump,
                "quit",
                "tap 1 1"), StandardCharsets.UTF_8);

        int[] status = {-1};
        Thread runner = new Thread(() -> status[0] = Engine.runLoop(new String[] {
                "--script", script.toString(), "--seed", "3", "--data", dir.resolve("data").toString()}),
                "engine");
        runner.start();
        runner.join();
        check(status[0] == 0, "runLoop returned " + status[0] + " for a good script");
        check(Files.isRegularFile(picture), "no screenshot was written");
        byte[] png = Files.readAllBytes(picture);
        byte[] signature = {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        check(png.length > 8 && Arrays.equals(Arrays.copyOf(png, 8), signature),
                "the screenshot is not a PNG");
        String json = Files.readString(dump, StandardCharsets.UTF_8);
        check(json.contains("\"DemoScene\""), "the dump does not show the demo scene");
        // The one tap before quit counted; the tap after it never ran.
        check(json.contains("\"taps: 1\""), "the dump does not show exactly one tap: " + json);

        Path bad = dir.resolve("bad.txt");
        Files.writeString(bad, "wait 0.1\njump 3\n", StandardCharsets.UTF_8);
        int badStatus = Engine.runLoop(new String[] {"--script", bad.toString()});
        check(badStatus == 2, "runLoop returned " + badStatus + " for a script with an unknown command");
        int optionStatus = Engine.runLoop(new String[] {"--seed", "many"});
        check(optionStatus == 2, "runLoop returned " + optionStatus + " for a malformed seed");
        System.out.println("RunLoopCheck: ok");
    }
}
