/*
 * Supplies the building blocks of a rules page: a titled panel with a close button, numbered
 * badges, rule texts and numbers set into sentences. A page calls addPanel first, because the rule
 * texts take their limit from the panel's width. addRuleText and placeInGap both shrink an
 * overlong label through fitWidth. Widths are measured on unscaled text, so placeInGap and
 * lineRight multiply them by the label's scale to reach the parent's coordinates. A missing
 * picture is logged and the rest is still built.
 */
#include "social/GKRulesPage.h"

#include <vector>

#include "audio/GKSoundHelper.h"
#include "floe/base/Log.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "shell/GKGameHelper.h"

namespace rules_page {

namespace {

const floe::Color4B kRuleColour(98, 105, 134, 255);
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
// Room kept between a rule text and the panel's right edge.
constexpr float kRightMargin = 18.f;
// Room on each side of a number set into a sentence.
constexpr float kGapMargin = 6.f;

// Builds a throwaway label in the same font and size and reads its width. The result ignores the
// scale of `like`, so callers multiply it in themselves.
float textWidth(const floe::Label* like, const std::string& s) {
  if (s.empty()) return 0.f;
  return floe::Label::createWithTTF(s, like->getFontFilePath(), like->getFontSize())
      ->getContentSize()
      .width;
}

// The first run of two or more spaces in `text`: [begin, end).
bool findGap(const std::string& text, size_t* begin, size_t* end) {
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] != ' ') {
      ++pos;
      continue;
    }
    size_t stop = pos;
    while (stop < text.size() && text[stop] == ' ') ++stop;
    if (stop - pos >= 2) {
      *begin = pos;
      *end = stop;
      return true;
    }
    // A single space is ordinary word spacing and is passed over: in "Top 3  wins" the space at 3
    // is skipped and the run [5, 7) is returned.
    pos = stop;
  }
  return false;
}

}  // namespace

floe::Scale9Sprite* addPanel(floe::Node* page, const PanelLayout& layout) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = helper->isChineseLanguage();
  floe::Scale9Sprite* panel = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_BGBase.png");
  if (!panel) {
    floe::log("%s: no picture \"Ranking_BGBase.png\"; the page is drawn without its panel",
              layout.owner);
    panel = floe::Scale9Sprite::create();
  }
  panel->setContentSize(layout.size);
  panel->setPosition(helper->getScreenRight() * 0.5f, helper->getDesignTop() * layout.heightFactor);
  page->addChild(panel, 0, "BG");

  const float width = layout.size.width;
  const float height = layout.size.height;
  // Stays 0 when the bar picture is missing, which puts the title on the panel's top edge.
  float barHeight = 0.f;
  if (floe::Scale9Sprite* bar = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_TopBar.png")) {
    barHeight = bar->getContentSize().height - layout.barHeightTrim;
    bar->setContentSize(floe::Size(width, barHeight));
    bar->setAnchorPoint(floe::Vec2(0.5f, 1.f));
    bar->setPosition(width * 0.5f, height);
    panel->addChild(bar, 1, "TopBar");
  } else {
    floe::log("%s: no picture \"Ranking_TopBar.png\"", layout.owner);
  }
  floe::Label* title = floe::Label::createWithTTF(zh ? layout.titleCn : layout.titleEn,
                                                  helper->getLanguageFont(), zh ? 34.f : 42.f);
  title->setPosition(width * 0.5f, height - barHeight * 0.5f - (zh ? 2.f : 0.f));
  panel->addChild(title, 2, "Title");

  floe::Menu* menu = floe::Menu::create();
  menu->setPosition(0, 0);
  panel->addChild(menu, 3, "Menu");
  // The callback removes the page as its last step, since that can free the page together with the
  // button being pressed.
  floe::MenuItemImage* close = floe::MenuItemImage::createWithSpriteFrameName(
      "GameScene_BtnClose.png", "GameScene_BtnClose.png", [page](floe::Ref*) {
        GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Btn.mp3", false);
        page->removeFromParent();
      });
  if (close) {
    close->setName(kClose);
    close->setPosition(layout.closePosition);
    menu->addChild(close);
  } else {
    floe::log("%s: no picture \"GameScene_BtnClose.png\"; the page has no close button",
              layout.owner);
  }
  return panel;
}

