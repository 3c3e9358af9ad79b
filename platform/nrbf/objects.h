#pragma once
// Building and reading the few object shapes our files use: game classes,
// enums, strings and the system library's generic dictionary keyed by string.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/nrbf/graph.h"

namespace platform::nrbf {

// The comparer every string-keyed dictionary of the game carries. Readers
// accept any comparer class, since other runtimes name their own.
inline constexpr std::string_view kStringComparerClass = "System.Collections.Generic.InternalStringComparer";

struct Member {
  std::string name;
  MemberType type;
  Value value;
};

// A declared member type by view, for building a class without copying its
// type names (they outlive the build: literals and long-lived strings).
struct TypeRef {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;
  std::string_view class_name;
  std::string_view library;

  constexpr TypeRef() = default;
  constexpr TypeRef(BinaryType b, PrimitiveType p, std::string_view name, std::string_view lib)
      : binary(b), primitive(p), class_name(name), library(lib) {}
  TypeRef(const MemberType& t)  // NOLINT: implicit by design
      : binary(t.binary), primitive(t.primitive), class_name(t.class_name), library(t.library) {}

  static constexpr TypeRef Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static constexpr TypeRef Int32() { return Primitive(PrimitiveType::Int32); }
  static constexpr TypeRef Int64() { return Primitive(PrimitiveType::Int64); }
  static constexpr TypeRef Bool() { return Primitive(PrimitiveType::Boolean); }
  static constexpr TypeRef Date() { return Primitive(PrimitiveType::DateTime); }
  static constexpr TypeRef String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
  static constexpr TypeRef SystemClass(std::string_view name) {
    return {BinaryType::SystemClass, PrimitiveType::Int32, name, {}};
  }
  static constexpr TypeRef Class(std::string_view name, std::string_view library) {
    return {BinaryType::Class, PrimitiveType::Int32, name, library};
  }
};

struct MemberRef {
  std::string_view name;
  TypeRef type;
  Value value;
};

// Dictionary<string, V>: V's full name and library, and the declared type of
// the pair's "value" member.
struct DictionaryType {
  std::string value_name;
  std::string value_library;
  MemberType value_member;

  std::string TypeArguments() const;
  std::string DictionaryName() const;  // System.Collections.Generic.Dictionary`2[[...],[...]]
  std::string PairName() const;        // System.Collections.Generic.KeyValuePair`2[[...],[...]]

  static DictionaryType OfClass(const std::string& name, const std::string& library) {
    return {name, library, MemberType::Class(name, library)};
  }
  static DictionaryType OfBool() { return {"System.Boolean", std::string(kSystemLibrary), MemberType::Bool()}; }
};

// The bucket count a dictionary that had `count` entries added one by one
// reports: it starts at 3 and grows to the next prime above twice its size.
std::int32_t DictionaryHashSize(std::size_t count);

// Builds a graph. One builder can build graph after graph: Reset keeps the
// objects of the last graph and refills them in place, so a graph of the
// same shape as the last (a save written again) allocates nothing.
class GraphBuilder {
 public:
  Graph& graph() {
    Trim();
    return graph_;
  }
  Graph Take();
  void SetRoot(int index) { graph_.root = index; }
  // Starts a new, empty graph.
  void Reset();

  Value Text(std::string_view text);
  Value OptionalText(const std::optional<std::string>& text) {
    return text ? Text(std::string_view(*text)) : Value::Null();
  }
  int AddClass(std::string_view name, std::string_view library, std::initializer_list<MemberRef> members,
               bool inline_value = false);
  int AddClass(std::string_view name, std::string_view library, const std::vector<Member>& members,
               bool inline_value = false);
  Value Class(std::string_view name, std::string_view library, std::initializer_list<MemberRef> members) {
    return Value::Ref(AddClass(name, library, members));
  }
  Value Class(std::string_view name, std::string_view library, const std::vector<Member>& members) {
    return Value::Ref(AddClass(name, library, members));
  }
  // An enum: a value type with the one member "value__".
  Value Enum(std::string_view name, std::string_view library, std::int32_t value);
  // All dictionaries of one graph share one comparer object.
  // The keys are copied into the graph.
  Value Dictionary(const DictionaryType& type, const std::vector<std::pair<std::string_view, Value>>& pairs);

 private:
  // The next object of the graph: a reused one (cleared, its room kept) or a
  // new one.
  Object& NextObject(Object::Kind kind);
  Object& NextClass(std::string_view name, std::string_view library, bool inline_value);
  // Drops the objects of the last graph that this one did not reuse. From
  // then on the graph is the caller's too (it may add objects itself), so
  // nothing more is reused until the next Reset.
  void Trim() {
    if (stale_ > 0) graph_.objects.resize(used_);
    stale_ = 0;
  }
  // Where the next object goes: after whatever the graph holds, once no
  // object of the last graph is left to reuse.
  void Sync() {
    if (stale_ == 0) used_ = graph_.objects.size();
  }

  Graph graph_;
  std::size_t used_ = 0;
  // Objects of the last graph at used_ and after, kept for reuse.
  std::size_t stale_ = 0;
  int comparer_ = -1;
  // Type names built per dictionary, kept for their room.
  std::string pair_name_, pair_array_name_, dictionary_name_;
};

// Read access to one class object by member name. Every accessor checks the
// member's presence and type and throws FormatError otherwise; members the
// caller does not ask for are ignored.
class ClassView {
 public:
  ClassView(const Graph& g, const Object& o) : graph_(&g), object_(&o) {}
  // The object `v` refers to, which must be a class named `name`.
  static ClassView Expect(const Graph& g, const Value& v, std::string_view name);
  // As Expect, or nothing for a null value.
  static std::optional<ClassView> ExpectOrNull(const Graph& g, const Value& v, std::string_view name);

  const Object& object() const { return *object_; }
  bool Has(std::string_view member) const;
  const Value& Get(std::string_view member) const;
  std::int32_t Int32(std::string_view member) const;
  std::int64_t Int64(std::string_view member) const;
  bool Bool(std::string_view member) const;
  DateTime Date(std::string_view member) const;
  std::optional<std::string> String(std::string_view member) const;
  // An enum member stored as its class with "value__".
  std::int32_t Enum(std::string_view member, std::string_view enum_name) const;

 private:
  std::size_t IndexOf(std::string_view member) const;
  const Graph* graph_;
  const Object* object_;
};

// Helpers on single values, throwing FormatError on a mismatch.
std::int32_t AsInt32(const Value& v, std::string_view what);
bool AsBool(const Value& v, std::string_view what);
std::optional<std::string> AsString(const Graph& g, const Value& v, std::string_view what);
std::int32_t AsEnum(const Graph& g, const Value& v, std::string_view enum_name);

// Visits the pairs of a Dictionary<string, V> in stored order. Returns false
// for a null value. Checks the class (key type string, value type `value_name`),
// the bucket count and that no key is null or repeated.
bool ReadDictionary(const Graph& g, const Value& v, std::string_view value_name,
                    const std::function<void(const std::string& key, const Value& value)>& visit);

}  // namespace platform::nrbf
