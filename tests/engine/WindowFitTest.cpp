// A resized window keeps the picture whole and centred at the layout's aspect, with black bars
// beside it, and a pointer lands on the node drawn under it; the same for the screen fit of a
// tall phone, where the design sits centred and colour layers reach the screen's edges.
#include <gtest/gtest.h>

#include <cmath>

#include "floe/app/WindowFit.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/nodes/LayerColor.h"
#include "floe/render/Image.h"
#include "floe/render/SdlRenderer.h"
#include "support/RenderHelpers.h"

namespace floe {
namespace {

using floe_test::pixel;

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGreen(0, 255, 0, 255);
constexpr float kDesignAspect = 640.f / 1136.f;

struct WindowCase {
  const char* what;
  int width, height;
};

const WindowCase kWindows[] = {
    {"first size", 710, 1260}, {"wide", 1600, 900},   {"narrow", 300, 1200},
    {"odd", 711, 1263},        {"square", 777, 777}, {"tall thin", 101, 1999},
};

TEST(WindowFitTest, PictureStaysWholeAndCentredAtItsAspect) {
  WindowFit fit;
  fit.setAspect(kDesignAspect);
  fit.setAspect(0.f);  // ignored
  fit.setAspect(NAN);  // ignored
  EXPECT_FLOAT_EQ(fit.getAspect(), kDesignAspect);
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.what);
    const float w = float(c.width), h = float(c.height);
    const Rect r = fit.pictureRect(w, h);
    EXPECT_NEAR(r.size.width / r.size.height, kDesignAspect, 1e-4);
    // Whole, centred, and as large as the window allows (touching two opposite sides).
    EXPECT_GE(r.origin.x, 0.f);
    EXPECT_GE(r.origin.y, 0.f);
    EXPECT_LE(r.origin.x + r.size.width, w + 1e-3f);
    EXPECT_LE(r.origin.y + r.size.height, h + 1e-3f);
    EXPECT_NEAR(r.origin.x + r.size.width / 2, w / 2, 1e-3);
    EXPECT_NEAR(r.origin.y + r.size.height / 2, h / 2, 1e-3);
    EXPECT_TRUE(std::fabs(r.size.width - w) < 1e-3f || std::fabs(r.size.height - h) < 1e-3f);
  }
  EXPECT_EQ(fit.pictureRect(0.f, 100.f), Rect::ZERO);
}

// The window loop's arrangement on an off-screen target of the window's size: the frame is the
// picture's rectangle, the renderer draws into it, pointer positions map through it.
TEST(WindowFitTest, DrawnPictureAndTouchesFollowTheSameRectangle) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.what);
    floe_test::HeadlessDirector hd(c.width, c.height, ResolutionPolicy::FIT_DESIGN);
    WindowFit fit;
    fit.setAspect(kDesignAspect);
    const Rect picture = fit.pictureRect(float(c.width), float(c.height));
    hd.renderer()->setViewport(picture);
    Director* d = Director::getInstance();
    d->setFrameSize(picture.size.width, picture.size.height);
    EXPECT_NEAR(d->getVisibleSize().width, 640.f, 0.5f);
    EXPECT_NEAR(d->getVisibleSize().height, 1136.f, 0.5f);

    Scene* scene = hd.scene();
    scene->addChild(LayerColor::create(kRed));
    // Markers in the design's corners, 64 units square.
    LayerColor* bottomLeft = LayerColor::create(kBlue, 64, 64);
    scene->addChild(bottomLeft);
    LayerColor* topRight = LayerColor::create(kGreen, 64, 64);
    topRight->setPosition(576, 1072);
    scene->addChild(topRight);
    const Image* img = hd.draw();
    ASSERT_NE(img, nullptr);

    const float x0 = picture.origin.x, y0 = picture.origin.y;
    const float x1 = x0 + picture.size.width, y1 = y0 + picture.size.height;
    const float unit = picture.size.height / 1136.f;
    const auto at = [&](float x, float y) { return pixel(img, int(x), int(y)); };
    // Bars black, the picture's middle red, the design's corners at the picture's corners.
    if (x0 >= 2.f) {
      EXPECT_EQ(at(x0 / 2, c.height / 2.f), kBlack);
    }
    if (c.width - x1 >= 2.f) {
      EXPECT_EQ(at((x1 + c.width) / 2, c.height / 2.f), kBlack);
    }
    if (y0 >= 2.f) {
      EXPECT_EQ(at(c.width / 2.f, y0 / 2), kBlack);
    }
    if (c.height - y1 >= 2.f) {
      EXPECT_EQ(at(c.width / 2.f, (y1 + c.height) / 2), kBlack);
    }
    EXPECT_EQ(at((x0 + x1) / 2, (y0 + y1) / 2), kRed);
    EXPECT_EQ(at(x0 + 32 * unit, y1 - 32 * unit), kBlue);
    EXPECT_EQ(at(x1 - 32 * unit, y0 + 32 * unit), kGreen);

    // A pointer on a marker lands on it; one on a bar is not on the picture.
    const Vec2 onBlue(x0 + 32 * unit, y1 - 32 * unit);
    const Vec2 onGreen(x1 - 32 * unit, y0 + 32 * unit);
    EXPECT_TRUE(WindowFit::isOnPicture(picture, onBlue));
    EXPECT_TRUE(bottomLeft->getBoundingBox().containsPoint(
        d->convertToGL(WindowFit::toFrame(picture, onBlue))));
    EXPECT_TRUE(topRight->getBoundingBox().containsPoint(
        d->convertToGL(WindowFit::toFrame(picture, onGreen))));
    if (x0 >= 2.f) {
      EXPECT_FALSE(WindowFit::isOnPicture(picture, Vec2(x0 / 2, c.height / 2.f)));
    }
    if (y0 >= 2.f) {
      EXPECT_FALSE(WindowFit::isOnPicture(picture, Vec2(c.width / 2.f, y0 / 2)));
    }
    hd.renderer()->setViewport(Rect::ZERO);
  }
}

// A tall phone (20:9): the design fills the width, centred; a screen-filling colour layer
// reaches both edges, and a design corner marker stands at the design's corner, not the screen's.
TEST(WindowFitTest, TallScreenShowsTheWholeDesignCentredWithColourToTheEdges) {
  for (const auto& frame : {std::pair<int, int>{1080, 2400}, {1440, 3200}, {720, 1280}}) {
    SCOPED_TRACE(frame.first);
    floe_test::HeadlessDirector hd(frame.first, frame.second, ResolutionPolicy::FIT_DESIGN);
    Scene* scene = hd.scene();
    scene->addChild(LayerColor::create(kRed));
    LayerColor* topRight = LayerColor::create(kGreen, 64, 64);
    topRight->setPosition(576, 1072);
    scene->addChild(topRight);
    const Image* img = hd.draw();
    const float unit = float(frame.first) / 640.f;
    const float designTop = (float(frame.second) - 1136.f * unit) / 2.f;
    EXPECT_EQ(pixel(img, 1, 1), kRed);
    EXPECT_EQ(pixel(img, frame.first - 2, frame.second - 2), kRed);
    EXPECT_EQ(pixel(img, int(frame.first - 32 * unit), int(designTop + 32 * unit)), kGreen);
    if (designTop > 8 * unit) {
      EXPECT_EQ(pixel(img, int(frame.first - 32 * unit), int(designTop - 4 * unit)), kRed);
    }
  }
}

}  // namespace
}  // namespace floe
