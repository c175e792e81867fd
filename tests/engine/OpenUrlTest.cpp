// Opening web addresses: only http(s), never through a shell.
#include <gtest/gtest.h>

#include "floe/app/Application.h"

namespace {

TEST(OpenUrlTest, OnlyPlainWebAddressesCount) {
  struct Case {
    const char* url;
    bool web;
  } cases[] = {
      {"https://example.com/game?id=3", true},
      {"http://127.0.0.1:8080/", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--new-window", false},
      {"", false},
      {"HTTPS://EXAMPLE.COM", false},
  };
  for (const Case& c : cases) EXPECT_EQ(floe::Application::isWebAddress(c.url), c.web) << c.url;
}

// Gives the test a concrete application, since openURL() is called on an object while
// isWebAddress() is static.
class NoApp : public floe::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

TEST(OpenUrlTest, OtherAddressesAreRefusedWithoutStartingAnything) {
  NoApp app;
  // The refusal shows as a false return; the second address has a good prefix and fails on its
  // tab.
  EXPECT_FALSE(app.openURL("file:///tmp/x"));
  EXPECT_FALSE(app.openURL("https://example.com/$(reboot)\t"));
}

}  // namespace
