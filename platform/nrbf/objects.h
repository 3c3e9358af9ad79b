#pragma once
// Building and reading the few object shapes our files use: game classes,
// enums, strings and the system library's generic dictionary keyed by string.
#include <cstdint>
#include <functional>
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

class GraphBuilder {
 public:
  Graph& graph() { return graph_; }
  Graph Take() { return std::move(graph_); }
  void SetRoot(int index) { graph_.root = index; }

  Value Text(std::string_view text);
  Value OptionalText(const std::optional<std::string>& text) {
    return text ? Text(std::string_view(*text)) : Value::Null();
  }
  int AddClass(std::string name, std::string library, std::vector<Member> members, bool inline_value = false);
  Value Class(std::string name, std::string library, std::vector<Member> members) {
    return Value::Ref(AddClass(std::move(name), std::move(library), std::move(members)));
  }
  // An enum: a value type with the one member "value__".
  Value Enum(std::string name, std::string library, std::int32_t value);
  // All dictionaries of one graph share one comparer object.
  Value Dictionary(const DictionaryType& type, const std::vector<std::pair<std::string, Value>>& pairs);

 private:
  Graph graph_;
  int comparer_ = -1;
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
