package com.quillbox.Tumblo.sim;

import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The service's one worker thread. Every answer and notification leaves from it, in the order
 * the tasks fall due (tasks due at the same moment run in the order they were posted), and never
 * on the thread that made the request: even with no delay the answer comes after the request
 * has returned, so the game has filed the request before it hears back.
 */
public final class Dispatcher {
    private static final Logger LOG = Logger.getLogger("tumblo.host");

    private final ScheduledThreadPoolExecutor worker;
    private final Deliverer sink;
    /** Answers never delivered (HostOptions.dropAnswers): a platform that loses requests. */
    private final Set<String> dropped;
    private volatile Thread workerThread;

    public Dispatcher(Deliverer sink) {
        this(sink, Set.of());
    }

    public Dispatcher(Deliverer sink, Set<String> dropped) {
        this.sink = sink;
        this.dropped = Set.copyOf(dropped);
        worker = new ScheduledThreadPoolExecutor(1, r -> {
            Thread t = new Thread(r, "tumblo-platform");
            t.setDaemon(true);
            workerThread = t;
            return t;
        });
        worker.setExecuteExistingDelayedTasksAfterShutdownPolicy(false);
        worker.setRemoveOnCancelPolicy(true);
    }

    /** Runs the task on the worker after the delay; a failing task is logged, the worker lives on. */
    public void post(long delayMs, Runnable task) {
        Runnable guarded = () -> {
            try {
                task.run();
            } catch (Throwable t) {
                LOG.log(Level.WARNING, "platform task failed", t);
            }
        };
        try {
            worker.schedule(guarded, Math.max(0, delayMs), TimeUnit.MILLISECONDS);
        } catch (java.util.concurrent.RejectedExecutionException e) {
            LOG.fine("platform task dropped after shutdown");
        }
    }

    /** Runs `task` every `periodMs` on the worker. */
    public void every(long periodMs, Runnable task) {
        try {
            worker.scheduleWithFixedDelay(() -> {
                try {
                    task.run();
                } catch (Throwable t) {
                    LOG.log(Level.WARNING, "periodic platform task failed", t);
                }
            }, periodMs, periodMs, TimeUnit.MILLISECONDS);
        } catch (java.util.concurrent.RejectedExecutionException e) {
            LOG.fine("periodic task dropped after shutdown");
        }
    }

    /** Hands one message to the sink; called on the worker only. */
    void deliver(String callback, Object... args) {
        if (dropped.contains(callback)) {
            LOG.info("dropped " + callback + " (--drop-answers)");
            return;
        }
        try {
            sink.deliver(callback, args);
        } catch (Throwable t) {
            // An UnsatisfiedLinkError (no library loaded) or a sink's fault must not stop the worker.
            LOG.log(Level.WARNING, "delivering " + callback + " failed", t);
        }
    }

    public boolean onWorker() {
        return Thread.currentThread() == workerThread;
    }

    /** Waits until every task already due has run (true) or the time is up (false). */
    public boolean awaitIdle(long timeoutMs) throws InterruptedException {
        CountDownLatch done = new CountDownLatch(1);
        post(0, done::countDown);
        return done.await(timeoutMs, TimeUnit.MILLISECONDS);
    }

    /** Drops tasks not yet due, lets a running one finish. */
    public void shutdown() {
        worker.shutdown();
        try {
            if (!worker.awaitTermination(2, TimeUnit.SECONDS)) worker.shutdownNow();
        } catch (InterruptedException e) {
            worker.shutdownNow();
            Thread.currentThread().interrupt();
        }
    }
}
