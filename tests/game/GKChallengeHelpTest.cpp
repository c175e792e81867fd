// The challenge rules page as drawn in both languages: its rules stay inside the panel, the
// share of the wagers sits where the sentence leaves room for it, and the close button works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageFixture.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "social/GKChallengeHelp.h"

namespace {

// The page is built and drawn once per language, and the boxes of its labels, brought into the
// panel's coordinates, are compared with each other. The share is a label of its own laid over
// rule 3, so its place is checked against the measured width of the words around it. Closing comes
// last because it takes the page away and lets touches through again.
class GKChallengeHelpTest : public page_look::PageFixture {};

TEST_F(GKChallengeHelpTest, RulesStayInsideAndTheShareFillsItsPlace) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    restart(language);
    GKChallengeHelp* page = GKChallengeHelp::create();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(showAndKeep(page, std::string("challenge_help_") + language + ".png"));

    floe::Node* panel = page->getPanel();
    EXPECT_EQ(panel->getContentSize(), floe::Size(562, 412));
    page_look::expectTextsInside(panel, 8);
    // No rule runs into the next one.
    std::vector<floe::Rect> rules;
    for (int i = 1; i <= 4; ++i) {
      auto* rule = panel->getChildByName<floe::Label*>("Rule" + std::to_string(i));
      ASSERT_NE(rule, nullptr) << i;
      rules.push_back(page_look::boxIn(panel, rule));
    }
    // y grows upwards and rule 1 is on top. An overlap of up to 4 units is allowed: above a rule
    // whose bottom is at 200, the next one's top may reach 204.
    for (size_t i = 1; i < rules.size(); ++i) EXPECT_LE(rules[i].getMaxY(), rules[i - 1].getMinY() + 4);
    // "90%" on the second line of rule 3, clear of its words.
    auto* share = panel->getChildByName<floe::Label*>("Share");
    auto* rule3 = panel->getChildByName<floe::Label*>("Rule3");
    ASSERT_TRUE(share && rule3);
    EXPECT_EQ(share->getString(), "90%");
    const floe::Rect box = page_look::boxIn(panel, share);
    EXPECT_LT(box.getMidY(), rules[2].getMidY()) << "on the lower line";
    EXPECT_GT(box.getMidY(), rules[2].getMinY());
    const std::string line = rule3->getLines().at(1);
    // Measures words with the font, size and horizontal scale of rule 3, so the widths can be
    // added to its x position.
    auto width = [&](const std::string& s) {
      return floe::Label::createWithTTF(s, rule3->getFontFilePath(), rule3->getFontSize())
                 ->getContentSize().width * rule3->getScaleX();
    };
    // Two spaces in a row mark the room left for the share inside the English line. The Chinese
    // line has none, and the share follows its end.
    const size_t gap = line.find("  ");
    if (std::string(language) == "zh") {
      EXPECT_EQ(gap, std::string::npos);
      EXPECT_GE(box.getMinX(), rule3->getPositionX() + width(line)) << "after the sentence";
    } else {
      ASSERT_NE(gap, std::string::npos);
      // The text up to gapEnd includes the spaces, so its width is the right edge of the room. In
      // "ab  cd" gap is 2 and gapEnd is 4.
      const size_t gapEnd = line.find_first_not_of(' ', gap);
      EXPECT_GE(box.getMinX(), rule3->getPositionX() + width(line.substr(0, gap)));
      EXPECT_LE(box.getMaxX(), rule3->getPositionX() + width(line.substr(0, gapEnd)));
    }

    EXPECT_FALSE(tapReachesScreen(floe::Vec2(30, 30)));
    auto* close = panel->getChildByName("Menu")->getChildByName<floe::MenuItem*>(GKChallengeHelp::kClose);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getPosition(), floe::Vec2(523, 370));
    expectTapCloses(close, page, "SoundFiles/Eff_Btn.mp3");
    EXPECT_TRUE(tapReachesScreen(floe::Vec2(30, 30)));
  }
}

}  // namespace
