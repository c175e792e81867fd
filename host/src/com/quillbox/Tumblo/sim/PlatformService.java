package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.ZoneId;
import java.util.List;
import java.util.logging.Logger;

/**
 * The simulated QB platform behind the desktop host: accounts, coins, the weekly ranking with its
 * awards, challenges with wagers, simulated players, ads, pictures, sharing and push scheduling.
 *
 * <p>Requests take the game's request id and return at once; their answers leave from the
 * dispatcher after the latency, computed when they leave (as a server would): from its worker
 * thread on the wall clock, or from the engine's thread on its virtual clock in headless runs
 * ({@link HostOptions#onVirtualClock}). Queries
 * answer at once from the current state. All state is guarded by one monitor (the shared
 * {@link ServiceCore}); the worker also moves the simulation on (opponents answering, challenges
 * running out, challenges arriving, the weekly settlement) once a second and before every answer.
 *
 * <p>This class is the host's one entry: each section lives in its own class ({@link Account},
 * {@link PlayerData}, {@link Leaderboard}, {@link Challenges}, {@link Directory},
 * {@link PlayerSearch}, {@link Sharing}, {@link PushSchedule}, {@link AdNetworks},
 * {@link ControlFile}, {@link DeviceInfo}) and the methods below hand the calls on.
 */
public final class PlatformService {
    public static final int GAME_ID = 1024;
    public static final String VERSION = "1.0.0-desktop";
    private static final Logger LOG = Logger.getLogger("tumblo.host");
    /** What the control file's "back" hands to the activity: its back key, not a native callback. */
    public static final String BACK_KEY = "onBackPressed";

    private final ServiceCore core;
    private final Dispatcher dispatcher;
    private final ImageFetcher fetcher;
    private final DeviceInfo device;
    private final Account account;
    private final PlayerData playerData;
    private final Leaderboard leaderboard;
    private final Challenges challenges;
    private final Directory directory;
    private final PlayerSearch playerSearch;
    private final Sharing sharing;
    private final PushSchedule pushes;
    private final AdNetworks ads;
    private final ControlFile controlFile;

    public PlatformService(HostOptions options, Deliverer sink) {
        this(options, sink, null);
    }

    /** With a clock of the caller's (tests); null: real time, sped up by the options' factor. */
    public PlatformService(HostOptions options, Deliverer sink, SimClock clock) {
        Path dataDir = options.dataDir.toAbsolutePath();
        Pictures pictures = new Pictures(dataDir.resolve("pictures"));
        boolean virtual = options.onVirtualClock();
        this.fetcher = new ImageFetcher(dataDir.resolve("cache"), virtual);
        Dispatcher d = virtual ? Dispatcher.onVirtualClock(sink, options.dropAnswers)
                : Dispatcher.threaded(sink, options.dropAnswers);
        this.dispatcher = d;
        ZoneId zone = options.zone != null ? ZoneId.of(options.zone) : ZoneId.systemDefault();
        Ranking ranking = new Ranking(zone);
        try {
            Files.createDirectories(dataDir);
        } catch (IOException e) {
            LOG.warning("the data folder " + dataDir + " cannot be made: " + e.getMessage());
        }
        ServiceState s = ServiceState.load(dataDir.resolve("state.json"), options.startCoins, options.seed);
        long seed = options.seed != null ? options.seed : s.seed;
        if (clock == null) {
            long base = options.startTimeSeconds != null ? options.startTimeSeconds * 1000L
                    : Math.max(System.currentTimeMillis(), s.lastSimMillis);
            // On the virtual clock the platform's time moves with the engine's, not the machine's.
            clock = virtual ? new SimClock.Scaled(base, options.timeScale, () -> d.virtualMillis() * 1_000_000L)
                    : new SimClock.Scaled(base, options.timeScale);
        }
        core = new ServiceCore(options, dataDir, pictures, dispatcher, clock, ranking, fetcher, s, seed);
        device = new DeviceInfo(core);
        leaderboard = new Leaderboard(core);
        challenges = new Challenges(core, leaderboard);
        account = new Account(core, challenges);
        playerData = new PlayerData(core, leaderboard, challenges);
        directory = new Directory(core);
        playerSearch = new PlayerSearch(core, challenges);
        sharing = new Sharing(core);
        pushes = new PushSchedule(core);
        ads = new AdNetworks(core);
        controlFile = new ControlFile(core, account, challenges);
        core.onCatchUp(challenges::catchUp);
        pictures.ensure();
        synchronized (core) {
            long now = core.now();
            if (s.lastIncomingSlot < 0) s.lastIncomingSlot = Math.floorDiv(now, Challenges.INCOMING_SLOT_SECONDS);
            leaderboard.maybeOpenRanking(now);
            if (s.loggedIn) challenges.seedChallengeHistory(now);
            core.dirty = true;
        }
        core.saveNow();
    }

