package com.quillbox.Tumblo.itest;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * libtumblo.so's crash reports in this JVM. Arguments: libtumblo.so, the crash probe library, a
 * scratch folder for the report, and what to do:
 * <ul>
 * <li>{@code vm-faults}: with reports on, compiled Java code on several threads raises what the VM
 * turns into exceptions through its own signal handlers (implicit null checks, integer division
 * by zero, stack overflows), long enough for the JIT to compile it. Exit status 0 when every
 * exception arrived and no report was written, 1 otherwise.
 * <li>{@code library-fault}: with reports on, a fault inside libtumblo.so's code. The process does
 * not come back; the caller checks how it ended, the report and the VM's own error file.
 * </ul>
 */
public final class CrashReportCheck {
    static native void enableCrashReport(String folder);

    static native void faultInLibrary();

    static final class Holder {
        int value = 1;
    }

    private static volatile Holder maybeNull;
    private static volatile int divisor;

    /** A field read through a null reference: an implicit null check in compiled code. */
    static int readThrough(Holder h) {
        return h.value;
    }

    static int divide(int a, int b) {
        return a / b;
    }

    static int recurse(int depth) {
        return recurse(depth + 1) + 1;
    }

    /** Counts the exceptions it caught; each iteration raises one of the three kinds. */
    static long provoke(long iterations) {
        long caught = 0;
        for (long i = 0; i < iterations; ++i) {
            try {
                if (i % 1000 == 999) {
                    recurse(0);
                } else if ((i & 1) == 0) {
                    readThrough(maybeNull);
                } else {
                    divide((int) i, divisor);
                }
            } catch (NullPointerException | ArithmeticException | StackOverflowError e) {
                ++caught;
            }
        }
        return caught;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println("usage: CrashReportCheck <libtumblo.so> <crash probe> <scratch folder> vm-faults|library-fault");
            System.exit(2);
        }
        Path scratch = Path.of(args[2]).toAbsolutePath();
        Files.createDirectories(scratch);
        Path report = scratch.resolve("CrashReport.txt");
        Files.deleteIfExists(report);
        System.load(Path.of(args[0]).toAbsolutePath().toString());
        System.load(Path.of(args[1]).toAbsolutePath().toString());
        enableCrashReport(scratch.toString());

        if (args[3].equals("library-fault")) {
            faultInLibrary();
            System.err.println("the fault in the library came back");
            System.exit(1);
        }

        final long iterations = 400_000;
        List<Thread> threads = new ArrayList<>();
        long[] caught = new long[3];
        for (int t = 0; t < caught.length; ++t) {
            final int slot = t;
            Thread thread = new Thread(() -> caught[slot] = provoke(iterations), "provoke-" + t);
            threads.add(thread);
            thread.start();
        }
        // The thread that enabled the reports (it holds the alternate signal stack) too.
        long mine = provoke(iterations);
        for (Thread thread : threads) thread.join();
        boolean ok = mine == iterations;
        for (long c : caught) ok &= c == iterations;
        if (!ok) {
            System.err.println("exceptions lost: main " + mine + ", threads " + java.util.Arrays.toString(caught)
                    + " of " + iterations + " each");
        }
        if (Files.exists(report)) {
            System.err.println("a crash report was written for the VM's own faults:\n" + Files.readString(report));
            ok = false;
        }
        System.out.println("caught " + (mine + caught[0] + caught[1] + caught[2]) + " VM-handled exceptions");
        System.exit(ok ? 0 : 1);
    }
}
