#pragma once
// What the tests of the social lists (the ranking, the challenge mail) share on top of the screen
// fixture: answering the host's picture downloads, pictures on disk to stand for downloaded
// avatars, letting the lists' animations run, and the two scenes that open the lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ScreenFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/base/Color.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/render/Image.h"
#include "game/GKGameScene.h"
#include "shell/GKGameHelper.h"
#include "shell/GKMainScene.h"

namespace social_test {

class SocialFixture : public screen_test::ScreenFixture {
 protected:
  // How one picture request is answered: success, and the path handed back.
  using PictureAnswer = std::function<std::pair<bool, std::string>(const std::string& address)>;

  // Answers every picture request (QBAsyncLoadURLImage) not answered yet, as `how` says for its
  // address, then runs a frame. resetPictureRequests() makes the next call start from the first one.
  void answerPictureRequests(const PictureAnswer& how) {
    const auto calls = shell_test::host().calls("QBAsyncLoadURLImage");
    for (size_t i = picturesAnswered_; i < calls.size(); ++i) {
      const std::string& address = calls[i].args.at(1);
      const std::pair<bool, std::string> answer = how(address);
      GKAndroidCpp::toIns()->QBAsyncLoadURLImageCallback(std::stoi(calls[i].args.at(0)), answer.first, answer.second,
                                                         address);
    }
    picturesAnswered_ = calls.size();
    frame();
  }
  void resetPictureRequests() { picturesAnswered_ = 0; }

  // A 40 x 40 picture of one colour, saved in the test's folder, to stand for a downloaded avatar.
  std::string picture(const floe::Color4B& colour) {
    std::vector<uint8_t> px(40 * 40 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = colour.r;
      px[i + 1] = colour.g;
      px[i + 2] = colour.b;
      px[i + 3] = 255;
    }
    floe::Image image;
    EXPECT_TRUE(image.initWithRawData(px.data(), 40, 40));
    const std::string path = dir_ / ("avatar" + std::to_string(pictures_++) + ".png");
    EXPECT_TRUE(image.saveToFile(path));
    return path;
  }

  // Goes to a new game scene and runs a frame; its game layer, or null when there is none.
  static GKGameScene* runGameScene() {
    GKGameHelper::GetInstance()->goToNextScene(GKGameScene::createScene());
    frame();
    GKGameScene* game = nullptr;
    for (floe::Node* n : floe::Director::getInstance()->getRunningScene()->getChildren())
      game = game ? game : dynamic_cast<GKGameScene*>(n);
    return game;
  }
  // The main menu of a new main menu scene that is not run, or null when there is none.
  static GKMainScene* makeMainMenu() {
    floe::Scene* scene = GKMainScene::createScene();
    GKMainScene* menu = nullptr;
    if (scene)
      for (floe::Node* n : scene->getChildren()) menu = menu ? menu : dynamic_cast<GKMainScene*>(n);
    return menu;
  }

  // Runs frames at 60 a second for `seconds`.
  static void advance(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) frame();
  }

 private:
  size_t picturesAnswered_ = 0;
  int pictures_ = 0;
};

}  // namespace social_test
