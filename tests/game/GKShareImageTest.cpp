// Rendering a layer into the share picture file.
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "floe/core/Scene.h"
#include "floe/nodes/LayerColor.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "shell/GKGameHelper.h"
#include "support/LogCapture.h"

namespace {

class GKShareImageTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    GKGameHelper::GetInstance()->setWriteFilePath();
    // A panel away from the origin, as a share panel stands on its screen.
    panel_ = floe::LayerColor::create(floe::Color4B(200, 30, 30, 255), 200, 100);
    panel_->setPosition(300, 400);
    floe::LayerColor* badge = floe::LayerColor::create(floe::Color4B(20, 40, 220, 255), 50, 40);
    badge->setPosition(150, 60);
    panel_->addChild(badge);
    scene_ = floe::Scene::create();
    scene_->addChild(panel_);
    floe::Director::getInstance()->runWithScene(scene_);
  }
  // The path the callback gave; "" when it was not called.
  std::string save(floe::Node* node) {
    std::string written;
    bool called = false;
    GKGameHelper::GetInstance()->saveLayerAsImage(node, [&](const std::string& path) {
      written = path;
      called = true;
    });
    floe::RenderTexture::waitForPendingWrites();
    floe::Director::getInstance()->advance(1.0 / 60);  // the answer comes on the main thread
    return written;
  }
  // RGBA at (x, y) counted from the picture's bottom-left corner.
  static floe::Color4B pixel(const floe::Image& image, int x, int y) {
    const uint8_t* p = image.getData() + (size_t(image.getHeight() - 1 - y) * image.getWidth() + x) * 4;
    return floe::Color4B(p[0], p[1], p[2], p[3]);
  }

  floe::Scene* scene_ = nullptr;
  floe::LayerColor* panel_ = nullptr;
};

TEST_F(GKShareImageTest, PictureHoldsTheNodeAndItsChildrenAtItsContentSize) {
  floe_test::LogCapture log;
  const std::string path = save(panel_);
  EXPECT_EQ(path, dir_ / "ShareImage.png");
  EXPECT_TRUE(log.contains("saveLayerAsImage:" + path));

  floe::Image* image = floe::Image::create();
  ASSERT_TRUE(image->initWithImageFile(path));
  EXPECT_EQ(image->getWidth(), 200);
  EXPECT_EQ(image->getHeight(), 100);
  EXPECT_EQ(pixel(*image, 5, 5), floe::Color4B(200, 30, 30, 255));
  EXPECT_EQ(pixel(*image, 175, 80), floe::Color4B(20, 40, 220, 255));
  EXPECT_EQ(pixel(*image, 145, 80), floe::Color4B(200, 30, 30, 255));
}

TEST_F(GKShareImageTest, NothingToDrawOrNowhereToWriteNeverReportsAFile) {
  floe_test::LogCapture log;
  EXPECT_EQ(save(floe::Node::create()), "") << "a node without content size";
  EXPECT_EQ(save(nullptr), "");

  // A file stands where the folder should be.
  ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile("x", dir_ / "blocked"));
  shell_test::setWritablePath(dir_ / "blocked/");
  GKGameHelper::GetInstance()->setWriteFilePath();
  EXPECT_EQ(save(panel_), "");
  EXPECT_TRUE(log.contains("saveLayerAsImage: writing")) << "the failed write is logged";
}

}  // namespace
