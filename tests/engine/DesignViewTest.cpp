// The renderer maps design space by the view the Director hands it, never by asking the Director.
#include <gtest/gtest.h>

#include <memory>

#include "floe/core/Director.h"
#include "floe/render/SdlRenderer.h"
#include "support/RenderHelpers.h"

using floe::DesignView;
using floe::Director;
using floe::ResolutionPolicy;

namespace {

TEST(DesignViewTest, TheDirectorHandsItsViewToItsRendererWheneverItChanges) {
  floe_test::HeadlessDirector hd(320, 568);
  Director* d = Director::getInstance();
  const DesignView& view = hd.renderer()->getDesignView();
  EXPECT_EQ(view.frame, floe::Size(320, 568));
  EXPECT_FLOAT_EQ(view.scaleY, 0.5f);
  d->setDesignResolutionSize(320.f, 568.f, ResolutionPolicy::FIXED_HEIGHT);
  EXPECT_FLOAT_EQ(hd.renderer()->getDesignView().scaleY, 1.f);
  EXPECT_EQ(hd.renderer()->getDesignView().win, d->getWinSize());
}

TEST(DesignViewTest, ARendererAwayFromTheDirectorKeepsTheViewItWasGiven) {
  floe_test::HeadlessDirector hd(320, 568);
  std::unique_ptr<floe::SdlRenderer> other = floe::SdlRenderer::createOffscreen(100, 200);
  ASSERT_NE(other, nullptr);
  DesignView view;
  view.frame = floe::Size(100, 200);
  view.win = floe::Size(50, 100);
  view.scaleX = view.scaleY = 2.f;
  other->setDesignView(view);
  // The Director's own view changes; the other renderer's mapping does not.
  Director::getInstance()->setDesignResolutionSize(100.f, 100.f, ResolutionPolicy::SHOW_ALL);
  const floe::AffineTransform t = other->getViewTransform();
  EXPECT_FLOAT_EQ(t.a, 2.f);
  EXPECT_FLOAT_EQ(t.d, -2.f);
  EXPECT_FLOAT_EQ(t.ty, 200.f);  // design y = 0 is the target's bottom row
}

}  // namespace
