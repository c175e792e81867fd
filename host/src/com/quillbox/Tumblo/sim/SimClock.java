package com.quillbox.Tumblo.sim;

import java.util.function.LongSupplier;

/** The simulated service's time, in Unix milliseconds. */
public interface SimClock {
    long nowMillis();

    default long nowSeconds() {
        return Math.floorDiv(nowMillis(), 1000L);
    }

    /** Real time, sped up (or frozen, with scale 0) from a starting point. */
    final class Scaled implements SimClock {
        private final long baseMillis;
        private final double scale;
        private final LongSupplier nanos;
        private final long startNanos;

        public Scaled(long baseMillis, double scale) {
            this(baseMillis, scale, System::nanoTime);
        }

        public Scaled(long baseMillis, double scale, LongSupplier nanos) {
            this.baseMillis = baseMillis;
            this.scale = scale;
            this.nanos = nanos;
            this.startNanos = nanos.getAsLong();
        }

        @Override
        public long nowMillis() {
            double elapsedMillis = (nanos.getAsLong() - startNanos) / 1e6;
            return baseMillis + (long) (elapsedMillis * scale);
        }
    }

    /** Time that moves only when told: for tests. */
    final class Manual implements SimClock {
        private long millis;

        public Manual(long startMillis) {
            millis = startMillis;
        }

        @Override
        public synchronized long nowMillis() {
            return millis;
        }

        public synchronized void advanceSeconds(long seconds) {
            millis += seconds * 1000L;
        }
    }
}
