package floe;

/**
 * The engine's entry for a Java host. The host loads the native library that holds the
 * application (System.load or System.loadLibrary) and calls {@link #runLoop} on the thread that
 * is to run the engine; every engine and game callback happens on that thread.
 */
public final class Engine {
    private Engine() {}

    /**
     * Runs the application loop until it ends.
     *
     * @param args the options of a desktop run: --headless, --script FILE, --seed N,
     *     --language xx, --data DIR, --assets DIR, --size WxH, --draw-frames, --real-time, --title TEXT,
     *     --software, --no-vsync
     * @return 0 when the run ended normally, 1 when it failed, 2 for a bad option or script
     */
    public static native int runLoop(String[] args);

    /**
     * The platform's back key (an activity's onBackPressed): handled on the engine's thread at
     * its next frame, as Escape is in a window. Safe from any thread.
     */
    public static native void backPressed();
}
