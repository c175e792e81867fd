package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/** Device and other plain queries: version, device id, language, time zone, folders, the live score. */
final class DeviceInfo extends ServiceSection {
    private int liveScore;

    DeviceInfo(ServiceCore core) {
        super(core);
    }

    public String versionString() {
        return PlatformService.VERSION;
    }

    public String deviceId() {
        synchronized (core) {
            return s.deviceId;
        }
    }

    public String language() {
        return options.language;
    }

    public int timeZone() {
        return ranking.utcOffsetHours(now());
    }

    public String writeFilePath() {
        Path dir = options.gameDataDir().toAbsolutePath();
        try {
            Files.createDirectories(dir);
        } catch (IOException e) {
            LOG.warning("the game's folder " + dir + " cannot be made: " + e.getMessage());
        }
        return dir.toString() + "/";
    }

    public String appUrl() {
        return "https://quillbox.example/tumblo";
    }

    public boolean isSocialAppInstalled(String app) {
        // Every share lands in the data folder's "shared" folder, whatever the app.
        return app != null && !app.isEmpty();
    }

    public void scoreChanged(int total, int added) {
        synchronized (core) {
            liveScore = total;
        }
    }

    public int liveScore() {
        synchronized (core) {
            return liveScore;
        }
    }

    /** The platform's own screens do not exist on the desktop; they are reported on the console. */
    public void platformScreen(String what) {
        LOG.info("platform screen: " + what);
    }
}
