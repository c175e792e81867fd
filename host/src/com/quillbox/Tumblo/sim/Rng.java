package com.quillbox.Tumblo.sim;

import java.util.Random;

/**
 * Seeded random streams, one per purpose and key (a week, a challenge, a time slot), so a choice
 * depends only on the seed and on what it is about, never on the order in which threads and
 * timers happened to ask.
 */
final class Rng {
    private Rng() {}

    static Random of(long seed, String purpose, long... keys) {
        long h = mix(seed ^ 0x9E3779B97F4A7C15L);
        h = mix(h ^ purpose.hashCode());
        for (long k : keys) h = mix(h ^ k);
        return new Random(h);
    }

    /** A uniform double in [lo, hi). */
    static double between(Random r, double lo, double hi) {
        return lo + r.nextDouble() * (hi - lo);
    }

    private static long mix(long z) {
        z = (z ^ (z >>> 30)) * 0xBF58476D1CE4E5B9L;
        z = (z ^ (z >>> 27)) * 0x94D049BB133111EBL;
        return z ^ (z >>> 31);
    }
}
