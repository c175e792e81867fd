/*
 * Holds the constants as inline constexpr arrays, so any file can include them without a duplicate
 * definition. Events are matched by their text, so the sender and the listener should both use the
 * constant: a mistyped literal would compile and reach nobody. Each event constant's text is the
 * same as its own name, which keeps the texts distinct and easy to search for.
 */
#pragma once
// The names every screen shares: texts, custom event names and the ad-network event texts.
// One definition each for the whole program.

inline constexpr char GAME_VERSION[] = "v1.1.1";
// A font name, not a file path such as those GKGameHelper::getLanguageFont returns.
inline constexpr char DEFAULT_FONT_NAME[] = "Marker Felt";

// Custom events, posted with GKGameHelper::pushEvent.
inline constexpr char Event_ResumeGame[] = "Event_ResumeGame";
// The avatar events each have their own text, so a listener for one kind of picture is not called
// when another arrives.
inline constexpr char Event_LoadAvatar[] = "Event_LoadAvatar";
inline constexpr char Event_LoadChannelAvatar[] = "Event_LoadChannelAvatar";
inline constexpr char Event_QBCreditChange[] = "Event_QBCreditChange";
inline constexpr char Event_CloseQBUserCenter[] = "Event_CloseQBUserCenter";
inline constexpr char Event_CloseLBSByChallenge[] = "Event_CloseLBSByChallenge";
inline constexpr char Event_LoginStateChanged[] = "Event_LoginStateChanged";
inline constexpr char Event_QBShakeFindUser[] = "Event_QBShakeFindUser";
inline constexpr char Event_QBDefaultPageAcceptedChallenge[] = "Event_QBDefaultPageAcceptedChallenge";
inline constexpr char Event_QBDefaultPageInvitedChallenge[] = "Event_QBDefaultPageInvitedChallenge";
inline constexpr char Event_QBAcceptMission[] = "Event_QBAcceptMission";
inline constexpr char Event_PushReceive[] = "Event_PushReceive";
inline constexpr char Event_UserTryExitGame[] = "Event_UserTryExitGame";
// AppDelegate posts this with null data when the game goes to the background, so a listener must
// not rely on a payload.
inline constexpr char Event_SaveGameData[] = "Event_SaveGameData";
inline constexpr char Event_ShowRankLayer[] = "Event_ShowRankLayer";
inline constexpr char Event_ShowMailLayer[] = "Event_ShowMailLayer";
inline constexpr char Event_UseRelive[] = "Event_UseRelive";
inline constexpr char Event_LoadGameAvatar[] = "Event_LoadGameAvatar";
inline constexpr char Event_OnCloseAdsLayer[] = "Event_OnCloseAdsLayer";
inline constexpr char Event_FreshIsNewMessage[] = "Event_FreshIsNewMessage";
inline constexpr char Event_LoadLookLayerAvatar[] = "Event_LoadLookLayerAvatar";
inline constexpr char Event_LoadVSAvatar[] = "Event_LoadVSAvatar";
inline constexpr char Event_RecomandUserAvatar[] = "Event_RecomandUserAvatar";
inline constexpr char Event_FreshMailData[] = "Event_FreshMailData";
inline constexpr char Event_FreshRankData[] = "Event_FreshRankData";
inline constexpr char Event_FreshGameTarget[] = "Event_FreshGameTarget";
inline constexpr char Event_LoginUnlockDash[] = "Event_LoginUnlockDash";
inline constexpr char Event_ShowQuillAds[] = "Event_ShowQuillAds";

// The ad-network event: only Event_ADSBack is posted; the others are the texts the host passes
// with it.
inline constexpr char Event_ADSBack[] = "Event_ADSBack";
// In ADS_EVENT_NAMES the banner texts take indexes 1 to 5, in the order declared here, after
// Event_ADSBack at 0. The array is read by position, so inserting or moving an entry changes the
// index of those behind it.
inline constexpr char ADS_BannerOnLoaded[] = "ADS_BannerOnLoaded";
inline constexpr char ADS_BannerOnLoadFailed[] = "ADS_BannerOnLoadFailed";
inline constexpr char ADS_BannerOnOpened[] = "ADS_BannerOnOpened";
inline constexpr char ADS_BannerOnClicked[] = "ADS_BannerOnClicked";
inline constexpr char ADS_BannerOnClosed[] = "ADS_BannerOnClosed";
// The interstitial texts take indexes 6 to 10 in the same order as the banner ones, five places
// on: "opened" is 3 for a banner and 8 here.
inline constexpr char ADS_InterstitialOnLoaded[] = "ADS_InterstitialOnLoaded";
inline constexpr char ADS_InterstitialOnLoadFailed[] = "ADS_InterstitialOnLoadFailed";
inline constexpr char ADS_InterstitialOnOpened[] = "ADS_InterstitialOnOpened";
inline constexpr char ADS_InterstitialOnClicked[] = "ADS_InterstitialOnClicked";
inline constexpr char ADS_InterstitialOnClosed[] = "ADS_InterstitialOnClosed";
// The video texts take indexes 11 to 15. Their fourth entry is "finished", where the other two
// groups have "clicked", so an offset within a group does not mean the same thing in all three.
inline constexpr char ADS_VideoOnLoaded[] = "ADS_VideoOnLoaded";
inline constexpr char ADS_VideoOnLoadFailed[] = "ADS_VideoOnLoadFailed";
inline constexpr char ADS_VideoOnOpened[] = "ADS_VideoOnOpened";
inline constexpr char ADS_VideoOnFinished[] = "ADS_VideoOnFinished";
// The last entry, at index 15. A new text must also be added to the array by hand, and putting it
// at the end keeps the existing indexes.
inline constexpr char ADS_VideoOnClosed[] = "ADS_VideoOnClosed";

// The ad-network texts in the order the ads helper indexes them.
inline constexpr const char* ADS_EVENT_NAMES[] = {
    Event_ADSBack,         ADS_BannerOnLoaded,       ADS_BannerOnLoadFailed,
    ADS_BannerOnOpened,    ADS_BannerOnClicked,      ADS_BannerOnClosed,
    ADS_InterstitialOnLoaded, ADS_InterstitialOnLoadFailed, ADS_InterstitialOnOpened,
    ADS_InterstitialOnClicked, ADS_InterstitialOnClosed, ADS_VideoOnLoaded,
    ADS_VideoOnLoadFailed, ADS_VideoOnOpened,        ADS_VideoOnFinished,
    ADS_VideoOnClosed,
};
