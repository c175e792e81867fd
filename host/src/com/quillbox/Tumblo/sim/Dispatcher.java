package com.quillbox.Tumblo.sim;

import java.util.PriorityQueue;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Where every answer and notification of the service leaves from, in the order the tasks fall
 * due (tasks due at the same moment run in the order they were posted), and never inside the
 * call that made the request: even with no delay the answer comes after the request has
 * returned, so the game has filed the request before it hears back.
 *
 * <p>Two clocks. {@link #threaded}: one worker thread of its own on the wall clock (window runs,
 * headless runs with --real-time, tests). {@link #onVirtualClock}: no thread; the tasks wait in
 * a queue keyed by their due time on the engine's virtual clock and run on the engine's thread
 * when the engine reports that its clock has reached them ({@link #advanceTo}, before each
 * frame), so a seed and a script give the same answers in the same frames on any machine.
 */
public final class Dispatcher {
    private static final Logger LOG = Logger.getLogger("tumblo.host");

    private final Deliverer sink;
    /** Answers never delivered (HostOptions.dropAnswers): a platform that loses requests. */
    private final Set<String> dropped;
    // Threaded: the worker. Null on the virtual clock.
    private final ScheduledThreadPoolExecutor worker;
    private volatile Thread workerThread;
    // Virtual clock: the queue, the time reached, the thread running the due tasks.
    private final PriorityQueue<Timed> queue = new PriorityQueue<>();
    private long nowMillis;
    private long posted;
    private boolean stopped;
    private Thread runningThread;

    private record Timed(long dueMillis, long order, long periodMillis, Runnable task) implements Comparable<Timed> {
        @Override
        public int compareTo(Timed o) {
            return dueMillis != o.dueMillis ? Long.compare(dueMillis, o.dueMillis) : Long.compare(order, o.order);
        }
    }

    /** On a worker thread of its own, on the wall clock. */
    public Dispatcher(Deliverer sink) {
        this(sink, true, Set.of());
    }

    private Dispatcher(Deliverer sink, boolean threaded, Set<String> dropped) {
        this.sink = sink;
        this.dropped = Set.copyOf(dropped);
        if (!threaded) {
            worker = null;
            return;
        }
        worker = new ScheduledThreadPoolExecutor(1, r -> {
            Thread t = new Thread(r, "tumblo-platform");
            t.setDaemon(true);
            workerThread = t;
            return t;
        });
        worker.setExecuteExistingDelayedTasksAfterShutdownPolicy(false);
        worker.setRemoveOnCancelPolicy(true);
    }

    public static Dispatcher threaded(Deliverer sink) {
        return threaded(sink, Set.of());
    }

    /** Threaded, never delivering the answers named in `dropped`. */
    public static Dispatcher threaded(Deliverer sink, Set<String> dropped) {
        return new Dispatcher(sink, true, dropped);
    }

    /** On the engine's virtual clock, starting at 0 ms: nothing runs until {@link #advanceTo}. */
    public static Dispatcher onVirtualClock(Deliverer sink) {
        return onVirtualClock(sink, Set.of());
    }

    /** On the virtual clock, never delivering the answers named in `dropped`. */
    public static Dispatcher onVirtualClock(Deliverer sink, Set<String> dropped) {
        return new Dispatcher(sink, false, dropped);
    }

    public boolean isVirtual() {
        return worker == null;
    }

    /** Runs the task after the delay; a failing task is logged, the dispatcher lives on. */
    public void post(long delayMs, Runnable task) {
        if (worker == null) {
            enqueue(Math.max(0, delayMs), 0, task);
            return;
        }
        try {
            worker.schedule(() -> guarded(task, "platform task failed"), Math.max(0, delayMs), TimeUnit.MILLISECONDS);
        } catch (java.util.concurrent.RejectedExecutionException e) {
            LOG.fine("platform task dropped after shutdown");
        }
    }

    /** Runs `task` every `periodMs`, the first time one period from now. */
    public void every(long periodMs, Runnable task) {
        if (worker == null) {
            enqueue(periodMs, Math.max(1, periodMs), task);
            return;
        }
        try {
            worker.scheduleWithFixedDelay(() -> guarded(task, "periodic platform task failed"),
                    periodMs, periodMs, TimeUnit.MILLISECONDS);
        } catch (java.util.concurrent.RejectedExecutionException e) {
            LOG.fine("periodic task dropped after shutdown");
        }
    }

    /** Hands one message to the sink; called from a task only. */
    void deliver(String callback, Object... args) {
        if (dropped.contains(callback)) {
            LOG.info("dropped " + callback + " (--drop-answers)");
            return;
        }
        try {
            sink.deliver(callback, args);
        } catch (Throwable t) {
            // An UnsatisfiedLinkError (no library loaded) or a sink's fault must not stop the tasks.
            LOG.log(Level.WARNING, "delivering " + callback + " failed", t);
        }
    }

    /** Whether the caller is a task of this dispatcher (the worker, or the thread running due tasks). */
    public boolean onWorker() {
        Thread me = Thread.currentThread();
        if (worker != null) return me == workerThread;
        synchronized (queue) {
            return me == runningThread;
        }
    }

    /** The virtual clock's time reached so far, in ms; while a task runs, the time it fell due. */
    public long virtualMillis() {
        synchronized (queue) {
            return nowMillis;
        }
    }

    /**
     * The engine's clock has reached `millis`: runs every task due by then on the calling thread,
     * in order of due time, then of posting. A task posted meanwhile runs too when it falls due
     * by then. Time never goes back; a call on the wall clock does nothing.
     */
    public void advanceTo(long millis) {
        if (worker != null) return;
        synchronized (queue) {
            // A task that reports the time again (a nested call) only moves the target.
            if (runningThread != null) {
                LOG.fine("advanceTo called from a platform task; ignored");
                return;
            }
            runningThread = Thread.currentThread();
        }
        try {
            while (true) {
                Timed next;
                synchronized (queue) {
                    next = queue.peek();
                    if (stopped || next == null || next.dueMillis > millis) {
                        if (!stopped && millis > nowMillis) nowMillis = millis;
                        return;
                    }
                    queue.poll();
                    if (next.dueMillis > nowMillis) nowMillis = next.dueMillis;
                    if (next.periodMillis > 0) {
                        queue.add(new Timed(nowMillis + next.periodMillis, posted++, next.periodMillis, next.task));
                    }
                }
                guarded(next.task, next.periodMillis > 0 ? "periodic platform task failed" : "platform task failed");
            }
        } finally {
            synchronized (queue) {
                runningThread = null;
            }
        }
    }

    /**
     * Waits until every task already due has run (true) or the time is up (false). On the virtual
     * clock the tasks due by now run at once on the calling thread.
     */
    public boolean awaitIdle(long timeoutMs) throws InterruptedException {
        if (worker == null) {
            advanceTo(virtualMillis());
            return true;
        }
        CountDownLatch done = new CountDownLatch(1);
        post(0, done::countDown);
        return done.await(timeoutMs, TimeUnit.MILLISECONDS);
    }

    /** Drops tasks not yet due, lets a running one finish. */
    public void shutdown() {
        if (worker == null) {
            synchronized (queue) {
                stopped = true;
                queue.clear();
            }
            return;
        }
        worker.shutdown();
        try {
            if (!worker.awaitTermination(2, TimeUnit.SECONDS)) worker.shutdownNow();
        } catch (InterruptedException e) {
            worker.shutdownNow();
            Thread.currentThread().interrupt();
        }
    }

    private void enqueue(long delayMs, long periodMs, Runnable task) {
        synchronized (queue) {
            if (stopped) {
                LOG.fine("platform task dropped after shutdown");
                return;
            }
            queue.add(new Timed(nowMillis + delayMs, posted++, periodMs, task));
        }
    }

    private static void guarded(Runnable task, String failure) {
        try {
            task.run();
        } catch (Throwable t) {
            LOG.log(Level.WARNING, failure, t);
        }
    }
}
