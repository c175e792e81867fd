package com.quillbox.Tumblo.sim;

/** One simulated ad unit (a banner, an interstitial or a video of one network). */
public final class AdNetwork {
    enum Kind {
        BANNER("ADS_Banner"), INTERSTITIAL("ADS_Interstitial"), VIDEO("ADS_Video");

        /** Prefix of the event names the game knows, e.g. "ADS_BannerOnLoaded". */
        final String events;

        Kind(String events) {
            this.events = events;
        }
    }

    final String name;
    final Kind kind;
    boolean initialised;
    boolean loaded;
    boolean showing;

    AdNetwork(String name, Kind kind) {
        this.name = name;
        this.kind = kind;
    }

    String event(String what) {
        return kind.events + what;
    }
}
