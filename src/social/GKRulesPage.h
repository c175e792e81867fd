#pragma once
// What the two rules pages (ranking rules, challenge rules) share: a panel with a titled top bar
// and a close button, numbered badges, rule texts that stay inside the panel, and numbers set
// into the gaps that the rule sentences leave for them.
#include <string>

#include "floe/base/Geometry.h"

namespace floe {
class Label;
class Node;
class Scale9Sprite;
}  // namespace floe

namespace rules_page {

// Name of the close button in the page's menu, for callers and tests that press it.
constexpr const char* kClose = "Close";

struct PanelLayout {
  floe::Size size;
  float heightFactor;      // the panel's centre at (screen right / 2, screen top x heightFactor)
  const char* titleCn;
  const char* titleEn;
  float barHeightTrim;     // pixels the bar is lower than its picture
  floe::Vec2 closePosition;
  const char* owner;       // class name for log lines
};

// Adds the panel "BG" with its top bar, title and close button to `page`; the button plays the
// button sound and removes `page`. Never null: without the picture an empty panel stands in.
floe::Scale9Sprite* addPanel(floe::Node* page, const PanelLayout& layout);

// The badge "Rule_NumBase.png" with `number` at its centre, on `panel` at `position`.
void addBadge(floe::Node* panel, int number, const floe::Vec2& position, const char* owner);

// A rule text in the language font, colour of the rules, anchored bottom-left at `position`;
// lineHeight 0 keeps the font's. Scaled down when it would run past the panel's right edge.
floe::Label* addRuleText(floe::Node* panel, const std::string& text, float fontSize,
                         const floe::Vec2& position, float lineHeight, const char* name);

// Scales `label` (anchored bottom-left) down so it ends `margin` before `right`.
void fitWidth(floe::Label* label, float right, float margin);

// Places `piece` in the middle of the first run of two or more spaces of line `line` of `rule`
// (a left-aligned label anchored bottom-left), widening that run first until the piece fits
// with a margin on each side. The piece keeps `fallback` when the line has no such gap. The
// vertical position stays `y`.
void placeInGap(floe::Label* rule, int line, floe::Node* piece, float y, const floe::Vec2& fallback);

// The right end of line `line` of `rule` (left-aligned, anchored bottom-left) in its parent's
// coordinates; the label's left edge when there is no such line.
float lineRight(const floe::Label* rule, int line);

}  // namespace rules_page
