// The edit box as the player uses it: tapped to edit, typed into through the text-input hub,
// limited to a number of characters (not bytes), telling its delegate what happened in order,
// and showing its placeholder whenever it is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "floe/base/Log.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/ui/EditBox.h"
#include "floe/ui/TextInput.h"

using namespace floe;
using floe::ui::EditBox;
using floe::ui::EditBoxDelegate;

namespace {

// Copies the whole string n times, so a multi-byte character is never split; n of zero or less
// gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Flattens all callbacks into one list, so a test can compare their order across kinds, not just
// their number.
class Recorder : public EditBoxDelegate {
 public:
  void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
  void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
  void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction a) override {
    calls.push_back(a == EditBoxEndAction::RETURN ? "end:return" : "end:other");
  }
  void editBoxTextChanged(EditBox*, const std::string& text) override {
    calls.push_back("changed:" + text);
  }
  void editBoxReturn(EditBox*) override { calls.push_back("return"); }
  std::vector<std::string> calls;
};

class EditBoxTest : public testing_support::WidgetScene {
 protected:
  void SetUp() override {
    WidgetScene::SetUp();
    box = EditBox::create(Size(368.f, 56.f), Scale9Sprite::create());
    ASSERT_NE(box, nullptr);
    box->setPosition(320.f, 600.f);  // 136..504 × 572..628
    box->setFontSize(24.f);
    box->setFontColor(Color3B(65, 67, 87));
    box->setMaxLength(15);
    box->setPlaceHolder("Say something");
    box->setPlaceholderFontSize(24.f);
    box->setPlaceholderFontColor(Color3B(145, 148, 178));
    box->setInputMode(EditBox::InputMode::SINGLE_LINE);
    box->setReturnType(EditBox::KeyboardReturnType::DEFAULT);
    box->setDelegate(&recorder);
    scene->addChild(box);
    // Counts how often the platform is asked to start and to stop text input.
    TextInput::getInstance()->setPlatformHandler([this](const Rect&) { ++starts; },
                                                 [this] { ++stops; });
  }

  // Goes through the shared input hub and not the box, so text arrives only while the box is
  // editing.
  void type(const std::string& s) { TextInput::getInstance()->insertText(s); }

  const Vec2 onBox{320.f, 600.f};
  EditBox* box = nullptr;
  Recorder recorder;
  int starts = 0, stops = 0;
};

TEST_F(EditBoxTest, MaximumLengthCountsCharactersAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    std::string expected;
  };
  // Three bytes in UTF-8, so the 15 allowed characters take 45 bytes; a limit counted in bytes
  // would stop after five.
  const std::string han = "挑";
  // In the second case 10 characters leave room for 5 of the 8. In the third, four are in place
  // and 11 of the 20 fit.
  const std::vector<Case> cases = {
      {"15 Chinese characters, then a 16th", std::vector<std::string>(16, han), repeat(han, 15)},
      {"a chunk that does not fit", {repeat(han, 10), repeat("字", 8)},
       repeat(han, 10) + repeat("字", 5)},
      {"mixed scripts", {"ab", "中文", repeat("x", 20)}, "ab中文" + repeat("x", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->setText("");
    tap(onBox);
    ASSERT_TRUE(box->isEditing());
    // Drops the "begin" from the tap, leaving only reports of typing to be counted.
    recorder.calls.clear();
    for (const std::string& s : c.typed) type(s);
    EXPECT_EQ(box->getText(), c.expected);
    // A refused character changes nothing, so nothing is reported for it.
    EXPECT_EQ(recorder.calls.size(), c.typed.size() - (c.typed.size() == 16 ? 1 : 0));
    // A chunk that fits in part is reported once, with the text as cut.
    EXPECT_EQ(recorder.calls.back(), "changed:" + c.expected);
    box->closeKeyboard();
  }
}

TEST_F(EditBoxTest, TellsItsDelegateInOrder) {
  tap(onBox);
  type("a");
  type("b");
  TextInput::getInstance()->deleteBackward();
  TextInput::getInstance()->returnKey();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "changed:a", "changed:ab",
                                                      "changed:a", "end", "end:return",
                                                      "return"}));
  EXPECT_FALSE(box->isEditing());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);

  // A touch elsewhere ends editing without a return; typing then goes nowhere.
  recorder.calls.clear();
  // The text from the first session is kept, so typing "c" gives "ac".
  tap(onBox);
  type("c");
  tap(Vec2(50.f, 50.f));
  type("d");
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"begin", "changed:ac", "end", "end:other"}));
  EXPECT_EQ(box->getText(), "ac");

  // Typed line breaks act as the return key.
  recorder.calls.clear();
  tap(onBox);
  // The "e" goes in, the line break ends editing as a return, and the "f" then has nowhere to go.
  type("e\nf");
  EXPECT_EQ(box->getText(), "ace");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "changed:ace", "end",
                                                      "end:return", "return"}));
}

TEST_F(EditBoxTest, APressReleasedOutsideDoesNotStartEditing) {
  // The press starts on the box and is released at y 200, far below its lower edge at 572.
  drag(onBox, Vec2(320.f, 200.f), 3);
  EXPECT_FALSE(box->isEditing());
  box->setEnabled(false);
  tap(onBox);
  EXPECT_FALSE(box->isEditing());
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(EditBoxTest, ThePlaceholderShowsWhenTheTextIsEmpty) {
  // The flag and the visibility of both labels must agree, so exactly one label shows at a time.
  auto expectPlaceholder = [this](bool shown) {
    EXPECT_EQ(box->isPlaceholderShown(), shown);
    EXPECT_EQ(box->getPlaceholderLabel()->isVisible(), shown);
    EXPECT_EQ(box->getTextLabel()->isVisible(), !shown);
  };
  expectPlaceholder(true);
  EXPECT_EQ(box->getDisplayText(), "Say something");
  EXPECT_EQ(box->getPlaceholderLabel()->getTextColor(), Color4B(145, 148, 178, 255));

  // Editing alone does not hide the placeholder; there must be something else to display.
  tap(onBox);
  expectPlaceholder(true);
  TextInput::getInstance()->setComposition("ni");
  expectPlaceholder(false);
  EXPECT_EQ(box->getDisplayText(), "ni");
  EXPECT_EQ(box->getText(), "") << "a composition is not text yet";
  // Committed text takes the place of the composition, so "ni" disappears and is not kept in front
  // of the new character.
  type("你");
  EXPECT_EQ(box->getText(), "你");
  EXPECT_EQ(box->getComposition(), "");
  expectPlaceholder(false);
  // One step back removes the whole three-byte character, which empties the box.
  TextInput::getInstance()->deleteBackward();
  expectPlaceholder(true);

  box->setText("hello");
  expectPlaceholder(false);
  EXPECT_EQ(box->getDisplayText(), "hello");
}

TEST_F(EditBoxTest, BadTextIsCleanedNotTrusted) {
  std::vector<std::string> lines;
  setLogSink([&](const std::string& line) { lines.push_back(line); });
  tap(onBox);
  // The bytes 0xFF and 0xFE never occur in UTF-8. The literal is split because "\xfeb" would be
  // read as one longer hex escape.
  type(std::string("a\xff\xfe") + "b");
  EXPECT_EQ(box->getText(), "ab");
  EXPECT_FALSE(lines.empty());
  // Text set by code obeys the same limit as typed text: 20 characters and a line break become 15
  // characters.
  box->setText(repeat("长", 20) + "\n");
  EXPECT_EQ(box->getText(), repeat("长", 15));
  // The sink refers to the local vector, so it is removed before that goes out of scope.
  setLogSink(nullptr);
}

}  // namespace
