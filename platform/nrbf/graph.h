#pragma once
// The object graph of a binary-formatter stream (MS-NRBF), as plain data.
//
// The reader turns bytes into a Graph and the writer turns a Graph into bytes.
// Nothing here knows any game class or creates objects of named types: the
// typed decoders on top look classes up by name and reject what they do not
// expect, so a stream can never make us instantiate anything.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::nrbf {

inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// Declared type of one class member or of an array's elements.
struct MemberType {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
  std::string class_name;                          // SystemClass and Class only
  std::string library;                             // Class only: the library's name

  static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static MemberType Int32() { return Primitive(PrimitiveType::Int32); }
  static MemberType Int64() { return Primitive(PrimitiveType::Int64); }
  static MemberType Bool() { return Primitive(PrimitiveType::Boolean); }
  static MemberType Date() { return Primitive(PrimitiveType::DateTime); }
  static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
  static MemberType SystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
  }
  static MemberType Class(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
  }

  bool operator==(const MemberType&) const = default;
};

// .NET DateTime as stored: ticks of 100 ns since 0001-01-01 in the low 62
// bits, the kind (0 unspecified, 1 UTC, 2 local) in the top two.
struct DateTime {
  static constexpr std::uint64_t kTickMask = (std::uint64_t{1} << 62) - 1;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // 9999-12-31 23:59:59.9999999, the largest value .NET accepts.
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
  enum class Kind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

  std::uint64_t raw = 0;

  std::int64_t Ticks() const { return static_cast<std::int64_t>(raw & kTickMask); }
  // The top bits 3 also mean local time (local with the daylight flag).
  Kind GetKind() const {
    const auto k = static_cast<std::uint8_t>(raw >> 62);
    return k == 0 ? Kind::Unspecified : (k == 1 ? Kind::Utc : Kind::Local);
  }
  static DateTime From(std::int64_t ticks, Kind kind) {
    return {(static_cast<std::uint64_t>(ticks) & kTickMask) | (static_cast<std::uint64_t>(kind) << 62)};
  }
  bool operator==(const DateTime&) const = default;
};

// One member value or array element. Objects (strings, classes, arrays) are
// held by index into Graph::objects, so shared and forward references are the
// same thing.
struct Value {
  enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Float, Date, Ref };
  Kind kind = Kind::Null;
  std::int64_t i = 0;   // Bool, Int (all signed widths and Char)
  std::uint64_t u = 0;  // UInt, Date (raw)
  double f = 0.0;       // Float (Single and Double)
  int ref = -1;         // Ref: index into Graph::objects

  static Value Null() { return {}; }
  static Value Bool(bool b) { return {Kind::Bool, b ? 1 : 0, 0, 0.0, -1}; }
  static Value Int(std::int64_t v) { return {Kind::Int, v, 0, 0.0, -1}; }
  static Value Date(DateTime d) { return {Kind::Date, 0, d.raw, 0.0, -1}; }
  static Value Ref(int index) { return {Kind::Ref, 0, 0, 0.0, index}; }
  bool IsNull() const { return kind == Kind::Null; }
};

struct Object {
  enum class Kind : std::uint8_t { Class, String, Array };
  Kind kind = Kind::Class;

  // Class: its name and library name (empty for the system library).
  std::string name;
  std::string library;
  std::vector<std::string> member_names;
  std::vector<MemberType> member_types;
  // Class members in member order, or array elements.
  std::vector<Value> values;
  // String: the UTF-8 text.
  std::string text;
  // Array: the element type (single-dimension arrays only are written).
  MemberType element_type;
  // A value type (struct, enum): the writer puts it inline where it is used,
  // never behind a reference.
  bool inline_value = false;

  bool IsSystemClass() const { return kind == Kind::Class && library.empty(); }
};

struct Graph {
  std::vector<Object> objects;
  int root = -1;

  int Add(Object o) {
    objects.push_back(std::move(o));
    return static_cast<int>(objects.size()) - 1;
  }
};

// A malformed stream or an object that is not what a decoder expects.
class FormatError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The outcome of reading or writing: a value or an error message.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)), ok_(true) {}  // NOLINT: implicit by design
  static Result Fail(std::string message) {
    Result r;
    r.error_ = std::move(message);
    return r;
  }
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const T& value() const& { return value_; }
  T& value() & { return value_; }
  T&& value() && { return std::move(value_); }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }
  T* operator->() { return &value_; }
  const std::string& error() const { return error_; }

 private:
  Result() = default;
  T value_{};
  std::string error_;
  bool ok_ = false;
};

}  // namespace platform::nrbf
