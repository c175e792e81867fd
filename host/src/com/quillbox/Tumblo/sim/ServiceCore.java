package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.nio.file.Path;
import java.util.logging.Logger;

/**
 * What every section of the service shares: the state, its clock, the worker and the save. This
 * object's monitor guards all state; work posted with {@link #soon} runs on the worker under it,
 * after the simulation has been moved on to now, and its messages leave once the lock is released.
 */
final class ServiceCore {
    private static final Logger LOG = Logger.getLogger("tumblo.host");

    interface Work {
        void run(Outbox out);
    }

    /** Moves the simulation on to `now` before any work; under the lock. */
    interface CatchUp {
        void run(Outbox out, long now);
    }

    final HostOptions options;
    final Path dataDir;
    final Path stateFile;
    final Pictures pictures;
    final Dispatcher dispatcher;
    final SimClock clock;
    final Ranking ranking;
    final ImageFetcher fetcher;
    final ServiceState s;
    final long seed;

    long clockOffsetMillis;
    boolean dirty;
    private boolean saveQueued;
    private CatchUp catchUp = (out, now) -> {};

    ServiceCore(HostOptions options, Path dataDir, Pictures pictures, Dispatcher dispatcher, SimClock clock,
            Ranking ranking, ImageFetcher fetcher, ServiceState s, long seed) {
        this.options = options;
        this.dataDir = dataDir;
        this.stateFile = dataDir.resolve("state.json");
        this.pictures = pictures;
        this.dispatcher = dispatcher;
        this.clock = clock;
        this.ranking = ranking;
        this.fetcher = fetcher;
        this.s = s;
        this.seed = seed;
    }

    void onCatchUp(CatchUp c) {
        catchUp = c;
    }

    synchronized long now() {
        return Math.floorDiv(clock.nowMillis() + clockOffsetMillis, 1000L);
    }

    long latency() {
        return options.latencyMs;
    }

    // ------------------------------------------------------------------ the worker's frame

    void soon(long delayMs, Work work) {
        dispatcher.post(delayMs, () -> runNow(work));
    }

    void runNow(Work work) {
        Outbox out = new Outbox();
        synchronized (this) {
            catchUp.run(out, now());
            work.run(out);
        }
        for (Object[] item : out.items) {
            Object[] args = new Object[item.length - 1];
            System.arraycopy(item, 1, args, 0, args.length);
            dispatcher.deliver((String) item[0], args);
        }
        saveNow();
    }

    void requestSave() {
        synchronized (this) {
            dirty = true;
            if (saveQueued) return;
            saveQueued = true;
        }
        dispatcher.post(0, this::saveNow);
    }

    void saveNow() {
        String json;
        synchronized (this) {
            saveQueued = false;
            if (!dirty) return;
            dirty = false;
            s.lastSimMillis = clock.nowMillis() + clockOffsetMillis;
            json = s.toJson();
        }
        try {
            ServiceState.write(stateFile, json);
        } catch (IOException e) {
            LOG.warning("the platform state cannot be saved to " + stateFile + ": " + e.getMessage());
            synchronized (this) {
                dirty = true;
            }
        }
    }

    // ------------------------------------------------------------------ who the player is

    int uid() {
        return s.loggedIn ? s.accountUid : s.guestUid;
    }

    String nickname() {
        return s.loggedIn ? s.accountNickname : "Guest" + String.format("%04d", s.guestUid % 10000);
    }

    String avatarUrl() {
        return pictures.url(s.loggedIn ? "me_account.png" : "me_guest.png");
    }

    /** A push reaches the game only while the player has pushes on; under the lock. */
    void push(Outbox out, String type, String data) {
        if (s.pushOn) out.send("QBEventReceivePush", type, data);
    }
}
