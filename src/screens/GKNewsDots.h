#pragma once
// The news dots of the ranking and mail buttons that the pause and result layers show: a dot in
// each button's top-right corner, shown (and the button shaken) when the player's brief says
// there is something new there.
#include <string>

namespace floe {
class MenuItem;
}  // namespace floe
struct FreshUserBrief;

// Adds the hidden dot `frame` named "Dot" to `button`; a missing picture is logged under `owner`
// and the button shows no news.
void addNewsDot(floe::MenuItem* button, const std::string& frame, const char* owner);

// Shows each button's dot exactly when the brief has news for it, and shakes the buttons that have.
void showNewsDots(floe::MenuItem* rankButton, floe::MenuItem* mailButton, const FreshUserBrief& brief);
