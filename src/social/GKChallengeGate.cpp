/*
 * Opens the challenge screen for an opponent after up to two asynchronous questions: the found
 * player's details, when only a uid is known, and then the challenge records, which decide between
 * the locked window and the screen itself. Each request carries a shared OwnerWatch instead of a
 * bare node, and its answer checks the watch before touching the node. The found-player path also
 * keeps a list of running flows, entered before the first request and left on failure or when the
 * records arrive.
 */
#include "social/GKChallengeGate.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "bridge/GKChallengeRecords.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKUserRecords.h"
#include "floe/base/Log.h"
#include "floe/core/Node.h"
#include "screens/GKPopWindows.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "social/GKVSLayer.h"

namespace {

// Tells a pending record answer whether the node that asked still exists. Any node may own a
// request, so the watch follows the engine's destruction notices rather than a member of the owner.
struct OwnerWatch {
  // A bare address that keeps nothing alive: use it only while gone is false, since a later node
  // may get the same address.
  floe::Node* node = nullptr;
  bool gone = false;
};

// Holds the watches weakly: the pending callbacks and the flow list own them, and an entry without
// owners is swept out at a later node destruction.
class OwnerWatches {
 public:
  static OwnerWatches& instance() {
    // Never destroyed: nodes may still be destroyed while the process winds down.
    static OwnerWatches* watches = new OwnerWatches();
    return *watches;
  }
  std::shared_ptr<OwnerWatch> watch(floe::Node* node) {
    if (_observer < 0) _observer = floe::Node::addDestructionObserver([this](floe::Node* n) { onDestroyed(n); });
    auto watch = std::make_shared<OwnerWatch>();
    watch->node = node;
    _watches.push_back(watch);
    return watch;
  }

 private:
  void onDestroyed(floe::Node* node) {
    if (_watches.empty()) return;
    // A node may have several watches, for example one from the found-player flow and one from the
    // record request, so the sweep does not stop at the first match.
    _watches.erase(std::remove_if(_watches.begin(), _watches.end(),
                                  [node](const std::weak_ptr<OwnerWatch>& weak) {
                                    const std::shared_ptr<OwnerWatch> w = weak.lock();
                                    if (!w) return true;
                                    if (w->node != node) return false;
                                    w->gone = true;
                                    return true;
                                  }),
                   _watches.end());
  }

  std::vector<std::weak_ptr<OwnerWatch>> _watches;
  int _observer = -1;
};

// The overlay goes and onAnswer runs before the result is looked at, so a failed answer also ends
// the wait and the found-player flow. beforeOpen comes after the failure check: on failure the
// scene's social layers stay open.
void onRecords(floe::Node* owner, int uid, const std::string& nickname, const std::string& avatarUrl,
               const ChallengeGateOptions& options, bool ok, const std::vector<ChallengeRecordInfo>& records) {
  GKGameHelper::GetInstance()->deleteWaitLayerNode(owner);
  if (options.onAnswer) options.onAnswer();
  if (!ok) {
    floe::log("GKChallengeGate: the challenge records could not be read; no challenge screen for %d", uid);
    return;
  }
  if (options.beforeOpen) options.beforeOpen();
  if (hasRunningChallengeWith(records, uid, GKGlobal::GetInstance()->getCurrentScore())) {
    if (GKPopWindows* window = GKPopWindows::create(WINDOWS_CHALLENGE_LOCKED))
      owner->addChild(window, options.lockedWindowZ);
    return;
  }
  GKVSLayer* layer = GKVSLayer::create(uid, nickname, avatarUrl);
  if (!layer) {
    floe::log("GKChallengeGate: the challenge screen for %d cannot be made", uid);
    return;
  }
  if (options.vsLayerTag != -1) layer->setTag(options.vsLayerTag);
  if (options.vsLayerName) layer->setName(options.vsLayerName);
  owner->addChild(layer, options.vsLayerZ);
}

// The scenes on which a found player's challenge screen is being opened (his details or the
// records still awaited); a destroyed scene's entry is stale and counts for nothing.
std::vector<std::shared_ptr<OwnerWatch>>& foundPlayerFlows() {
  static auto* flows = new std::vector<std::shared_ptr<OwnerWatch>>();
  return *flows;
}

// Gone entries are removed before the comparison, because a new scene could have the address of a
// destroyed one and would then be taken for busy.
bool foundPlayerFlowRunning(const floe::Node* scene) {
  auto& flows = foundPlayerFlows();
  flows.erase(std::remove_if(flows.begin(), flows.end(), [](const auto& w) { return w->gone; }),
              flows.end());
  return std::any_of(flows.begin(), flows.end(),
                     [scene](const auto& w) { return w->node == scene; });
}

void endFoundPlayerFlow(const std::shared_ptr<OwnerWatch>& watch) {
  auto& flows = foundPlayerFlows();
  flows.erase(std::remove(flows.begin(), flows.end(), watch), flows.end());
}

// The challenge screen over a scene: unnamed at `z`, the scene's social layers closed first.
ChallengeGateOptions overSceneOptions(floe::Node* scene, int z, int waitZ) {
  ChallengeGateOptions options;
  options.lockedWindowZ = z;
  options.vsLayerZ = z;
  options.vsLayerName = nullptr;
  options.waitZ = waitZ;
  // The gate only runs this while the scene still exists.
  options.beforeOpen = [scene] {
    for (const char* name : {"RankingLayer", "ChallengeBoxLayer"})
      if (floe::Node* child = scene->getChildByName(name)) child->removeFromParent();
  };
  return options;
}

// Searches by type because a screen opened over a scene carries no name. Only direct children
// count.
bool showsChallengeScreen(const floe::Node* scene) {
  for (const floe::Node* child : scene->getChildren())
    if (dynamic_cast<const GKVSLayer*>(child)) return true;
  return false;
}

}  // namespace

