#pragma once
// What the challenge screens share: the face-off of the player and one opponent (two bars, "VS",
// the two avatars with their frames, names and score labels), the avatar downloads that reach the
// screens as events, and the two layouts of the wager line (label, coin, amount or coin, amount,
// label). Positions are in the screens' panel coordinates.
#include <string>

#include "floe/base/Color.h"

namespace floe {
class EventCustom;
class Label;
class Node;
class Sprite;
}  // namespace floe

namespace challenge_face {

inline const floe::Color4B kText{65, 67, 87, 255};
inline const floe::Color4B kScore{126, 133, 157, 255};
inline const floe::Color3B kBarGrey{216, 218, 239};
inline const floe::Color3B kBarGold{255, 183, 27};
inline const floe::Color3B kPink{254, 89, 147};
inline constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
inline constexpr char kMyIcon[] = "MyIcon";
inline constexpr char kTargetIcon[] = "TargetIcon";
inline constexpr float kMyX = 165.f;
inline constexpr float kTargetX = 396.f;
inline constexpr float kAvatarY = 385.f;

struct Face {
  floe::Sprite* leftBar = nullptr;
  floe::Sprite* rightBar = nullptr;
  floe::Sprite* myFrame = nullptr;
  floe::Sprite* targetFrame = nullptr;
  floe::Label* myName = nullptr;       // "Global_Me"
  floe::Label* myScore = nullptr;      // empty
  floe::Label* targetName = nullptr;   // the shortened nickname
  floe::Label* targetScore = nullptr;  // empty
};

// A sprite of a sprite-frame at a position in `parent`; null (logged, naming `owner`) when the
// frame is missing.
floe::Sprite* addFrame(floe::Node* parent, const char* frame, float x, float y, int z, const char* owner,
                       const char* name = nullptr);
// A label of the given font file and size; never null.
floe::Label* addText(floe::Node* parent, const std::string& text, const std::string& font, float size, float x,
                     float y, int z = 1, const char* name = nullptr);

// The bars (left one turned over), "VS", the default avatars "MyIcon" and "TargetIcon", the frames
// (`leftFrame` over the player's, `rightFrame` over the opponent's, both at `frameZ`), the names and
// the two score labels, all in the labels' default colour.
Face addFace(floe::Node* panel, const std::string& nickname, const char* leftFrame, const char* rightFrame,
             int frameZ, const char* owner);

// The manifesto bubble "Rank_VSDescribe.png" at (281, 219) and its pointer on the upper edge at `pointerX`.
floe::Sprite* addBubble(floe::Node* panel, float pointerX, const char* owner, floe::Sprite** pointer = nullptr);

// One downloaded avatar, as the avatar events carry it.
struct AvatarAnswer {
  bool ok = false;
  std::string path;
  std::string address;
};
// Asks for the opponent's avatar and then the player's own; each answer is posted as `eventName`
// with the value map {"Result", "Path", "sourceURL"} (failed answers only when `postFailures`).
void requestAvatars(const std::string& targetUrl, const char* eventName, bool postFailures);
// False (logged, naming `owner`) when the event carries no such map.
bool readAvatarAnswer(floe::EventCustom* event, AvatarAnswer& answer, const char* owner);
// A successful answer replaces the default avatar it belongs to: "TargetIcon" when it comes from
// `targetUrl`, else "MyIcon" when from the player's own address. The new icon takes the old one's
// place, z-order and name. Returns it, or null when nothing was replaced ("URL不对" logged).
floe::Sprite* replaceAvatar(floe::Node* panel, const AvatarAnswer& answer, const std::string& targetUrl);

// Wager lines centred near x 275 of the panel: label, coin, amount (the coin at `coinScale`) or
// coin, amount, label. Y: label 148 / 149, coin 151 / 150, amount 151 / 148 (Chinese / otherwise).
void layOutLabelCoinAmount(floe::Label* label, floe::Sprite* coin, floe::Label* amount, float coinScale);
void layOutCoinAmountLabel(floe::Label* label, floe::Sprite* coin, floe::Label* amount, float coinScale);

}  // namespace challenge_face