void addBadge(floe::Node* panel, int number, const floe::Vec2& position, const char* owner) {
  floe::Sprite* badge = floe::Sprite::createWithSpriteFrameName("Rule_NumBase.png");
  if (!badge) {
    floe::log("%s: no picture \"Rule_NumBase.png\"; rule %d shows its number alone", owner, number);
  }
  floe::Label* digit = floe::Label::createWithTTF(std::to_string(number), kNumberFont, 25);
  if (badge) {
    badge->setPosition(position);
    panel->addChild(badge, 1);
    const floe::Size s = badge->getContentSize();
    digit->setPosition(s.width * 0.5f, s.height * 0.5f);
    badge->addChild(digit);
  } else {
    // Without a badge the number goes straight onto the panel, so it takes the panel position and
    // the rule colour.
    digit->setPosition(position);
    digit->setTextColor(kRuleColour);
    panel->addChild(digit, 1);
  }
}

// Starts from the unscaled width, so a repeated call replaces the earlier scale instead of
// compounding it. With right 562, margin 18 and x 44 there is room for 500: a label 625 wide gets
// scale 0.8, one 400 wide gets 1. When no room is left the scale is 1, as zero or a negative value
// would hide or mirror the text.
void fitWidth(floe::Label* label, float right, float margin) {
  const float room = right - margin - label->getPositionX();
  const float width = label->getContentSize().width;
  label->setScale(width > room && room > 0.f ? room / width : 1.f);
}

floe::Label* addRuleText(floe::Node* panel, const std::string& text, float fontSize,
                         const floe::Vec2& position, float lineHeight, const char* name) {
  floe::Label* rule =
      floe::Label::createWithTTF(text, GKGameHelper::GetInstance()->getLanguageFont(), fontSize);
  rule->setTextColor(kRuleColour);
  rule->setAnchorPoint(floe::Vec2::ANCHOR_BOTTOM_LEFT);
  if (lineHeight > 0.f) rule->setLineHeight(lineHeight);
  rule->setPosition(position);
  if (name) rule->setName(name);
  panel->addChild(rule, 1);
  // fitWidth reads the label's x, so the position has to be set before this call.
  fitWidth(rule, panel->getContentSize().width, kRightMargin);
  return rule;
}

void placeInGap(floe::Label* rule, int line, floe::Node* piece, float y,
                const floe::Vec2& fallback) {
  // Set first, so that the early returns below leave the piece at the fallback.
  piece->setPosition(fallback);
  if (line < 0 || size_t(line) >= rule->getLines().size()) return;
  std::vector<std::string> lines = rule->getLines();
  std::string& text = lines[size_t(line)];
  size_t begin = 0, end = 0;
  if (!findGap(text, &begin, &end)) return;
  // The gaps are runs of spaces sized for other fonts; a font with narrow spaces would let the
  // number cover the words beside it.
  const float needed = piece->getContentSize().width * piece->getScaleX() + 2 * kGapMargin;
  // Without a parent there is no edge to respect, and the huge value keeps fitWidth from shrinking
  // the label.
  const float right = rule->getParent() ? rule->getParent()->getContentSize().width : 1e9f;
  // An added space can make fitWidth shrink the label and the gap with it, so the loop is capped.
  // A piece 40 wide needs 52: with spaces 5 wide at scale 1, a run of two grows to eleven (55).
  for (int added = 0; added < 40; ++added) {
    if (textWidth(rule, text.substr(begin, end - begin)) * rule->getScaleX() >= needed) break;
    text.insert(end, " ");
    ++end;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    rule->setString(joined);
    fitWidth(rule, right, kRightMargin);
  }
  // The gap's middle is the average of the widths up to its start and up to its end. With 100 and
  // 160, scale 0.8 and the rule at x 40, the piece lands at 40 + 130 * 0.8 = 144.
  const float before = textWidth(rule, text.substr(0, begin));
  const float through = textWidth(rule, text.substr(0, end));
  piece->setPosition(rule->getPositionX() + (before + through) * 0.5f * rule->getScaleX(), y);
}

// The line is measured alone because the label's own width covers its longest line.
float lineRight(const floe::Label* rule, int line) {
  if (line < 0 || size_t(line) >= rule->getLines().size()) return rule->getPositionX();
  return rule->getPositionX() + textWidth(rule, rule->getLines()[size_t(line)]) * rule->getScaleX();
}

}  // namespace rules_page