    /** Moves the simulation on once a second and answers the control file. */
    public void startTicking() {
        dispatcher.every(1000, this::tickOnWorker);
    }

    public Dispatcher dispatcher() {
        return dispatcher;
    }

    public Path dataDir() {
        return core.dataDir;
    }

    /** Stops the worker and writes the state. */
    public void shutdown() {
        dispatcher.shutdown();
        fetcher.shutdown();
        synchronized (core) {
            core.dirty = true;
        }
        core.saveNow();
    }

    /** Moves the simulation to now, on the worker; for tests that drive a manual clock. */
    public void tick() {
        dispatcher.post(0, this::tickOnWorker);
    }

    private void tickOnWorker() {
        core.runNow(out -> {});
        controlFile.readControlFile();
    }

    // ------------------------------------------------------------------ device and misc queries

    public String versionString() {
        return device.versionString();
    }

    public String deviceId() {
        return device.deviceId();
    }

    public String language() {
        return device.language();
    }

    public int timeZone() {
        return device.timeZone();
    }

    public String writeFilePath() {
        return device.writeFilePath();
    }

    public String appUrl() {
        return device.appUrl();
    }

    public boolean isSocialAppInstalled(String app) {
        return device.isSocialAppInstalled(app);
    }

    public void scoreChanged(int total, int added) {
        device.scoreChanged(total, added);
    }

    public int liveScore() {
        return device.liveScore();
    }

    public void platformScreen(String what) {
        device.platformScreen(what);
    }

    // ------------------------------------------------------------------ account

    public boolean isGuest() {
        return account.isGuest();
    }

    public boolean isAccount() {
        return account.isAccount();
    }

    public int currentCredit() {
        return account.currentCredit();
    }

    public String userDetail() {
        return account.userDetail();
    }

    public void showLogin() {
        account.showLogin();
    }

    public void hideLogin() {
        account.hideLogin();
    }

    public void showUserCenter() {
        account.showUserCenter();
    }

    public void hideUserCenter() {
        account.hideUserCenter();
    }

    public void logOut() {
        account.logOut();
    }

    // ------------------------------------------------------------------ coins and user data

    public void consumeCredit(int id, int amount, String reason) {
        playerData.consumeCredit(id, amount, reason);
    }

    public void setUserKV(int id, String key, String value) {
        playerData.setUserKV(id, key, value);
    }

    public void getUserKV(int id, String key) {
        playerData.getUserKV(id, key);
    }

    public void isUsedFreeRevive(int id) {
        playerData.isUsedFreeRevive(id);
    }

    public void markFreeReviveUsed(int id) {
        playerData.markFreeReviveUsed(id);
    }

    public void refreshUserBrief(int id) {
        playerData.refreshUserBrief(id);
    }

    // ------------------------------------------------------------------ ranking

    public boolean isRankingOpened() {
        return leaderboard.isRankingOpened();
    }

    public boolean hasUnclaimedRankingReward() {
        return leaderboard.hasUnclaimedRankingReward();
    }

    public void rankList(int id) {
        leaderboard.rankList(id);
    }

