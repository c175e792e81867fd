/*
 * Declares the calls that go from the game to the Android host. Queries with a return type answer
 * at once, while a call that takes an id returns nothing and has its outcome reported later
 * through a native method in JniEntryPoints.cpp, which gets an id and a success flag. Ad calls
 * take no id.
 */
#pragma once
// One free function per host-activity method. The shared library defines them with JNI
// (bridge/jni/); unit tests link a scripted host in their place. Called on the main thread.
// Queries answer false, 0 or "" when the host or the method cannot be reached.
#include <string>

// Platform service
std::string JniQBVersionSting();
void JniQBOnGameLoaded();
void JniQBShowUserCenter();
void JniQBHideUserCenter();
bool JniQBIsGuestLoggin();
bool JniQBIsAccountLoggin();
void JniQBLogOut();
void JniQBShowLoginLayer();
void JniQBHideLoginLayer();
void JniQBShowRegisterLayer();
void JniQBHideRegisterLayer();
void JniQBShowRankList();
void JniQBHideRankList();
void JniQBShowChallengeBox();
void JniQBHideChallengeBox();
// Answers at once with text, unlike the profile of another player below, which comes back through
// a callback.
std::string JniQBGetMyUserDetailInfo();
void JniQBAsyncOtherUserInfo(int id, int uid);
int JniQBGetCurrentCredit();
void JniQBAsyncConsumeCredit(int id, int amount, const std::string& reason);
void JniQBAsyncSetUserKV(int id, const std::string& key, const std::string& value);
void JniQBAsyncGetUserKV(int id, const std::string& key);
void JniQBAsyncIsUsedFreeRevive(int id);
void JniQBAsyncMarkFreeReviveUsed(int id);
void JniQBAsyncRefreshUserBrief(int id);
bool JniQBIsRankingOpened();
// The callback for this call has a second flag between the success flag and the text, as has the
// one for the better award.
void JniQBAsyncRankList(int id);
bool JniQBHasUnclaimeRankingReward();
void JniQBAsyncDrawRankReward(int id);
// Spelled with QB twice, like the next one; the callbacks that take the answers have a single QB,
// so a search for one name misses the other.
void JniQBQBAsyncGetRankingAward(int id, int rank);
void JniQBQBAsyncGetRankingBetterAward(int id, int rank);
void JniQBAsyncTakeAwardsAndGetRankingList(int id);
void JniQBAsyncGetChallengeRecordList(int id);
void JniQBAsyncIntiveChallenge(int id, int targetUid, const std::string& manifesto, int stake);
void JniQBAsyncAcceptChallenge(int id, int challengeId);
// The callback brings one more integer after the text.
void JniQBAsyncSubmitScore(int id, int score);
int JniQBGetUserBattleStatus();
void JniQBAsyncGetChallengeRecord(int id, int challengeId);
void JniQBAsyncGetRecommendedTargets(int id);
void JniQBShowLBSLayer(int mode);
void JniQBHideLBSLayer();
// The three share calls are answered with an id and a flag only, without text.
void JniQBShareToSocial(int id, const std::string& a, const std::string& b, const std::string& c);
void JniQBShareToOneSocial(int id, const std::string& a, const std::string& b,
                           const std::string& c, const std::string& d);
void JniQBSharePicture(int id, const std::string& channel, const std::string& picturePath);
bool JniQBIsSocialAppInstall(const std::string& app);
std::string JniQBGetAppURL();
bool JniQBIsDevicePushOpened();
void JniQBSetDevicePushOnOff(bool on);
void JniQBCleanAllPush();
void JniQBDelayPush(const std::string& a, const std::string& b, const std::string& c);
void JniQBRepeatedPush(const std::string& key, const std::string& text, int value, int day,
                       bool flag, const std::string& time);
void JniQBCancelPush(const std::string& key);
void JniQBAsyncGetRecommendGameList(int id, int value);
void JniQBShowRecommendGame();
void JniQBAsyncGetAD(int id, const std::string& slot);
void JniQBShowAD(const std::string& text);
void JniQBTriggerBattleStart();
void JniQBTriggerScoreChange(int totalScore, int pointsAdded);
std::string JniQBGetDeviceID();
std::string JniQBGetLanguage();
void JniQBAsyncGetRemoteTime(int id);
int JniQBGetTimeZone();
// The callback hands over two strings, a path and then an address, rather than one text.
void JniQBAsyncLoadURLImage(int id, const std::string& address);
void JniQBGotoGame(int gameId);
std::string JniQBGetWriteFilePath();
void JniEvaluationGame();
void JniShowTipMessage(const std::string& text);

// Ad networks
void JniBannerInit();
// Showing an ad returns no result here; ad events arrive as text through ADSEventBack, which
// passes them to GKADSHelper.
void JniBannerShow();
void JniBannerShowOnTop();
void JniBannerHide();
void JniInterstitialInit();
void JniInterstitialShow();
bool JniInterstitialEnable();
void JniinitAdmobBanner();
void JniadmobShowBannerAD();
void JniadmobShowBannerADOnTop();
void JniadmobHideBannerAD();
void JniinitAdmobInterstitial();
bool JniisAdmobInterstitialReady();
void JniadmobShowInterstitial();
void JniInitVungleVideo();
bool JniIsVungleVideoReady();
void JniVunglePlayVideo();