// All four conditions must hold in one record. With targetUid 7 and score 120, a sent record for 7
// with score 120 and 60 left gives true; with 0 left, with score 121, or as a received challenge
// it gives false.
bool hasRunningChallengeWith(const std::vector<ChallengeRecordInfo>& records, int targetUid, int score) {
  return std::any_of(records.begin(), records.end(), [targetUid, score](const ChallengeRecordInfo& record) {
    return record.challenger && record.remainingTime > 0 && record.target == targetUid &&
           record.oneselfScore == score;
  });
}

// The callback copies the strings and options, so the caller's may go away before the answer.
// vsLayerName is copied as a pointer only: its text must live until then, as a string literal
// does.
void openChallengeScreen(floe::Node* owner, int uid, const std::string& nickname, const std::string& avatarUrl,
                         const ChallengeGateOptions& options) {
  if (!owner) {
    floe::log("GKChallengeGate: no screen to open the challenge for %d on", uid);
    return;
  }
  GKGameHelper::GetInstance()->addWaitLayerNode(owner, options.waitZ);
  std::shared_ptr<OwnerWatch> watch = OwnerWatches::instance().watch(owner);
  GKIosAndroid::GetInstance()->QBAsyncGetChallengeRecordList(
      [watch, uid, nickname, avatarUrl, options](bool ok, const std::vector<ChallengeRecordInfo>& records) {
        if (watch->gone) {
          floe::log("GKChallengeGate: the challenge records came after their screen had closed");
          return;
        }
        onRecords(watch->node, uid, nickname, avatarUrl, options, ok, records);
      });
}

void openChallengeScreenOverScene(floe::Node* scene, int uid, const std::string& nickname,
                                  const std::string& avatarUrl, int z, int waitZ) {
  openChallengeScreen(scene, uid, nickname, avatarUrl, overSceneOptions(scene, z, waitZ));
}

void openChallengeForFoundPlayer(floe::Node* scene, int uid, int z, int waitZ) {
  if (!scene) {
    floe::log("GKChallengeGate: no scene to challenge the found player %d from", uid);
    return;
  }
  if (foundPlayerFlowRunning(scene)) {
    floe::log("GKChallengeGate: found player %d ignored: a challenge screen is being opened", uid);
    return;
  }
  if (showsChallengeScreen(scene)) {
    floe::log("GKChallengeGate: found player %d ignored: a challenge screen is open", uid);
    return;
  }
  std::shared_ptr<OwnerWatch> watch = OwnerWatches::instance().watch(scene);
  foundPlayerFlows().push_back(watch);
  GKIosAndroid::GetInstance()->QBAsyncOtherUserInfo(uid, [watch, z, waitZ](bool ok, const OtherUserInfo& user) {
    if (watch->gone) {
      floe::log("GKChallengeGate: the found player's details came after the scene had closed");
      return;
    }
    if (!ok) {
      // Without this the scene would count as busy for as long as it exists, and later found
      // players would be ignored.
      endFoundPlayerFlow(watch);
      floe::log("GKChallengeGate: the found player's details could not be read");
      return;
    }
    ChallengeGateOptions options = overSceneOptions(watch->node, z, waitZ);
    // The flow covers both requests and ends with the record answer. If the challenge screen is
    // then added, showsChallengeScreen turns further notices away; after a locked window or a
    // failure a new notice is accepted.
    options.onAnswer = [watch] { endFoundPlayerFlow(watch); };
    openChallengeScreen(watch->node, user.uid, user.name, user.avatar, options);
  });
}
