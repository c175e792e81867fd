package floe;

/**
 * The engine's entry for a Java host. The host loads the native library that holds the
 * application (System.load or System.loadLibrary) and calls {@link #runLoop} on the thread that
 * is to run the engine; every engine and game callback happens on that thread.
 */
public final class Engine {
    private Engine() {}

    /** Hears the engine's virtual clock; see {@link #setVirtualClockListener}. */
    @FunctionalInterface
    public interface VirtualClockListener {
        /** The clock has reached `millis` since the run began; the next frame is about to run. */
        void reached(long millis);
    }

    private static volatile VirtualClockListener listener;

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

    /**
     * In a headless run on the virtual clock (no --real-time), `l` is called on the loop's thread
     * each time the clock reaches a frame's moment, before that frame: what a host does from
     * there (an answer handed to the game) lands in that frame, whatever the machine's speed.
     * Window and --real-time runs never call it. Null removes it.
     */
    public static void setVirtualClockListener(VirtualClockListener l) {
        listener = l;
    }

    /** Called by the native loop (EngineJni); the seconds since the run began. */
    private static void virtualTimeReached(double seconds) {
        VirtualClockListener l = listener;
        if (l == null) return;
        try {
            l.reached(Math.round(seconds * 1000.0));
        } catch (RuntimeException e) {
            // The loop goes on; the host's fault is its own to report.
            System.err.println("floe: the virtual clock listener failed: " + e);
        }
    }
}
