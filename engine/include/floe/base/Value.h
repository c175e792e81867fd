#pragma once
// A variant value as property lists, settings and game data carry it. Conversions between the
// scalar kinds are always defined and never depend on the process locale.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace floe {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
 public:
  enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

  Value() = default;
  explicit Value(bool v);
  explicit Value(int v);
  explicit Value(float v);
  explicit Value(double v);
  explicit Value(const char* v);  // nullptr gives an empty string
  explicit Value(const std::string& v);
  explicit Value(std::string&& v);
  explicit Value(const ValueVector& v);
  explicit Value(ValueVector&& v);
  explicit Value(const ValueMap& v);
  explicit Value(ValueMap&& v);

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::NONE; }

  // Numbers print in their shortest round-trip form ("1.5", "12", "1e+20"), bools as
  // "true"/"false"; null, vectors and maps give "".
  std::string asString() const;
  // Strings parse their leading number ("12abc" is 12, "abc" is 0); out-of-range values clamp;
  // floating values truncate toward zero and NaN gives 0.
  int asInt() const;
  float asFloat() const;
  double asDouble() const;
  // Strings: "true" and any non-zero number are true; "false", "0", "" and text that is neither
  // a number nor "true" are false.
  bool asBool() const;

  // The const forms return a shared empty container when the value holds something else.
  const ValueVector& asValueVector() const;
  const ValueMap& asValueMap() const;
  // The mutable forms turn a null value into an empty container so it can be filled in place;
  // a value of another kind is logged and replaced by an empty container.
  ValueVector& asValueVector();
  ValueMap& asValueMap();

  // Same kind and same content (1 and 1.0 differ: they are of different kinds).
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  static const Value Null;

 private:
  void reset();
  void copyFrom(const Value& other);
  void moveFrom(Value& other) noexcept;

  Type type_ = Type::NONE;
  union {
    bool b;
    int i;
    float f;
    double d;
  } scalar_{};
  std::string string_;
  std::unique_ptr<ValueVector> vector_;
  std::unique_ptr<ValueMap> map_;
};

// Shortest C-locale text that reads back as the same number.
std::string formatNumber(double v);
std::string formatNumber(float v);

}  // namespace floe
