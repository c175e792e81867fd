package com.quillbox.Tumblo.sim;

import java.util.logging.Logger;

/** One section of the simulated platform: the shared core's state and helpers under short names. */
abstract class ServiceSection {
    protected static final Logger LOG = Logger.getLogger("tumblo.host");

    protected final ServiceCore core;
    protected final HostOptions options;
    protected final ServiceState s;
    protected final long seed;
    protected final Pictures pictures;
    protected final Ranking ranking;
    protected final Dispatcher dispatcher;

    ServiceSection(ServiceCore core) {
        this.core = core;
        this.options = core.options;
        this.s = core.s;
        this.seed = core.seed;
        this.pictures = core.pictures;
        this.ranking = core.ranking;
        this.dispatcher = core.dispatcher;
    }

    protected long now() {
        return core.now();
    }

    protected long latency() {
        return core.latency();
    }

    protected void soon(long delayMs, ServiceCore.Work work) {
        core.soon(delayMs, work);
    }

    protected void requestSave() {
        core.requestSave();
    }

    protected void push(Outbox out, String type, String data) {
        core.push(out, type, data);
    }

    protected int uid() {
        return core.uid();
    }

    protected String nickname() {
        return core.nickname();
    }

    protected String avatarUrl() {
        return core.avatarUrl();
    }
}
