// Property lists written by Python's plistlib (tools/make_plist_fixtures.py) read back as the
// values its manifest describes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <string>

#include "floe/platform/FileUtils.h"
#include "support/LogCapture.h"

using floe::FileUtils;
using floe::Value;

namespace {

const std::string kFixtures = FLOE_PLIST_FIXTURES "/";

// Turns pairs of hex digits into raw bytes, so "4a6f" gives "Jo". An odd last digit is dropped,
// and a pair that does not start with a hex digit makes std::stoi throw.
std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

// The names are indexed by the enum's number, so their order must follow Value::Type. A type added
// there needs a name here, or the index runs past the array.
std::string typeName(const Value& v) {
  static const char* names[] = {"null", "bool", "int", "float", "double", "string", "vector", "map"};
  return names[static_cast<int>(v.getType())];
}

// Compares a value with its manifest description; the first difference, with its path, on failure.
::testing::AssertionResult matches(const Value& actual, const rapidjson::Value& expected,
                                   const std::string& path) {
  // A description is an object whose first member names the kind and holds the wanted value, such
  // as {"int": 5}. An empty object would be dereferenced past its end.
  const auto& member = *expected.MemberBegin();
  std::string kind = member.name.GetString();
  const rapidjson::Value& want = member.value;
  auto mismatch = [&](const std::string& what) {
    return ::testing::AssertionFailure() << path << ": " << what << " (got " << typeName(actual)
                                         << " \"" << actual.asString() << "\")";
  };
  if (kind == "dict") {
    if (actual.getType() != Value::Type::MAP) return mismatch("expected a dict");
    const floe::ValueMap& map = actual.asValueMap();
    // With equal sizes, finding each wanted key below also proves that there is no extra one.
    if (map.size() != want.MemberCount()) return mismatch("dict size differs");
    for (auto it = want.MemberBegin(); it != want.MemberEnd(); ++it) {
      // The explicit length keeps a key whole even if it contains a zero byte.
      std::string key(it->name.GetString(), it->name.GetStringLength());
      auto found = map.find(key);
      if (found == map.end()) return mismatch("missing key " + key);
      // The path grows with each level, so a failure deep inside reads like file/key[2]/name.
      auto r = matches(found->second, it->value, path + "/" + key);
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (kind == "array") {
    if (actual.getType() != Value::Type::VECTOR) return mismatch("expected an array");
    const floe::ValueVector& vec = actual.asValueVector();
    if (vec.size() != want.Size()) return mismatch("array size differs");
    for (rapidjson::SizeType i = 0; i < want.Size(); ++i) {
      auto r = matches(vec[i], want[i], path + "[" + std::to_string(i) + "]");
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (kind == "int") {
    int64_t n = want.GetInt64();
    // An integer that fits an int must come back as INTEGER; a larger one must be a DOUBLE. So
    // 2147483647 stays an integer and 2147483648 becomes 2147483648.0.
    if (n >= INT_MIN && n <= INT_MAX) {
      if (actual.getType() != Value::Type::INTEGER || actual.asInt() != n) return mismatch("expected int " + std::to_string(n));
    } else if (actual.getType() != Value::Type::DOUBLE || actual.asDouble() != static_cast<double>(n)) {
      return mismatch("expected a double holding " + std::to_string(n));
    }
    return ::testing::AssertionSuccess();
  }
  if (kind == "real") {
    // The comparison is exact, with no tolerance, so a reader that loses the last bit fails. An
    // integer in place of a real fails too, even with an equal value.
    if (actual.getType() != Value::Type::DOUBLE || actual.asDouble() != want.GetDouble()) {
      return mismatch("expected real " + std::to_string(want.GetDouble()));
    }
    return ::testing::AssertionSuccess();
  }
  if (kind == "bool") {
    if (actual.getType() != Value::Type::BOOLEAN || actual.asBool() != want.GetBool()) return mismatch("expected bool");
    return ::testing::AssertionSuccess();
  }
  // Any kind not handled above is compared as text. Binary data has no type of its own in Value:
  // it must arrive as a STRING holding the decoded bytes.
  std::string text(want.GetString(), want.GetStringLength());
  if (kind == "data_hex") text = fromHex(text);
  if (actual.getType() != Value::Type::STRING || actual.asString() != text) return mismatch("expected string \"" + text + "\"");
  return ::testing::AssertionSuccess();
}

class PlistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Relative names such as "manifest.json" resolve against this root. FileUtils is a shared
    // instance, so TearDown() has to clear the root again for other tests.
    fu->setAssetRoot(kFixtures);
    std::string json = fu->getStringFromFile("manifest.json");
    // Full precision matters here: the default parser may be off in the last digit, which the
    // exact comparison of reals would report as a difference.
    manifest.Parse<rapidjson::kParseFullPrecisionFlag>(json.c_str());
    // A fatal failure in SetUp() keeps the test body from running on a broken manifest.
    ASSERT_FALSE(manifest.HasParseError()) << "manifest.json of " << kFixtures;
  }
  void TearDown() override { fu->setAssetRoot(""); }

  FileUtils* fu = FileUtils::getInstance();
  rapidjson::Document manifest;
};

TEST_F(PlistTest, FilesWrittenByPlistlibReadBackIdentically) {
  const rapidjson::Value& valid = manifest["valid"];
  // An empty list would let the loop below pass without checking anything.
  ASSERT_GT(valid.Size(), 0u);
  for (const rapidjson::Value& entry : valid.GetArray()) {
    std::string file = entry["file"].GetString();
    const rapidjson::Value& expect = entry["expect"];
    SCOPED_TRACE(file);
    // A new capture for each entry, so the lines found at the end of the round belong to this file
    // alone.
    floe_test::LogCapture log;
    Value fromFile;
    Value fromData;
    std::vector<uint8_t> bytes = fu->getDataFromFile(file);
    // The map and vector readers are separate calls, so the kind of the top level decides which
    // pair is used. Both the file and the in-memory route are read and must agree.
    if (expect.HasMember("dict")) {
      fromFile = Value(fu->getValueMapFromFile(file));
      fromData = Value(fu->getValueMapFromData(bytes));
    } else {
      fromFile = Value(fu->getValueVectorFromFile(file));
      fromData = Value(fu->getValueVectorFromData(bytes.data(), bytes.size()));
    }
    EXPECT_TRUE(matches(fromFile, expect, file));
    EXPECT_EQ(fromData, fromFile);
    // front() is evaluated only if the check fails, and then there is at least one line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
}

TEST_F(PlistTest, MalformedFilesGiveEmptyResultsAndNameTheFile) {
  const rapidjson::Value& malformed = manifest["malformed"];
  ASSERT_GT(malformed.Size(), 0u);
  for (const rapidjson::Value& entry : malformed.GetArray()) {
    std::string file = entry["file"].GetString();
    SCOPED_TRACE(file + ": " + entry["why"].GetString());
    floe_test::LogCapture log;
    EXPECT_TRUE(fu->getValueMapFromFile(file).empty());
    // The empty result alone looks like a valid empty dict; the file name in the log is what tells
    // the two apart.
    EXPECT_TRUE(log.contains(file));
  }
}

TEST_F(PlistTest, TopLevelOfTheOtherKindIsRefused) {
  floe_test::LogCapture log;
  // Each reader is given a root of the other kind, then a file that does not exist. All three give
  // an empty container and a log line with the name.
  EXPECT_TRUE(fu->getValueVectorFromFile("nested.plist").empty());
  EXPECT_TRUE(fu->getValueMapFromFile("array_root.plist").empty());
  EXPECT_TRUE(fu->getValueMapFromFile("missing.plist").empty());
  EXPECT_TRUE(log.contains("nested.plist"));
  EXPECT_TRUE(log.contains("array_root.plist"));
  EXPECT_TRUE(log.contains("missing.plist"));
}

}  // namespace
