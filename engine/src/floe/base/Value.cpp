/*
 * Implements a tagged value that holds null, a scalar, a string, a vector or a map and converts
 * between them. type_ says which storage counts; containers live on the heap and belong to their
 * value, so copies are deep. Reads that cannot convert give zero, false or something empty, while
 * the mutable container getters change the value to the type asked for. Text and numbers go
 * through from_chars and to_chars, which ignore the locale.
 */
#include "floe/base/Value.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>

#include "floe/base/Log.h"

namespace floe {

const Value Value::Null;

namespace {

// Lets the const getter return a reference even when the value holds no vector.
const ValueVector& emptyVector() {
  static const ValueVector v;
  return v;
}

const ValueMap& emptyMap() {
  static const ValueMap m;
  return m;
}

const char* typeName(Value::Type t) {
  switch (t) {
    case Value::Type::NONE: return "null";
    case Value::Type::BOOLEAN: return "bool";
    case Value::Type::INTEGER: return "int";
    case Value::Type::FLOAT: return "float";
    case Value::Type::DOUBLE: return "double";
    case Value::Type::STRING: return "string";
    case Value::Type::VECTOR: return "vector";
    case Value::Type::MAP: return "map";
  }
  return "?";
}

// Skips the whitespace and '+' that atoi/strtod accept but from_chars does not.
const char* numberStart(const std::string& s) {
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  // The '+' stays in front of a '-', so "+-5" fails to parse and does not read as -5.
  if (*p == '+' && p[1] != '-') ++p;
  return p;
}

// from_chars reports out-of-range values without a result; strtod gives +-inf or 0 there.
// Decides which one from the decimal exponent of the first significant digit.
double outOfRange(const char* p, const char* end) {
  bool negative = *p == '-';
  if (negative) ++p;
  // Power of ten of the first significant digit: 123.4 gives 2 and 0.05 gives -2.
  long magnitude = 0;
  bool seenPoint = false;
  bool seenDigit = false;
  for (; p < end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      seenPoint = true;
    } else if (!seenDigit && *p == '0') {
      if (seenPoint) --magnitude;
    } else if (!seenDigit) {
      seenDigit = true;
      if (seenPoint) --magnitude;
    } else if (!seenPoint) {
      ++magnitude;
    }
  }
  long exponent = 0;
  if (p < end) {
    // from_chars rejects a leading '+' in the exponent too.
    const char* e = p + 1 + (p[1] == '+');
    if (std::from_chars(e, end, exponent).ec == std::errc::result_out_of_range) {
      // Half the range leaves room to add magnitude without overflow.
      exponent = *e == '-' ? -LONG_MAX / 2 : LONG_MAX / 2;
    }
  }
  // The number is known not to fit, so the sign of its power is enough: 1e400 gives infinity and
  // 1e-400 gives zero.
  double v = magnitude + exponent >= 0 ? HUGE_VAL : 0.0;
  return negative ? -v : v;
}

// Reads the number at the start and ignores what follows, so "12abc" gives 12. Without a number it
// returns false and leaves out unchanged.
bool parseDouble(const std::string& s, double& out) {
  const char* p = numberStart(s);
  auto r = std::from_chars(p, s.c_str() + s.size(), out);
  if (r.ec == std::errc::result_out_of_range) {
    out = outOfRange(p, r.ptr);
    return true;
  }
  return r.ec == std::errc();
}

int clampToInt(double v) {
  // NaN fails both comparisons below, and casting it or an out-of-range double to int is
  // undefined.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

float narrow(double v) {
  // Limits the value first, as converting a double beyond the float range is undefined. NaN passes
  // through.
  if (v > FLT_MAX) return HUGE_VALF;
  if (v < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(v);
}

int parseInt(const std::string& s) {
  const char* p = numberStart(s);
  const char* end = s.c_str() + s.size();
  long long v = 0;
  // Stops at the first character that is not a digit, so "3.9" gives 3 and "1e3" gives 1.
  auto r = std::from_chars(p, end, v);
  if (r.ec == std::errc::result_out_of_range) return *p == '-' ? INT_MIN : INT_MAX;
  if (r.ec != std::errc()) return 0;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

template <typename T>
std::string formatFloating(T v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  std::to_chars_result r;
  // Whole numbers print as integers ("1000000", not "1e+06") while they are exact.
  if (v == std::trunc(v) && std::fabs(v) < static_cast<T>(1e15)) {
    // Below 1e15 this needs at most 15 digits and a sign, well within buf.
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  } else {
    // Gives the shortest text that reads back as the same value.
    r = std::to_chars(buf, buf + sizeof buf, v);
  }
  return std::string(buf, r.ptr);
}

}  // namespace

std::string formatNumber(double v) { return formatFloating(v); }
// A separate overload because the float 0.1 widened to double would print as 0.10000000149011612.
std::string formatNumber(float v) { return formatFloating(v); }

Value::Value(bool v) : type_(Type::BOOLEAN) { scalar_.b = v; }
Value::Value(int v) : type_(Type::INTEGER) { scalar_.i = v; }
Value::Value(float v) : type_(Type::FLOAT) { scalar_.f = v; }
Value::Value(double v) : type_(Type::DOUBLE) { scalar_.d = v; }
// A null pointer becomes an empty string, not a null value.
Value::Value(const char* v) : type_(Type::STRING), string_(v ? v : "") {}
Value::Value(const std::string& v) : type_(Type::STRING), string_(v) {}
Value::Value(std::string&& v) : type_(Type::STRING), string_(std::move(v)) {}
Value::Value(const ValueVector& v) : type_(Type::VECTOR), vector_(new ValueVector(v)) {}
Value::Value(ValueVector&& v) : type_(Type::VECTOR), vector_(new ValueVector(std::move(v))) {}
Value::Value(const ValueMap& v) : type_(Type::MAP), map_(new ValueMap(v)) {}
Value::Value(ValueMap&& v) : type_(Type::MAP), map_(new ValueMap(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }
Value::Value(Value&& other) noexcept { moveFrom(other); }
Value::~Value() = default;

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // Copy first: other may live inside this value's own container.
    Value copy(other);
    reset();
    moveFrom(copy);
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // Detach first for the same reason as in copy assignment.
    Value moved;
    moved.moveFrom(other);
    reset();
    moveFrom(moved);
  }
  return *this;
}

void Value::reset() {
  type_ = Type::NONE;
  scalar_ = {};
  string_.clear();
  vector_.reset();
  map_.reset();
}

void Value::copyFrom(const Value& other) {
  type_ = other.type_;
  scalar_ = other.scalar_;
  // Leaves the storage of other types alone, so it needs a fresh value, as the copy constructor
  // provides.
  switch (other.type_) {
    case Type::STRING: string_ = other.string_; break;
    case Type::VECTOR: vector_.reset(new ValueVector(*other.vector_)); break;
    case Type::MAP: map_.reset(new ValueMap(*other.map_)); break;
    default: break;
  }
}

void Value::moveFrom(Value& other) noexcept {
  type_ = other.type_;
  scalar_ = other.scalar_;
  string_ = std::move(other.string_);
  vector_ = std::move(other.vector_);
  map_ = std::move(other.map_);
  // Resets the source to null. Left as VECTOR or MAP, it would have a null pointer that the
  // getters dereference.
  other.reset();
}

std::string Value::asString() const {
  switch (type_) {
    case Type::BOOLEAN: return scalar_.b ? "true" : "false";
    case Type::INTEGER: {
      // The longest int, -2147483648, takes 11 characters.
      char buf[16];
      auto r = std::to_chars(buf, buf + sizeof buf, scalar_.i);
      return std::string(buf, r.ptr);
    }
    case Type::FLOAT: return formatFloating(scalar_.f);
    case Type::DOUBLE: return formatFloating(scalar_.d);
    case Type::STRING: return string_;
    default: return std::string();
  }
}

int Value::asInt() const {
  switch (type_) {
    case Type::BOOLEAN: return scalar_.b ? 1 : 0;
    case Type::INTEGER: return scalar_.i;
    // Drops the fraction, so 2.9 gives 2 and -2.9 gives -2.
    case Type::FLOAT: return clampToInt(scalar_.f);
    case Type::DOUBLE: return clampToInt(scalar_.d);
    case Type::STRING: return parseInt(string_);
    default: return 0;
  }
}

double Value::asDouble() const {
  switch (type_) {
    case Type::BOOLEAN: return scalar_.b ? 1.0 : 0.0;
    case Type::INTEGER: return scalar_.i;
    case Type::FLOAT: return scalar_.f;
    case Type::DOUBLE: return scalar_.d;
    case Type::STRING: {
      double d = 0.0;
      return parseDouble(string_, d) ? d : 0.0;
    }
    default: return 0.0;
  }
}

float Value::asFloat() const {
  switch (type_) {
    case Type::FLOAT: return scalar_.f;
    case Type::STRING: {
      // Parsed as float directly so "0.1" gives the nearest float, not a double rounded twice.
      const char* p = numberStart(string_);
      float f = 0.f;
      auto r = std::from_chars(p, string_.c_str() + string_.size(), f);
      if (r.ec == std::errc()) return f;
      // Reached for text without a number, which gives 0, and for numbers outside the float range:
      // "1e39" fits a double and narrows to infinity.
      return narrow(asDouble());
    }
    default: return narrow(asDouble());
  }
}

bool Value::asBool() const {
  switch (type_) {
    case Type::BOOLEAN: return scalar_.b;
    case Type::INTEGER: return scalar_.i != 0;
    case Type::FLOAT: return scalar_.f != 0.f;
    case Type::DOUBLE: return scalar_.d != 0.0;
    case Type::STRING: {
      // Only this exact spelling or a nonzero number is true, so "0.5" is true while "True" and
      // "yes" are false.
      if (string_ == "true") return true;
      double d = 0.0;
      return parseDouble(string_, d) && d != 0.0;
    }
    default: return false;
  }
}

const ValueVector& Value::asValueVector() const {
  return type_ == Type::VECTOR ? *vector_ : emptyVector();
}

const ValueMap& Value::asValueMap() const {
  return type_ == Type::MAP ? *map_ : emptyMap();
}

ValueVector& Value::asValueVector() {
  // Makes the value a vector in place, so a null value can be filled directly. Any other content
  // is lost, which is why that case is logged. The reference lasts until the value is reset or
  // assigned.
  if (type_ != Type::VECTOR) {
    if (type_ != Type::NONE) log("Value: %s value used as a vector; replaced by an empty vector", typeName(type_));
    reset();
    type_ = Type::VECTOR;
    vector_.reset(new ValueVector());
  }
  return *vector_;
}

ValueMap& Value::asValueMap() {
  // Same rule as for vectors: null turns into an empty map silently, other types with a log line.
  if (type_ != Type::MAP) {
    if (type_ != Type::NONE) log("Value: %s value used as a map; replaced by an empty map", typeName(type_));
    reset();
    type_ = Type::MAP;
    map_.reset(new ValueMap());
  }
  return *map_;
}

bool Value::operator==(const Value& other) const {
  // No conversion takes place, so the integer 1 and the double 1.0 differ.
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::NONE: return true;
    case Type::BOOLEAN: return scalar_.b == other.scalar_.b;
    case Type::INTEGER: return scalar_.i == other.scalar_.i;
    case Type::FLOAT: return scalar_.f == other.scalar_.f;
    case Type::DOUBLE: return scalar_.d == other.scalar_.d;
    case Type::STRING: return string_ == other.string_;
    // Containers compare by content, element by element, down through nested values.
    case Type::VECTOR: return *vector_ == *other.vector_;
    case Type::MAP: return *map_ == *other.map_;
  }
  return false;
}

}  // namespace floe
