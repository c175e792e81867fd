/*
 * Checks base64 encoding and decoding against known pairs, all byte values and malformed text. One
 * form of decode fills a vector and reports success; the other returns the bytes, empty on
 * failure.
 */
#include "floe/base/Base64.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(Base64Test, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(floe::base64Encode(std::string(plain)), encoded);
    // The stale byte shows that decoding replaces the vector's contents instead of appending.
    std::vector<uint8_t> out{0xAA};
    EXPECT_TRUE(floe::base64Decode(encoded, out));
    EXPECT_EQ(out, bytes(plain));
  }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
  std::vector<uint8_t> all;
  // The input grows by 257 bytes a round, to 257, 514 and 771, which leave 2, 1 and 0 bytes after
  // division by three.
  for (int n = 0; n < 3; ++n) {
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
    all.push_back(static_cast<uint8_t>(n));  // all three tail lengths
    std::string text = floe::base64Encode(all);
    EXPECT_EQ(text.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(floe::base64Decode(text), all);
  }
}

TEST(Base64Test, MissingPaddingIsAccepted) {
  EXPECT_EQ(floe::base64Decode("Zm9vYg"), bytes("foob"));
  EXPECT_EQ(floe::base64Decode("Zm9vYmE"), bytes("fooba"));
}

TEST(Base64Test, InvalidTextDecodesToNothingWithALogLine) {
  // Padding may be left out but not be wrong: "QQ=" has one sign where two belong. "Zm9vY" leaves
  // a single character over, six bits, too few for a byte.
  const char* invalid[] = {
      "Zm9v!",     "Zm9v\nYmFy", "Zm 9v",  "Zm=9v",  "Zm9vY===", "=",
      "Zm9vY",     "QQ=",        "Zg==Zg==", "-_-_", "Zm9v\xC3\xA9",
  };
  for (const char* text : invalid) {
    SCOPED_TRACE(text);
    floe_test::LogCapture log;
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_FALSE(floe::base64Decode(text, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(floe::base64Decode(std::string(text)).empty());
    EXPECT_TRUE(log.contains("base64Decode"));
  }
}

}  // namespace
