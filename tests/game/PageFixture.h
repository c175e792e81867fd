#pragma once
// A social page tested on its own, once per language: the world restarted with a headless 640 x 1136
// director and a light backdrop under the screen, the page shown and its picture kept for review,
// and the button that closes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PageLook.h"
#include "ScreenFixture.h"
#include "floe/nodes/LayerColor.h"
#include "support/RenderHelpers.h"

namespace page_look {

class PageFixture : public screen_test::ScreenFixture {
 protected:
  void TearDown() override {
    director_.reset();
    ScreenFixture::TearDown();
  }

  // Starts the world afresh in `language` ("zh" or "en") for drawing.
  void restart(const std::string& language) {
    TearDown();
    SetUp();
    director_ = std::make_unique<floe_test::HeadlessDirector>(640, 1136);
    start(language);
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
  }

  // Shows `page` at z 10, runs a frame, draws the screen and keeps the picture as `file`.
  void showAndKeep(floe::Node* page, const std::string& file) {
    ASSERT_NE(page, nullptr);
    screen_->addChild(page, 10);
    frame();
    const floe::Image* image = director_->draw();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(keep(image, file));
  }

  // Taps `button`, which is to take `page` off the screen playing only `sound`.
  void expectTapCloses(const floe::Node* button, floe::Node* page, const std::string& sound) {
    takeSounds();
    page->retain();
    tap(button);
    EXPECT_EQ(page->getParent(), nullptr);
    page->release();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{sound});
  }

 private:
  std::unique_ptr<floe_test::HeadlessDirector> director_;
};

}  // namespace page_look
