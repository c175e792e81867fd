// A push that comes while the player types, pays or is on the platform's user center waits
// until that is over, then arrives as it would have; what was typed stays.
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKIosAndroid.h"
#include "floe/ui/EditBox.h"
#include "floe/ui/TextInput.h"
#include "shell/GKConstants.h"

namespace {

class GKPushHoldTest : public screen_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    start("en");
    listen(Event_PushReceive);
  }
  // Runs one frame after the push, so a count read right afterwards tells whether it was delivered
  // or is being held.
  static void push() {
    GKAndroidCpp::toIns()->QBEventReceivePush("challenge", "{\"challengeId\":12}");
    frame();
  }
};

TEST_F(GKPushHoldTest, APushWaitsForTheTextFieldAndTheTextStays) {
  floe::ui::EditBox* field = floe::ui::EditBox::create(floe::Size(300, 60), static_cast<floe::Scale9Sprite*>(nullptr));
  ASSERT_NE(field, nullptr);
  screen_->addChild(field);
  frame();
  // Opening the keyboard starts the edit that holds pushes back; returnKey below ends it.
  field->openKeyboard();
  floe::TextInput::getInstance()->insertText("Beat this");
  push();
  // A second push shows that held ones queue up and do not replace each other.
  push();
  EXPECT_EQ(eventCount(Event_PushReceive), 0) << "no screen change while typing";
  EXPECT_EQ(GKIosAndroid::GetInstance()->getHeldPushCount(), 2u);
  // Typing on after the pushes proves that the edit went on undisturbed: "Beat this" and "!" must
  // come out joined.
  floe::TextInput::getInstance()->insertText("!");
  floe::TextInput::getInstance()->returnKey();
  frame();
  EXPECT_EQ(eventCount(Event_PushReceive), 2) << "both, once the edit is over";
  EXPECT_EQ(field->getText(), "Beat this!");
  push();
  EXPECT_EQ(eventCount(Event_PushReceive), 3) << "nothing held any more";
}

TEST_F(GKPushHoldTest, APushWaitsForAPaymentAndForTheUserCenter) {
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  platform->QBAsyncConsumeCredit(5, "One more life", [](bool) {});
  push();
  EXPECT_EQ(eventCount(Event_PushReceive), 0);
  // Answers the very request made above, by its id. Until then the payment counts as running and
  // the push stays held.
  GKAndroidCpp::toIns()->QBAsyncConsumeCreditCallback(
      shell_test::host().lastRequestId("QBAsyncConsumeCredit"), true, "");
  // Delivery may take up to two frames after the answer.
  frame();
  frame();
  EXPECT_EQ(eventCount(Event_PushReceive), 1);

  platform->QBShowUserCenter();
  push();
  frame();
  // Still 1 from the payment part, as the count is never reset; closing the user center brings it
  // to 2.
  EXPECT_EQ(eventCount(Event_PushReceive), 1);
  GKAndroidCpp::toIns()->QBEventCloseUserCenter();
  frame();
  frame();
  EXPECT_EQ(eventCount(Event_PushReceive), 2);
}

}  // namespace