    public void drawRankReward(int id) {
        leaderboard.drawRankReward(id);
    }

    public void rankingAward(int id, int rank) {
        leaderboard.rankingAward(id, rank);
    }

    public void rankingBetterAward(int id, int rank) {
        leaderboard.rankingBetterAward(id, rank);
    }

    public void takeAwardsAndGetRankingList(int id) {
        leaderboard.takeAwardsAndGetRankingList(id);
    }

    // ------------------------------------------------------------------ challenges

    public void inviteChallenge(int id, int target, String manifesto, int stake) {
        challenges.inviteChallenge(id, target, manifesto, stake);
    }

    public void acceptChallenge(int id, int challengeId) {
        challenges.acceptChallenge(id, challengeId);
    }

    public void submitScore(int id, int score) {
        challenges.submitScore(id, score);
    }

    public void challengeRecordList(int id) {
        challenges.challengeRecordList(id);
    }

    public void challengeRecord(int id, int challengeId) {
        challenges.challengeRecord(id, challengeId);
    }

    public void recommendedTargets(int id) {
        challenges.recommendedTargets(id);
    }

    public int battleStatus() {
        return challenges.battleStatus();
    }

    // ------------------------------------------------------------------ other users, time, games, ads

    public void otherUserInfo(int id, int uid) {
        directory.otherUserInfo(id, uid);
    }

    public void remoteTime(int id) {
        directory.remoteTime(id);
    }

    public void recommendGameList(int id, int count) {
        directory.recommendGameList(id, count);
    }

    public void ad(int id, String slot) {
        directory.ad(id, slot);
    }

    public void loadUrlImage(int id, String address) {
        directory.loadUrlImage(id, address);
    }

    // ------------------------------------------------------------------ player search

    public void showLbs(int mode) {
        playerSearch.showLbs(mode);
    }

    public void hideLbs() {
        playerSearch.hideLbs();
    }

    // ------------------------------------------------------------------ sharing

    public void shareToSocial(int id, String a, String b, String c) {
        sharing.shareToSocial(id, a, b, c);
    }

    public void shareToOneSocial(int id, String a, String b, String c, String d) {
        sharing.shareToOneSocial(id, a, b, c, d);
    }

    public void sharePicture(int id, String channel, String path) {
        sharing.sharePicture(id, channel, path);
    }

    // ------------------------------------------------------------------ push scheduling

    public boolean isPushOn() {
        return pushes.isPushOn();
    }

    public void setPushOn(boolean on) {
        pushes.setPushOn(on);
    }

    public void cleanAllPush() {
        pushes.cleanAllPush();
    }

    public void delayPush(String a, String b, String c) {
        pushes.delayPush(a, b, c);
    }

    public void repeatedPush(String key, String text, int n, int day, boolean flag, String time) {
        pushes.repeatedPush(key, text, n, day, flag, time);
    }

    public void cancelPush(String key) {
        pushes.cancelPush(key);
    }

    public List<String> scheduledPushes() {
        return pushes.scheduledPushes();
    }

    // ------------------------------------------------------------------ ad networks

    public AdNetwork yumiBanner() {
        return ads.yumiBanner();
    }

    public AdNetwork yumiInterstitial() {
        return ads.yumiInterstitial();
    }

    public AdNetwork admobBanner() {
        return ads.admobBanner();
    }

    public AdNetwork admobInterstitial() {
        return ads.admobInterstitial();
    }

    public AdNetwork vungleVideo() {
        return ads.vungleVideo();
    }

    public void adInit(AdNetwork n) {
        ads.adInit(n);
    }

    public boolean adReady(AdNetwork n) {
        return ads.adReady(n);
    }

    public void adShow(AdNetwork n) {
        ads.adShow(n);
    }

    public void adHide(AdNetwork n) {
        ads.adHide(n);
    }

    // ------------------------------------------------------------------ control file

    public boolean control(String command) {
        return controlFile.control(command);
    }
}
