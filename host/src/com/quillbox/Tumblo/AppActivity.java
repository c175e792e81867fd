package com.quillbox.Tumblo;

import com.quillbox.Tumblo.sim.CallLog;
import com.quillbox.Tumblo.sim.Dispatcher;
import com.quillbox.Tumblo.sim.HostOptions;
import com.quillbox.Tumblo.sim.PlatformService;
import floe.Engine;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;
import java.util.logging.Logger;

/**
 * The desktop stand-in for the game's Android activity. The game's library finds it through
 * {@link #getIntance()} and calls the host methods below on it, from the engine's main thread;
 * each call is written to the call log and handed to the simulated platform, whose answers and
 * notifications come back through the native callbacks at the end of this class, from the
 * platform's worker thread (in a headless run on the virtual clock: from the engine's thread,
 * before the frame in which they are due).
 */
public class AppActivity {
    private static final Logger LOG = Logger.getLogger("tumblo.host");
    private static volatile AppActivity instance;

    private final HostOptions options;
    private final CallLog calls;
    private final PlatformService service;

    protected AppActivity(HostOptions options) {
        this.options = options;
        Path log = options.dataDir.toAbsolutePath().resolve("calls.log");
        keepPrevious(log);
        this.calls = new CallLog(log);
        this.service = new PlatformService(options, this::deliver);
    }

    /** Makes the running activity (replacing an earlier one, which is shut down). */
    public static synchronized AppActivity create(HostOptions options) {
        AppActivity old = instance;
        if (old != null) old.shutdown();
        AppActivity a = new AppActivity(options);
        instance = a;
        return a;
    }

    /** The running activity, for the game's library. */
    public static Object getIntance() {
        return instance;
    }

    /** The game's library: the given path, else the "tumblo.library" property, else "tumblo" on the library path. */
    public static void loadNativeLibrary(String path) {
        String p = path != null ? path : System.getProperty("tumblo.library");
        if (p != null && !p.isEmpty()) System.load(Path.of(p).toAbsolutePath().toString());
        else System.loadLibrary("tumblo");
    }

    /** Every host method call of the running activity so far, in the call log's line form. */
    public static List<String> callLog() {
        AppActivity a = instance;
        return a == null ? List.of() : a.calls.entries();
    }

