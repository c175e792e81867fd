/*
 * Chains two platform requests: the caller's request first and, only if that succeeds, the
 * submission of the score, whose success closes the screen. Each answer takes off the wait overlay
 * that was put up for its request. The callbacks carry the screen as a bare pointer beside a weak
 * reference, and the reference must be tested before the pointer is used.
 */
#include "social/GKChallengeUpload.h"

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Node.h"
#include "screens/GKPopWindows.h"
#include "screens/GKToast.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace challenge_upload {
namespace {

void onScoreSubmitted(floe::Node* screen, const Texts& texts, bool ok) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  helper->deleteWaitLayerNode(screen);
  if (!ok) {
    floe::log("%s", texts.uploadFailed);
    return;
  }
  floe::log("%s", texts.uploaded);
  helper->pushEvent(Event_FreshMailData, nullptr);
  // The screen may be destroyed here, so nothing below may use it; `texts` belongs to the callback
  // and remains valid for the toast.
  screen->removeFromParent();
  toast::show(texts.sentNotice);
}

void onRequestAnswered(floe::Node* screen, const floe::WeakRef<floe::Node>& alive, int waitZ,
                       const Texts& texts, bool ok) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  helper->deleteWaitLayerNode(screen);
  if (!ok) {
    floe::log("%s", texts.requestFailed);
    return;
  }
  helper->addWaitLayerNode(screen, waitZ);
  // The score is read now, after the first answer, and not when the request was started.
  GKIosAndroid::GetInstance()->QBAsyncSubmitScore(
      GKGlobal::GetInstance()->getCurrentScore(), [screen, alive, texts](bool submitted, const SubmitScoreInfo&, int) {
        if (alive.expired()) {
          floe::log("%s: the score upload was answered after the challenge screen closed", texts.owner);
          return;
        }
        onScoreSubmitted(screen, texts, submitted);
      });
}

}  // namespace

bool coinsCoverStake(floe::Node* screen, int stake, int popZ) {
  // An exact match is enough: 100 coins cover a stake of 100.
  if (GKIosAndroid::GetInstance()->QBGetCurrentCredit() >= stake) return true;
  GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Uiopen.mp3", false);
  if (GKPopWindows* window = GKPopWindows::create(WINDOWS_COIN_LECK)) screen->addChild(window, popZ);
  return false;
}

void sendWithScore(floe::Node* screen, int waitZ, const Texts& texts, const Request& request) {
  const floe::WeakRef<floe::Node> alive(screen);
  GKGameHelper::GetInstance()->addWaitLayerNode(screen, waitZ);
  // `texts` is captured by value, but that copies only its pointers, so the strings themselves
  // must outlive both answers, as literals do.
  request([screen, alive, waitZ, texts](bool ok) {
    if (alive.expired()) {
      floe::log("%s: the %s was answered after the challenge screen closed", texts.owner, texts.request);
      return;
    }
    onRequestAnswered(screen, alive, waitZ, texts, ok);
  });
}

}  // namespace challenge_upload
