#pragma once
// What the two screens that put the player's score into a challenge share: the stake must be covered by the
// player's coins, then the challenge request (sending an invitation or accepting one) and after it the
// player's current score go to the platform, each under the wait overlay. Once the score is in, the mail is
// reloaded and the screen closes.
#include <functional>

namespace floe { class Node; }

namespace challenge_upload {

// True when the player's coins cover `stake`; otherwise the coin-shortage window opens on `screen` at `popZ`
// (with the opening sound) and false.
bool coinsCoverStake(floe::Node* screen, int stake, int popZ);

// The lines a screen logs. The three outcome texts are the system's messages and are logged as they are.
struct Texts {
  const char* owner;          // the screen's class name, for answers that come after it closed
  const char* request;        // what the request is called in those lines ("invitation", "acceptance")
  const char* requestFailed;
  const char* uploadFailed;
  const char* uploaded;
  const char* sentNotice;  // key of the notice (toast) telling the player it went out
};

// Starts the challenge request; it calls `done(ok)` once, when the platform answers.
using Request = std::function<void(std::function<void(bool ok)> done)>;

// The wait overlay on `screen` at `waitZ`, then `request`. On its answer the overlay goes; a
// failure is logged and leaves the screen open for another try; success submits the current score
// under the overlay again. On that answer the overlay goes; a failure is logged and the screen
// stays; success is logged, Event_FreshMailData is posted and `screen` leaves its parent. An answer
// after `screen` is destroyed changes nothing (logged).
void sendWithScore(floe::Node* screen, int waitZ, const Texts& texts, const Request& request);

}  // namespace challenge_upload
