#pragma once
// A push message from the host ("Event_ReceivePush"), as the main menu and the game scene take it.
namespace floe {
class EventCustom;
}  // namespace floe

// Reads the event's payload: "top" (while the ranking is open) clears the remembered challenge id,
// "challenge" remembers its "challengeId"; both answer true, and the caller then opens a new main
// menu, which shows the ranking or the challenge. A local push ("tag"), a closed ranking, or a
// payload of any other shape answers false (logged).
bool takePushMessage(floe::EventCustom* event);
