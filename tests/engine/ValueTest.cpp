/*
 * Fixes the rules by which a variant value turns into text, numbers and booleans, and how it
 * copies, moves and compares. A table of values with their expected readings drives the basic
 * conversions, and separate tests cover float rounding, a decimal-comma locale, nested containers
 * and assignment from a value's own child. The locale test changes the setting for the whole
 * process, so it goes through a scoped helper that puts the old one back.
 */
#include "floe/base/Value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "support/ScopedTempDir.h"

using floe::Value;
using floe::ValueMap;
using floe::ValueVector;

namespace {

struct Conversion {
  const char* label;
  Value value;
  std::string asString;
  int asInt;
  double asDouble;
  bool asBool;
};

// Numbers become int by dropping the fraction, so -2.75 gives -2, and are clamped to the int
// range, so 1e12 gives INT_MAX. NaN gives int 0 yet counts as true. Null and containers, even
// filled ones, give an empty text, zero and false.
std::vector<Conversion> conversions() {
  // A string is read up to the first character that does not fit, so "12abc" gives 12. The int
  // reading knows no exponent: "1e999" stops at the e and gives 1, while the double reading
  // overflows to HUGE_VAL. As a bool, a string is true when it is "true" or its double reading is
  // not zero, so "1e-999" is false although its int is 1.
  return {
      {"null", Value(), "", 0, 0.0, false},
      {"true", Value(true), "true", 1, 1.0, true},
      {"false", Value(false), "false", 0, 0.0, false},
      {"int", Value(12), "12", 12, 12.0, true},
      {"negative int", Value(-7), "-7", -7, -7.0, true},
      {"zero int", Value(0), "0", 0, 0.0, false},
      {"float", Value(1.5f), "1.5", 1, 1.5, true},
      {"float tenth", Value(0.1f), "0.1", 0, double(0.1f), true},
      {"negative float truncates", Value(-2.75f), "-2.75", -2, -2.75, true},
      {"whole float", Value(2.0f), "2", 2, 2.0, true},
      {"double", Value(0.1), "0.1", 0, 0.1, true},
      {"big whole double", Value(1e12), "1000000000000", INT_MAX, 1e12, true},
      {"huge double", Value(1e100), "1e+100", INT_MAX, 1e100, true},
      {"negative huge double", Value(-1e100), "-1e+100", INT_MIN, -1e100, true},
      {"nan", Value(std::nan("")), "nan", 0, std::nan(""), true},
      {"string number", Value("12"), "12", 12, 12.0, true},
      {"number then letters", Value("12abc"), "12abc", 12, 12.0, true},
      {"letters", Value("abc"), "abc", 0, 0.0, false},
      {"empty string", Value(""), "", 0, 0.0, false},
      {"string true", Value("true"), "true", 0, 0.0, true},
      {"string false", Value("false"), "false", 0, 0.0, false},
      {"string zero", Value("0"), "0", 0, 0.0, false},
      {"string zero real", Value("0.0"), "0.0", 0, 0.0, false},
      {"string one", Value("1"), "1", 1, 1.0, true},
      {"string real", Value("1.5"), "1.5", 1, 1.5, true},
      {"leading blanks and plus", Value("  +42"), "  +42", 42, 42.0, true},
      {"negative real string", Value("-3.25x"), "-3.25x", -3, -3.25, true},
      {"string beyond int", Value("99999999999"), "99999999999", INT_MAX, 99999999999.0, true},
      {"string below int", Value("-99999999999"), "-99999999999", INT_MIN, -99999999999.0, true},
      {"string overflowing double", Value("1e999"), "1e999", 1, HUGE_VAL, true},
      {"string underflowing double", Value("1e-999"), "1e-999", 1, 0.0, false},
      {"vector", Value(ValueVector{Value(1)}), "", 0, 0.0, false},
      {"map", Value(ValueMap{{"a", Value(1)}}), "", 0, 0.0, false},
  };
}

TEST(ValueTest, ConversionsFollowTheTable) {
  for (const Conversion& c : conversions()) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value.asString(), c.asString);
    EXPECT_EQ(c.value.asInt(), c.asInt);
    // NaN is unequal even to itself, so EXPECT_EQ would fail on the right answer.
    if (std::isnan(c.asDouble)) {
      EXPECT_TRUE(std::isnan(c.value.asDouble()));
    } else {
      EXPECT_EQ(c.value.asDouble(), c.asDouble);
    }
    EXPECT_EQ(c.value.asBool(), c.asBool);
  }
}