    /**
     * Waits until every platform answer already due has been handed to the game (true), or the
     * time is up (false). With latency 0 that is every answer to the requests made so far, so a
     * deterministic run can call it before each frame.
     */
    public static boolean awaitIdle(int timeoutMs) {
        AppActivity a = instance;
        if (a == null) return true;
        try {
            return a.service.dispatcher().awaitIdle(timeoutMs);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }

    public PlatformService service() {
        return service;
    }

    public HostOptions options() {
        return options;
    }

    /**
     * Starts the simulation's clock work (opponents, incoming challenges, the control file). A
     * headless run on the virtual clock hands the engine's clock to the platform: its answers
     * leave when that clock reaches them, before the frame that hears them.
     */
    public void start() {
        Dispatcher d = service.dispatcher();
        if (d.isVirtual()) Engine.setVirtualClockListener(d::advanceTo);
        service.startTicking();
    }

    public void shutdown() {
        if (service.dispatcher().isVirtual()) Engine.setVirtualClockListener(null);
        service.shutdown();
        calls.close();
    }

    private static void keepPrevious(Path log) {
        try {
            if (Files.exists(log)) {
                Files.move(log, log.resolveSibling("calls.previous.log"), StandardCopyOption.REPLACE_EXISTING);
            }
        } catch (IOException e) {
            LOG.warning("the previous call log " + log + " cannot be kept: " + e.getMessage());
        }
    }

    private void log(String name, Object... args) {
        calls.add(name, args);
    }

    // ------------------------------------------------------------------ host methods: platform

    public String QBVersionSting() {
        log("QBVersionSting");
        return service.versionString();
    }

    public void QBOnGameLoaded() {
        log("QBOnGameLoaded");
    }

    public void QBShowUserCenter() {
        log("QBShowUserCenter");
        service.showUserCenter();
    }

    public void QBHideUserCenter() {
        log("QBHideUserCenter");
        service.hideUserCenter();
    }

    public boolean QBIsGuestLoggin() {
        log("QBIsGuestLoggin");
        return service.isGuest();
    }

    public boolean QBIsAccountLoggin() {
        log("QBIsAccountLoggin");
        return service.isAccount();
    }

    public void QBLogout() {
        log("QBLogout");
        service.logOut();
    }

    public void QBShowLoginLayer() {
        log("QBShowLoginLayer");
        service.showLogin();
    }

    public void QBHideLoginLayer() {
        log("QBHideLoginLayer");
        service.hideLogin();
    }

    public void QBShowRegisterLayer() {
        log("QBShowRegisterLayer");
        service.showLogin();
    }

    public void QBHideRegisterLayer() {
        log("QBHideRegisterLayer");
        service.hideLogin();
    }

    public void QBShowRankList() {
        log("QBShowRankList");
        service.platformScreen("ranking list");
    }

    public void QBHideRankList() {
        log("QBHideRankList");
    }

    public void QBShowChallengeBox() {
        log("QBShowChallengeBox");
        service.platformScreen("challenge box");
    }

    public void QBHideChallengeBox() {
        log("QBHideChallengeBox");
    }

    public String QBGetMyUserDetailInfo() {
        log("QBGetMyUserDetailInfo");
        return service.userDetail();
    }

    public void QBAsyncOtherUserInfo(int id, int uid) {
        log("QBAsyncOtherUserInfo", id, uid);
        service.otherUserInfo(id, uid);
    }

    public int QBGetCurrentCredit() {
        log("QBGetCurrentCredit");
        return service.currentCredit();
    }

    public void QBAsyncConsumeCredit(int id, int amount, String reason) {
        log("QBAsyncConsumeCredit", id, amount, reason);
        service.consumeCredit(id, amount, reason);
    }

    public void QBAsyncSetUserKV(int id, String key, String value) {
        log("QBAsyncSetUserKV", id, key, value);
        service.setUserKV(id, key, value);
    }

    public void QBAsyncGetUserKV(int id, String key) {
        log("QBAsyncGetUserKV", id, key);
        service.getUserKV(id, key);
    }

    public void QBAsyncIsUsedFreeRevive(int id) {
        log("QBAsyncIsUsedFreeRevive", id);
        service.isUsedFreeRevive(id);
    }

    public void QBAsyncMarkFreeReviveUsed(int id) {
        log("QBAsyncMarkFreeReviveUsed", id);
        service.markFreeReviveUsed(id);
    }

    public void QBAsyncRefreshUserBrief(int id) {
        log("QBAsyncRefreshUserBrief", id);
        service.refreshUserBrief(id);
    }

    public boolean QBIsRankingOpened() {
        log("QBIsRankingOpened");
        return service.isRankingOpened();
    }

    public void QBAsyncRankList(int id) {
        log("QBAsyncRankList", id);
        service.rankList(id);
    }

    public boolean QBHasUnclaimeRankingReward() {
        log("QBHasUnclaimeRankingReward");
        return service.hasUnclaimedRankingReward();
    }

    public void QBAsyncDrawRankReward(int id) {
        log("QBAsyncDrawRankReward", id);
        service.drawRankReward(id);
    }

    public void QBAsyncGetRankingAward(int id, int rank) {
        log("QBAsyncGetRankingAward", id, rank);
        service.rankingAward(id, rank);
    }

    public void QBAsyncGetRankingBetterAward(int id, int rank) {
        log("QBAsyncGetRankingBetterAward", id, rank);
        service.rankingBetterAward(id, rank);
    }

    public void QBAsyncTakeAwardsAndGetRankingList(int id) {
        log("QBAsyncTakeAwardsAndGetRankingList", id);
        service.takeAwardsAndGetRankingList(id);
    }

    public void QBAsyncGetChallengeRecordList(int id) {
        log("QBAsyncGetChallengeRecordList", id);
        service.challengeRecordList(id);
    }

    public void QBAsyncIntiveChallenge(int id, int target, String manifesto, int stake) {
        log("QBAsyncIntiveChallenge", id, target, manifesto, stake);
        service.inviteChallenge(id, target, manifesto, stake);
    }

    public void QBAsyncAcceptChallenge(int id, int challengeId) {
        log("QBAsyncAcceptChallenge", id, challengeId);
        service.acceptChallenge(id, challengeId);
    }

    public void QBAsyncSubmitScore(int id, int score) {
        log("QBAsyncSubmitScore", id, score);
        service.submitScore(id, score);
    }

    public int QBGetUserBattleStatus() {
        log("QBGetUserBattleStatus");
        return service.battleStatus();
    }

    public void QBAsyncGetChallengeRecord(int id, int challengeId) {
        log("QBAsyncGetChallengeRecord", id, challengeId);
        service.challengeRecord(id, challengeId);
    }

    public void QBAsyncGetRecommendedTargets(int id) {
        log("QBAsyncGetRecommendedTargets", id);
        service.recommendedTargets(id);
    }

    public void QBShowLBSLayer(int mode) {
        log("QBShowLBSLayer", mode);
        service.showLbs(mode);
    }

    public void QBHideLBSLayer() {
        log("QBHideLBSLayer");
        service.hideLbs();
    }

    public void QBShareToSocial(int id, String a, String b, String c) {
        log("QBShareToSocial", id, a, b, c);
        service.shareToSocial(id, a, b, c);
    }

    public void QBShareToOneSocial(int id, String a, String b, String c, String d) {
        log("QBShareToOneSocial", id, a, b, c, d);
        service.shareToOneSocial(id, a, b, c, d);
    }

    public void QBSharePicture(int id, String channel, String path) {
        log("QBSharePicture", id, channel, path);
        service.sharePicture(id, channel, path);
    }

    public boolean QBIsSocialAppInstall(String app) {
        log("QBIsSocialAppInstall", app);
        return service.isSocialAppInstalled(app);
    }

    public String QBGetAppURL() {
        log("QBGetAppURL");
        return service.appUrl();
    }

    public boolean QBIsDevicePushOpened() {
        log("QBIsDevicePushOpened");
        return service.isPushOn();
    }

    public void QBSetDevicePushOnOff(boolean on) {
        log("QBSetDevicePushOnOff", on);
        service.setPushOn(on);
    }

    public void QBCleanAllPush() {
        log("QBCleanAllPush");
        service.cleanAllPush();
    }

    public void QBDelayPush(String a, String b, String c) {
        log("QBDelayPush", a, b, c);
        service.delayPush(a, b, c);
    }

    public void QBRepeatedPush(String key, String text, int n, int day, boolean flag, String time) {
        log("QBRepeatedPush", key, text, n, day, flag, time);
        service.repeatedPush(key, text, n, day, flag, time);
    }

    public void QBCancelPush(String key) {
        log("QBCancelPush", key);
        service.cancelPush(key);
    }

    public void QBAsyncGetRecommendGameList(int id, int count) {
        log("QBAsyncGetRecommendGameList", id, count);
        service.recommendGameList(id, count);
    }

    public void QBShowRecommendGame() {
        log("QBShowRecommendGame");
        service.platformScreen("recommended games");
    }

    public void QBAsyncGetAD(int id, String slot) {
        log("QBAsyncGetAD", id, slot);
        service.ad(id, slot);
    }

    public void QBShowAD(String what) {
        log("QBShowAD", what);
        service.platformScreen("ad " + what);
    }

    public void QBTriggerBattleStart() {
        log("QBTriggerBattleStart");
        service.scoreChanged(0, 0);
    }

    public void QBTriggerScoreChange(int total, int added) {
        log("QBTriggerScoreChange", total, added);
        service.scoreChanged(total, added);
    }

    public String QBGetDeviceID() {
        log("QBGetDeviceID");
        return service.deviceId();
    }

    public String QBGetLanguage() {
        log("QBGetLanguage");
        return service.language();
    }

    public void QBAsyncGetRemoteTime(int id) {
        log("QBAsyncGetRemoteTime", id);
        service.remoteTime(id);
    }

    public int QBGetTimeZone() {
        log("QBGetTimeZone");
        return service.timeZone();
    }

    public void QBAsyncLoadURLImage(int id, String address) {
        log("QBAsyncLoadURLImage", id, address);
        service.loadUrlImage(id, address);
    }

    public void QBGotoGame(int gameId) {
        log("QBGotoGame", gameId);
        service.platformScreen("game " + gameId);
    }

    public String QBGetWriteFilePath() {
        log("QBGetWriteFilePath");
        return service.writeFilePath();
    }

    public void EvaluationGame() {
        log("EvaluationGame");
        service.platformScreen("rate the game");
    }

    public void showMsgToast(String text) {
        log("showMsgToast", text);
        service.platformScreen("toast " + text);
    }

    // ------------------------------------------------------------------ host methods: ad networks

    public void ADSInitYumiBanner() {
        log("ADSInitYumiBanner");
        service.adInit(service.yumiBanner());
    }

    public void ADSShowYumiBanner() {
        log("ADSShowYumiBanner");
        service.adShow(service.yumiBanner());
    }

    public void ADSShowYumiBannerOnTop() {
        log("ADSShowYumiBannerOnTop");
        service.adShow(service.yumiBanner());
    }

    public void ADSHideYumiBanner() {
        log("ADSHideYumiBanner");
        service.adHide(service.yumiBanner());
    }

    public void ADSInitYumiInterstitial() {
        log("ADSInitYumiInterstitial");
        service.adInit(service.yumiInterstitial());
    }

    public void ADSShowYumiInterstitial() {
        log("ADSShowYumiInterstitial");
        service.adShow(service.yumiInterstitial());
    }

    public boolean ADSIsYumiInterstitialLoaded() {
        log("ADSIsYumiInterstitialLoaded");
        return service.adReady(service.yumiInterstitial());
    }

    public void ADSInitAdmobBanner() {
        log("ADSInitAdmobBanner");
        service.adInit(service.admobBanner());
    }

    public void ADSAdmobShowBanner() {
        log("ADSAdmobShowBanner");
        service.adShow(service.admobBanner());
    }

    public void admobShowBannerADOnTop() {
        log("admobShowBannerADOnTop");
        service.adShow(service.admobBanner());
    }

    public void ADSAdmobHideBanner() {
        log("ADSAdmobHideBanner");
        service.adHide(service.admobBanner());
    }

    public void ADSInitAdmobInterstitial() {
        log("ADSInitAdmobInterstitial");
        service.adInit(service.admobInterstitial());
    }

    public boolean ADSIsAdmobInterstitialReady() {
        log("ADSIsAdmobInterstitialReady");
        return service.adReady(service.admobInterstitial());
    }

    public void ADSAdmobShowInterstitial() {
        log("ADSAdmobShowInterstitial");
        service.adShow(service.admobInterstitial());
    }

    public void ADSInitVungle() {
        log("ADSInitVungle");
        service.adInit(service.vungleVideo());
    }

    public boolean ADSIsVunleVedioReady() {
        log("ADSIsVunleVedioReady");
        return service.adReady(service.vungleVideo());
    }

    public void ADSVunglePlayVedio() {
        log("ADSVunglePlayVedio");
        service.adShow(service.vungleVideo());
    }

    // ------------------------------------------------------------------ device keys

    /**
     * The device's back key, as an Android activity hears it: handed to the engine, which gives it
     * to the game on its own thread at the next frame (Escape does the same in the window).
     */
    public void onBackPressed() {
        floe.Engine.backPressed();
    }

    // ------------------------------------------------------------------ answers to the game

    private void deliver(String callback, Object[] a) {
        switch (callback) {
            case "QBAsyncOtherUserInfoCallBack": QBAsyncOtherUserInfoCallBack(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncConsumeCreditCallback": QBAsyncConsumeCreditCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncSetUserKVCallback": QBAsyncSetUserKVCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncGetUserKVCallback": QBAsyncGetUserKVCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncIsUsedFreeReviveCallback": QBAsyncIsUsedFreeReviveCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncMarkFreeReviveUsedCallback": QBAsyncMarkFreeReviveUsedCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncRefreshUserBriefCallback": QBAsyncRefreshUserBriefCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncDrawRankRewardCallback": QBAsyncDrawRankRewardCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncGetRankingAwardCallback": QBAsyncGetRankingAwardCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncTakeAwardsAndGetRankingListCallback":
                QBAsyncTakeAwardsAndGetRankingListCallback(i(a, 0), z(a, 1), s(a, 2));
                break;
            case "QBAsyncGetChallengeRecordListCallback":
                QBAsyncGetChallengeRecordListCallback(i(a, 0), z(a, 1), s(a, 2));
                break;
            case "QBAsyncIntiveChallengeCallback": QBAsyncIntiveChallengeCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncAcceptChallengeCallback": QBAsyncAcceptChallengeCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncGetChallengeRecordCallback": QBAsyncGetChallengeRecordCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncGetRecommendedTargetsCallback":
                QBAsyncGetRecommendedTargetsCallback(i(a, 0), z(a, 1), s(a, 2));
                break;
            case "QBAsyncGetRecommendGameListCallback":
                QBAsyncGetRecommendGameListCallback(i(a, 0), z(a, 1), s(a, 2));
                break;
            case "QBAsyncGetADCallback": QBAsyncGetADCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncGetRemoteTimeCallback": QBAsyncGetRemoteTimeCallback(i(a, 0), z(a, 1), s(a, 2)); break;
            case "QBAsyncRankListCallback": QBAsyncRankListCallback(i(a, 0), z(a, 1), z(a, 2), s(a, 3)); break;
            case "QBAsyncGetRankingBetterAwardCallback":
                QBAsyncGetRankingBetterAwardCallback(i(a, 0), z(a, 1), z(a, 2), s(a, 3));
                break;
            case "QBAsyncSubmitScoreCallback": QBAsyncSubmitScoreCallback(i(a, 0), z(a, 1), s(a, 2), i(a, 3)); break;
            case "QBAsyncLoadURLImageCallback": QBAsyncLoadURLImageCallback(i(a, 0), z(a, 1), s(a, 2), s(a, 3)); break;
            case "QBShareToSocialResult": QBShareToSocialResult(i(a, 0), z(a, 1)); break;
            case "QBShareToOneSocialCallback": QBShareToOneSocialCallback(i(a, 0), z(a, 1)); break;
            case "QBSharePictureCallback": QBSharePictureCallback(i(a, 0), z(a, 1)); break;
            case "QBEventLoginStateChanged": QBEventLoginStateChanged(i(a, 0)); break;
            case "QBEventCreditChanged": QBEventCreditChanged(i(a, 0)); break;
            case "QBEventCloseLBSByChallenge": QBEventCloseLBSByChallenge(i(a, 0)); break;
            case "QBEventShakeFindUser": QBEventShakeFindUser(s(a, 0)); break;
            case "QBEventDefaultPageAcceptedChallenge": QBEventDefaultPageAcceptedChallenge(s(a, 0)); break;
            case "QBEventDefaultPageInvitedChallenge": QBEventDefaultPageInvitedChallenge(s(a, 0)); break;
            case "QBEventReceivePush": QBEventReceivePush(s(a, 0), s(a, 1)); break;
            case "QBEventCloseUserCenter": QBEventCloseUserCenter(); break;
            case "QBEventAcceptMission": QBEventAcceptMission(); break;
            case "EventUserExitGame": EventUserExitGame(); break;
            case "ADSEventBack": ADSEventBack(s(a, 0)); break;
            case PlatformService.BACK_KEY: onBackPressed(); break;
            default:
                LOG.warning("no native callback named " + callback);
        }
    }

    private static int i(Object[] a, int k) {
        return (Integer) a[k];
    }

    private static boolean z(Object[] a, int k) {
        return (Boolean) a[k];
    }

    private static String s(Object[] a, int k) {
        return a[k] == null ? "" : (String) a[k];
    }

    // ------------------------------------------------------------------ native callbacks (the game's library)

    public native void QBAsyncOtherUserInfoCallBack(int id, boolean ok, String text);

    public native void QBAsyncConsumeCreditCallback(int id, boolean ok, String text);

    public native void QBAsyncSetUserKVCallback(int id, boolean ok, String text);

    public native void QBAsyncGetUserKVCallback(int id, boolean ok, String text);

    public native void QBAsyncIsUsedFreeReviveCallback(int id, boolean ok, String text);

    public native void QBAsyncMarkFreeReviveUsedCallback(int id, boolean ok, String text);

    public native void QBAsyncRefreshUserBriefCallback(int id, boolean ok, String text);

    public native void QBAsyncDrawRankRewardCallback(int id, boolean ok, String text);

    public native void QBAsyncGetRankingAwardCallback(int id, boolean ok, String text);

    public native void QBAsyncTakeAwardsAndGetRankingListCallback(int id, boolean ok, String text);

    public native void QBAsyncGetChallengeRecordListCallback(int id, boolean ok, String text);

    public native void QBAsyncIntiveChallengeCallback(int id, boolean ok, String text);

    public native void QBAsyncAcceptChallengeCallback(int id, boolean ok, String text);

    public native void QBAsyncGetChallengeRecordCallback(int id, boolean ok, String text);

    public native void QBAsyncGetRecommendedTargetsCallback(int id, boolean ok, String text);

    public native void QBAsyncGetRecommendGameListCallback(int id, boolean ok, String text);

    public native void QBAsyncGetADCallback(int id, boolean ok, String text);

    public native void QBAsyncGetRemoteTimeCallback(int id, boolean ok, String text);

    public native void QBAsyncRankListCallback(int id, boolean ok, boolean opened, String text);

    public native void QBAsyncGetRankingBetterAwardCallback(int id, boolean ok, boolean hasBetter, String text);

    public native void QBAsyncSubmitScoreCallback(int id, boolean ok, String text, int rank);

    public native void QBAsyncLoadURLImageCallback(int id, boolean ok, String localPath, String sourceUrl);

    public native void QBShareToSocialResult(int id, boolean ok);

    public native void QBShareToOneSocialCallback(int id, boolean ok);

    public native void QBSharePictureCallback(int id, boolean ok);

    public native void QBEventLoginStateChanged(int state);

    public native void QBEventCreditChanged(int credit);

    public native void QBEventCloseLBSByChallenge(int uid);

    public native void QBEventShakeFindUser(String user);

    public native void QBEventDefaultPageAcceptedChallenge(String text);

    public native void QBEventDefaultPageInvitedChallenge(String text);

    public native void QBEventReceivePush(String type, String data);

    public native void QBEventCloseUserCenter();

    public native void QBEventAcceptMission();

    public native void EventUserExitGame();

    public native void ADSEventBack(String event);
}
