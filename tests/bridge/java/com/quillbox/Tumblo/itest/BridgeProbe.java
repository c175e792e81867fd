package com.quillbox.Tumblo.itest;

import java.util.ArrayList;
import java.util.List;

/** The test's handle on libtumblo_bridge_probe (tests/bridge/probe). */
final class BridgeProbe {
    /** One answer as the game's callback received it. */
    record Answer(String what, boolean ok, String value, String thread) {}

    private static final List<Answer> answers = new ArrayList<>();
    private static int expected = Integer.MAX_VALUE;

    private BridgeProbe() {}

    /** Queues the facade's QBAsyncRefreshUserBrief; its callback reports "brief" with the coin balance. */
    static native void refreshUserBrief();

    /** Queues QBAsyncSetUserKV; its callback reports "set" and asks QBAsyncGetUserKV, which reports "get". */
    static native void storeAndReadBack(String key, String value);

    /** Ends the engine's loop after the current frame; on the engine's thread only. */
    private static native void endLoop();

    /** The loop ends once this many answers have arrived. */
    static synchronized void endAfter(int count) {
        expected = count;
    }

    static synchronized List<Answer> answers() {
        return new ArrayList<>(answers);
    }

    /** Called by the probe from the game's callback. */
    static void answered(String what, boolean ok, String value) {
        boolean last;
        synchronized (BridgeProbe.class) {
            answers.add(new Answer(what, ok, value, Thread.currentThread().getName()));
            last = answers.size() >= expected;
        }
        if (last) endLoop();
    }
}
