package com.quillbox.Tumblo.sim;

/** The third-party ad networks: banners, interstitials and a video, each loading and showing. */
final class AdNetworks extends ServiceSection {
    private final AdNetwork yumiBanner = new AdNetwork("yumi banner", AdNetwork.Kind.BANNER);
    private final AdNetwork yumiInterstitial = new AdNetwork("yumi interstitial", AdNetwork.Kind.INTERSTITIAL);
    private final AdNetwork admobBanner = new AdNetwork("admob banner", AdNetwork.Kind.BANNER);
    private final AdNetwork admobInterstitial = new AdNetwork("admob interstitial", AdNetwork.Kind.INTERSTITIAL);
    private final AdNetwork vungleVideo = new AdNetwork("vungle video", AdNetwork.Kind.VIDEO);

    AdNetworks(ServiceCore core) {
        super(core);
    }

    public AdNetwork yumiBanner() {
        return yumiBanner;
    }

    public AdNetwork yumiInterstitial() {
        return yumiInterstitial;
    }

    public AdNetwork admobBanner() {
        return admobBanner;
    }

    public AdNetwork admobInterstitial() {
        return admobInterstitial;
    }

    public AdNetwork vungleVideo() {
        return vungleVideo;
    }

    public void adInit(AdNetwork n) {
        soon(latency(), out -> {
            n.initialised = true;
            n.loaded = true;
            out.send("ADSEventBack", n.event("OnLoaded"));
        });
    }

    public boolean adReady(AdNetwork n) {
        synchronized (core) {
            return n.loaded;
        }
    }

    /** A banner stays until hidden; an interstitial or a video closes by itself and loads the next. */
    public void adShow(AdNetwork n) {
        soon(latency(), out -> {
            if (!n.loaded) {
                out.send("ADSEventBack", n.event("OnLoadFailed"));
                return;
            }
            if (n.kind == AdNetwork.Kind.BANNER) {
                if (n.showing) return;
                n.showing = true;
                out.send("ADSEventBack", n.event("OnOpened"));
                return;
            }
            if (n.showing) return;
            n.showing = true;
            n.loaded = false;
            out.send("ADSEventBack", n.event("OnOpened"));
            soon(options.uiDelay(), done -> {
                n.showing = false;
                if (n.kind == AdNetwork.Kind.VIDEO) done.send("ADSEventBack", n.event("OnFinished"));
                done.send("ADSEventBack", n.event("OnClosed"));
                soon(latency(), next -> {
                    n.loaded = true;
                    next.send("ADSEventBack", n.event("OnLoaded"));
                });
            });
        });
    }

    public void adHide(AdNetwork n) {
        soon(latency(), out -> {
            if (!n.showing) return;
            n.showing = false;
            out.send("ADSEventBack", n.event("OnClosed"));
        });
    }
}
