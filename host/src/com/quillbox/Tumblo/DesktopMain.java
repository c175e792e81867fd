package com.quillbox.Tumblo;

import com.quillbox.Tumblo.sim.HostOptions;
import floe.Engine;
import java.util.Arrays;

/**
 * Plays the game on a desktop: makes the activity with its simulated platform, loads the game's
 * library and runs the engine's application loop (in a window, or headless with a script) on
 * this thread until it ends. The exit status is the loop's: 0 normal end, 1 failure, 2 bad
 * options; 1 also when the library cannot be loaded.
 */
public final class DesktopMain {
    private DesktopMain() {}

    public static void main(String[] args) {
        // The pictures are drawn off-screen; the window belongs to the engine.
        System.setProperty("java.awt.headless", "true");
        if (System.getProperty("java.util.logging.SimpleFormatter.format") == null) {
            System.setProperty("java.util.logging.SimpleFormatter.format", "[host] %4$s: %5$s%6$s%n");
        }
        if (Arrays.asList(args).contains("--help")) {
            System.out.println(HostOptions.USAGE);
            System.exit(0);
        }
        HostOptions options;
        try {
            options = HostOptions.parse(args, System.getProperties(), System.getenv());
        } catch (IllegalArgumentException e) {
            System.err.println("tumblo: " + e.getMessage());
            System.err.println(HostOptions.USAGE);
            System.exit(2);
            return;
        }

        AppActivity activity = AppActivity.create(options);
        try {
            AppActivity.loadNativeLibrary(options.library);
        } catch (UnsatisfiedLinkError | SecurityException e) {
            System.err.println("tumblo: the game's library cannot be loaded: " + e.getMessage());
            activity.shutdown();
            System.exit(1);
            return;
        }
        activity.start();
        int status;
        try {
            status = Engine.runLoop(options.engineArgs().toArray(new String[0]));
        } catch (UnsatisfiedLinkError e) {
            System.err.println("tumblo: the library holds no engine loop (floe.Engine.runLoop): " + e.getMessage());
            status = 1;
        }
        activity.shutdown();
        System.exit(status);
    }
}
