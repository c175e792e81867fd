#pragma once
// Looking at a social page as drawn: where its texts end up inside its panel, and a headless
// picture of the whole screen saved for review (SOCIAL_SCREENSHOTS names a folder to keep it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "floe/core/Node.h"
#include "floe/nodes/Label.h"
#include "floe/render/Image.h"

namespace page_look {

// The box of `node` (its content, as drawn) in the coordinates of `space`.
inline floe::Rect boxIn(const floe::Node* space, const floe::Node* node) {
  const floe::Size s = node->getContentSize();
  const floe::Vec2 a = space->convertToNodeSpace(node->convertToWorldSpace(floe::Vec2(0, 0)));
  const floe::Vec2 b = space->convertToNodeSpace(node->convertToWorldSpace(floe::Vec2(s.width, s.height)));
  return floe::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Every visible label below `root`, depth first.
inline void labelsUnder(const floe::Node* root, std::vector<floe::Label*>& out) {
  for (floe::Node* child : root->getChildren()) {
    if (!child->isVisible()) continue;
    if (auto* label = dynamic_cast<floe::Label*>(child)) {
      if (!label->getString().empty()) out.push_back(label);
    }
    labelsUnder(child, out);
  }
}

// Expects every visible text under `panel` to lie inside it, `margin` from its edges.
inline void expectTextsInside(const floe::Node* panel, float margin) {
  std::vector<floe::Label*> labels;
  labelsUnder(panel, labels);
  const floe::Size size = panel->getContentSize();
  for (floe::Label* label : labels) {
    const floe::Rect box = boxIn(panel, label);
    EXPECT_TRUE(box.getMinX() >= margin && box.getMaxX() <= size.width - margin &&
                box.getMinY() >= 0 && box.getMaxY() <= size.height)
        << "\"" << label->getString() << "\" spans x " << box.getMinX() << " to " << box.getMaxX()
        << ", y " << box.getMinY() << " to " << box.getMaxY() << " of " << size.width << " x "
        << size.height;
  }
}

inline bool overlap(const floe::Rect& a, const floe::Rect& b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

// Saves `image` under SOCIAL_SCREENSHOTS (when set) as `file`; returns whether it was written
// (true when no folder is named).
inline bool keep(const floe::Image* image, const std::string& file) {
  const char* folder = std::getenv("SOCIAL_SCREENSHOTS");
  if (!folder || !image) return true;
  return image->saveToFile(std::string(folder) + "/" + file);
}

}  // namespace page_look
