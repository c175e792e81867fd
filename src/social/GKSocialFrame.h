#pragma once
// The frame the ranking list and the challenge mail share: the panel "BG" ("Ranking_BGBase.png", 562 x 735,
// centred across the screen at height 588), its top bar "TopBar" with the title "Title" (in the language's
// font) and the menu "Menu" holding the close button "Close" and the help button "Help" on the bar.
#include <functional>
#include <string>

namespace floe {
class Menu;
class Node;
class Scale9Sprite;
}  // namespace floe

namespace social_frame {

inline constexpr float kPanelWidth = 562.f;
inline constexpr float kPanelHeight = 735.f;
inline constexpr float kPanelY = 588.f;  // the panel's centre

struct Frame {
  floe::Scale9Sprite* panel = nullptr;  // never null: an empty panel stands in for a missing picture
  floe::Menu* menu = nullptr;
};

// Builds the frame on `layer`. Close plays the button sound and removes `layer`; help plays it and runs
// `onHelp`. A missing picture is logged naming `owner`; a button without its picture is left out.
Frame addFrame(floe::Node* layer, const std::string& title, const char* owner, std::function<void()> onHelp);

}  // namespace social_frame