TEST(ValueTest, FloatsReadFromTextAreTheNearestFloat) {
  EXPECT_EQ(Value("0.1").asFloat(), 0.1f);
  EXPECT_EQ(Value(0.1).asFloat(), 0.1f);
  // Beyond the float range the result is infinite, not clamped to FLT_MAX in the way asInt clamps
  // to INT_MAX.
  EXPECT_EQ(Value(1e300).asFloat(), HUGE_VALF);
  EXPECT_EQ(Value("-1e300").asFloat(), -HUGE_VALF);
  // Shortest text of a float reads back as the same float.
  for (float f : {0.1f, 1.0f / 3.0f, 123456.789f, FLT_MIN, FLT_MAX, -6.02e23f}) {
    // Goes from float to text and back, so a dropped digit shows: one third needs 0.33333334, and
    // 0.333333 would read as a different float.
    EXPECT_EQ(Value(Value(f).asString()).asFloat(), f) << Value(f).asString();
  }
}

// Switches the process to a decimal-comma locale, compiling one into a temp folder when the
// machine has none installed.
class CommaLocale {
 public:
  CommaLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    saved_ = old ? old : "C";
    // Each early return leaves the constructor without an error; callers have to ask active()
    // whether the switch worked.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return;
    if (dir_.path().empty()) return;
    // The output folder carries the locale's name, since the C library looks for a folder of that
    // name under LOCPATH.
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    ::setenv("LOCPATH", dir_.path().c_str(), 1);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
  }
  ~CommaLocale() {
    // Runs before dir_ is destroyed, so the process has left the compiled locale when its folder
    // goes away.
    std::setlocale(LC_ALL, saved_.c_str());
    ::unsetenv("LOCPATH");
  }
  // Asks the C library for the decimal point in force, which covers both ways of getting the
  // locale and their failures.
  bool active() const { return std::string(std::localeconv()->decimal_point) == ","; }

 private:
  std::string saved_;
  floe_test::ScopedTempDir dir_;
};

TEST(ValueTest, ConversionsIgnoreTheProcessLocale) {
  CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available (localedef missing?)";
  EXPECT_EQ(Value(1.5f).asString(), "1.5");
  EXPECT_EQ(Value(2.25).asString(), "2.25");
  EXPECT_EQ(Value("1.5").asDouble(), 1.5);
  EXPECT_EQ(Value("1.5").asFloat(), 1.5f);
  // The comma ends the number, giving 1.0; a parser that followed the locale would read 1.5. In
  // the next check such a parser would stop at the point, read 0 and return false.
  EXPECT_EQ(Value("1,5").asDouble(), 1.0);
  EXPECT_TRUE(Value("0.5").asBool());
}

TEST(ValueTest, CopiesAreDeepAndEqualityComparesContent) {
  ValueMap inner{{"x", Value(1.5f)}, {"name", Value("冰")}};
  Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value(inner)})}, {"flag", Value(true)}});
  Value copy = original;
  EXPECT_EQ(copy, original);

  // Writes through map, vector and map again. If any of these levels were shared between the
  // copies, the original would show 2.5 as well.
  copy.asValueMap()["list"].asValueVector()[1].asValueMap()["x"] = Value(2.5f);
  EXPECT_NE(copy, original);
  EXPECT_EQ(original.asValueMap().at("list").asValueVector()[1].asValueMap().at("x"), Value(1.5f));

  Value moved = std::move(copy);
  // Reading the moved-from value is intended: a move has to leave null behind, not just some
  // unspecified state.
  EXPECT_TRUE(copy.isNull());
  EXPECT_EQ(moved.asValueMap().size(), 2u);

  // Equality also compares the kind, so values with the same numeric reading still differ.
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_EQ(Value(), Value::Null);
}

TEST(ValueTest, AssigningAChildToItsParentKeepsTheChild) {
  Value v(ValueMap{{"child", Value(ValueVector{Value("kept")})}});
  // The source lives inside the target. An assignment that freed the old map before taking the
  // child would read destroyed memory.
  v = v.asValueMap().at("child");
  ASSERT_EQ(v.getType(), Value::Type::VECTOR);
  EXPECT_EQ(v.asValueVector()[0].asString(), "kept");

  Value w(ValueVector{Value(ValueMap{{"k", Value(3)}})});
  // The same hazard for a move: the element being moved from belongs to the vector that the
  // assignment replaces.
  w = std::move(w.asValueVector()[0]);
  EXPECT_EQ(w.asValueMap().at("k").asInt(), 3);
}

TEST(ValueTest, ContainerAccessOnOtherKinds) {
  // Being const selects the read-only accessors, which give an empty container for another kind
  // and leave the value as it is.
  const Value number(5);
  EXPECT_TRUE(number.asValueMap().empty());
  EXPECT_TRUE(number.asValueVector().empty());

  Value null;
  // The non-const accessor turns a null value into an empty map, so a nested structure can be
  // built without setting the kind first.
  null.asValueMap()["a"] = Value(1);
  EXPECT_EQ(null.getType(), Value::Type::MAP);
  EXPECT_EQ(null.asValueMap().at("a").asInt(), 1);
}

}  // namespace
