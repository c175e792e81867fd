#pragma once
// Opening the challenge screen for an opponent: the player may not send the same score twice to the same
// opponent while the earlier challenge runs.
#include <functional>
#include <string>
#include <vector>
struct ChallengeRecordInfo;
namespace floe { class Node; }

// True when `records` hold a running challenge (remainingTime > 0) of the player (challenger) against
// `targetUid` carrying `score`.
bool hasRunningChallengeWith(const std::vector<ChallengeRecordInfo>& records, int targetUid, int score);

struct ChallengeGateOptions {
  int lockedWindowZ = 10;                // pop-up window of type 12 (WINDOWS_CHALLENGE_LOCKED)
  int vsLayerZ = 10;
  const char* vsLayerName = "VSLayer";   // nullptr: no name
  int vsLayerTag = -1;                   // -1: no tag
  int waitZ = 100;
  // Run on a successful record answer before anything is added (e.g. the scenes close their social layers).
  std::function<void()> beforeOpen;
  // Run when the record answer arrives, whatever it says (while `owner` still exists).
  std::function<void()> onAnswer;
};

// Wait overlay on `owner`, QBAsyncGetChallengeRecordList; on the answer the overlay goes; failure: nothing else
// (logged); success: locked window or GKVSLayer::create(uid, nickname, avatarUrl) added to `owner`. An answer after
// `owner` is destroyed changes nothing.
void openChallengeScreen(floe::Node* owner, int uid, const std::string& nickname, const std::string& avatarUrl,
                         const ChallengeGateOptions& options = {});

// The challenge screen opened from a scene: on a successful record answer the scene's ranking ("RankingLayer")
// and mail ("ChallengeBoxLayer") layers close, then the locked window or the unnamed challenge screen is added
// to `scene` at `z`; the wait overlay stands at `waitZ`.
void openChallengeScreenOverScene(floe::Node* scene, int uid, const std::string& nickname,
                                  const std::string& avatarUrl, int z, int waitZ);

// The player the host's player search found ("Event_CloseLBSByChallenge" names his uid): his
// details are asked for, then the challenge screen opens over `scene` as above. An answer after
// the scene is destroyed changes nothing. Another such notice while one is being opened, or while
// the scene shows a challenge screen, is ignored (logged): screens never stack.
void openChallengeForFoundPlayer(floe::Node* scene, int uid, int z, int waitZ);
