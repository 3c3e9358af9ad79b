/*
 * Builds object graphs for the writer and reads typed values back out of graphs from the reader.
 * GraphBuilder appends strings, classes and dictionaries to one Graph and hands out references by
 * index; after Reset it refills the old objects so that their strings and lists keep their memory.
 * ClassView and the As... functions go the other way: they check kind, name and declared type
 * before giving out a value, and throw FormatError on a mismatch. Dictionary and ReadDictionary
 * are the two ends of the same layout: a class that points to an array of key and value pairs.
 */
#include "platform/nrbf/objects.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace platform::nrbf {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw FormatError(what); }

constexpr std::string_view kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[[System.String,";
constexpr std::string_view kPairPrefix = "System.Collections.Generic.KeyValuePair`2[[System.String,";

bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

// The runtime's bucket sizes: a fixed table, then primes found by search.
std::int64_t NextPrime(std::int64_t min) {
  static constexpr std::int64_t kPrimes[] = {
      3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
      131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
      1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
      12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
      108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
      968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
  for (std::int64_t p : kPrimes)
    if (p >= min) return p;
  // Past the table, only odd candidates are tried, since min | 1 is odd and the step is 2. Primes
  // one above a multiple of 101 are passed over, as the runtime does. If the search reaches the
  // Int32 limit, min itself comes back.
  for (std::int64_t i = min | 1; i < std::numeric_limits<std::int32_t>::max(); i += 2)
    if (IsPrime(i) && (i - 1) % 101 != 0) return i;
  return min;
}

bool PrimitiveMatches(const MemberType& declared, PrimitiveType p) {
  // A member declared as Object may hold any boxed value, so its declaration proves nothing and
  // callers must still check the kind of the value itself. A member declared as another primitive
  // is refused even if its number would fit.
  return declared.binary == BinaryType::Object || (declared.binary == BinaryType::Primitive && declared.primitive == p);
}

}  // namespace

// The class name and the pair name must carry the same argument list. GraphBuilder::Dictionary
// spells it again in its own strings, so a change here must be made there too.
std::string DictionaryType::TypeArguments() const {
  return "[[System.String, " + std::string(kSystemLibrary) + "],[" + value_name + ", " + value_library + "]]";
}
std::string DictionaryType::DictionaryName() const {
  return "System.Collections.Generic.Dictionary`2" + TypeArguments();
}
std::string DictionaryType::PairName() const { return "System.Collections.Generic.KeyValuePair`2" + TypeArguments(); }

// Replays the growth of a dictionary filled one entry at a time: start at 3 and, while too small,
// go to the first prime at or above double the size. For 8 entries that is 3, then 7 (from 6),
// then 17 (from 14).
std::int32_t DictionaryHashSize(std::size_t count) {
  if (count == 0) return 0;
  std::int64_t size = 3;
  while (static_cast<std::size_t>(size) < count) size = NextPrime(2 * size);
  return static_cast<std::int32_t>(size);
}

// Keeps the objects and only marks them all as stale, to be refilled by NextObject. Indexes handed
// out earlier lose their meaning, and the shared comparer must be built anew.
void GraphBuilder::Reset() {
  used_ = 0;
  stale_ = graph_.objects.size();
  graph_.root = -1;
  comparer_ = -1;
}

Graph GraphBuilder::Take() {
  Trim();
  Graph g = std::move(graph_);
  graph_ = Graph{};
  // Runs after graph_ is replaced, so that no object that has just moved out is counted as stale.
  Reset();
  return g;
}

// Hands out the next slot, reusing a stale object if one is left. Member lists and values still
// hold their old content, so each caller must resize or clear them. The reference is good only
// until the next object is added, because growth can move the whole vector; that is why the public
// methods return indexes.
Object& GraphBuilder::NextObject(Object::Kind kind) {
  Sync();
  if (stale_ > 0) {
    --stale_;
  } else {
    graph_.objects.emplace_back();
  }
  Object& o = graph_.objects[used_++];
  o.kind = kind;
  o.name.clear();
  o.library.clear();
  o.text.clear();
  o.element_type.binary = BinaryType::Object;
  o.element_type.primitive = PrimitiveType::Int32;
  o.element_type.class_name.clear();
  o.element_type.library.clear();
  o.inline_value = false;
  return o;
}

namespace {

void Assign(MemberType& to, const TypeRef& from) {
  to.binary = from.binary;
  to.primitive = from.primitive;
  to.class_name.assign(from.class_name);
  to.library.assign(from.library);
}

// Fills a class object's member lists in place: resizing to the same count
// as the last use keeps every name's room.
template <typename Members>
void FillMembers(Object& o, const Members& members) {
  // The three lists run in parallel: entry i of each describes the same member. Assigning into the
  // existing strings, rather than replacing them, is what preserves their memory.
  o.member_names.resize(members.size());
  o.member_types.resize(members.size());
  o.values.resize(members.size());
  std::size_t i = 0;
  for (const auto& m : members) {
    o.member_names[i].assign(m.name);
    Assign(o.member_types[i], TypeRef(m.type));
    o.values[i] = m.value;
    ++i;
  }
}

}  // namespace

Value GraphBuilder::Text(std::string_view text) {
  Object& o = NextObject(Object::Kind::String);
  o.member_names.clear();
  o.member_types.clear();
  o.values.clear();
  o.text.assign(text);
  return Value::Ref(static_cast<int>(used_) - 1);
}

// The views must not point into strings of this graph, since NextObject can clear or move those
// before they are copied here.
Object& GraphBuilder::NextClass(std::string_view name, std::string_view library, bool inline_value) {
  Object& o = NextObject(Object::Kind::Class);
  o.name.assign(name);
  o.library.assign(library);
  o.inline_value = inline_value;
  return o;
}

int GraphBuilder::AddClass(std::string_view name, std::string_view library, std::initializer_list<MemberRef> members,
                           bool inline_value) {
  FillMembers(NextClass(name, library, inline_value), members);
  // Filling the members adds no object, so the last slot taken is still this class.
  return static_cast<int>(used_) - 1;
}

int GraphBuilder::AddClass(std::string_view name, std::string_view library, const std::vector<Member>& members,
                           bool inline_value) {
  FillMembers(NextClass(name, library, inline_value), members);
  return static_cast<int>(used_) - 1;
}

// An enum is stored as an inline class with the single Int32 member "value__", which AsEnum reads
// back.
Value GraphBuilder::Enum(std::string_view name, std::string_view library, std::int32_t value) {
  return Value::Ref(AddClass(name, library, {{"value__", TypeRef::Int32(), Value::Int(value)}}, true));
}

Value GraphBuilder::Dictionary(const DictionaryType& type,
                               const std::vector<std::pair<std::string_view, Value>>& pairs) {
  // One comparer object serves all dictionaries of a graph. It is added before first_pair is taken
  // below, so it cannot upset the pair numbering.
  if (comparer_ < 0) comparer_ = AddClass(kStringComparerClass, "", std::initializer_list<MemberRef>{});
  // The names as TypeArguments spells them, built in kept strings.
  auto arguments = [&](std::string& to, std::string_view generic) {
    to.assign(generic);
    to.append("[[System.String, ").append(kSystemLibrary).append("],[");
    to.append(type.value_name).append(", ").append(type.value_library).append("]]");
  };
  arguments(dictionary_name_, "System.Collections.Generic.Dictionary`2");
  const auto hash_size = DictionaryHashSize(pairs.size());
  const MemberRef version{"Version", TypeRef::Int32(), Value::Int(static_cast<std::int64_t>(pairs.size()))};
  const MemberRef comparer{"Comparer", TypeRef::SystemClass(kStringComparerClass), Value::Ref(comparer_)};
  const MemberRef hash{"HashSize", TypeRef::Int32(), Value::Int(hash_size)};
  // A dictionary that never held an entry stores no pair array at all, so
  // its class layout differs from that of a filled one.
  if (pairs.empty()) return Value::Ref(AddClass(dictionary_name_, "", {version, comparer, hash}));
  arguments(pair_name_, "System.Collections.Generic.KeyValuePair`2");
  pair_array_name_.assign(pair_name_).append("[]");
  Sync();
  // Two objects per pair; grow geometrically so that many dictionaries in
  // one graph do not each move every object built so far.
  const std::size_t needed = used_ + 2 * pairs.size() + 2;
  if (graph_.objects.capacity() < needed) graph_.objects.reserve(std::max(needed, 2 * graph_.objects.capacity()));
  const TypeRef value_type(type.value_member);
  // The loop below must add exactly two objects per pair, because the array computes its
  // references from this start. With first_pair at 5 and two pairs, the keys land at 5 and 7,
  // their pair classes at 6 and 8, and the array at 9. Objects that the values refer to have to be
  // built before this call.
  std::size_t first_pair = used_;
  for (const auto& [key, value] : pairs) {
    const Value k = Text(key);
    AddClass(pair_name_, "", {{"key", TypeRef::String(), k}, {"value", value_type, value}}, true);
  }
  // This reference must be finished with before AddClass below adds the dictionary, which may move
  // the array; only array_index is used from then on.
  Object& array = NextObject(Object::Kind::Array);
  const int array_index = static_cast<int>(used_) - 1;
  array.member_names.clear();
  array.member_types.clear();
  Assign(array.element_type, TypeRef::SystemClass(pair_name_));
  array.values.resize(pairs.size());
  // Each pair is its key string, then its class.
  for (std::size_t i = 0; i < pairs.size(); ++i) array.values[i] = Value::Ref(static_cast<int>(first_pair + 2 * i + 1));
  return Value::Ref(AddClass(
      dictionary_name_, "",
      {version, comparer, hash, {"KeyValuePairs", TypeRef::SystemClass(pair_array_name_), Value::Ref(array_index)}}));
}

// Turns null into an error, for places where the object is required; ExpectOrNull leaves that
// choice to its caller.
ClassView ClassView::Expect(const Graph& g, const Value& v, std::string_view name) {
  auto view = ExpectOrNull(g, v, name);
  if (!view) Fail("missing " + std::string(name) + " object");
  return *view;
}

// Only null gives an empty result. A bad index, a string, an array or a class of another name
// throws. The library is not compared, so a class with the right name from any library is
// accepted.
std::optional<ClassView> ClassView::ExpectOrNull(const Graph& g, const Value& v, std::string_view name) {
  if (v.IsNull()) return std::nullopt;
  if (v.kind != Value::Kind::Ref || v.ref < 0 || static_cast<std::size_t>(v.ref) >= g.objects.size())
    Fail("expected a " + std::string(name) + " object");
  const Object& o = g.objects[static_cast<std::size_t>(v.ref)];
  if (o.kind != Object::Kind::Class || o.name != name)
    Fail("expected a " + std::string(name) + " object, found " +
         (o.kind == Object::Kind::Class ? o.name : std::string("a non-class")));
  return ClassView(g, o);
}

// Returns the number of members when the name is not found. As values is as long as the name list,
// the getters catch this with the same test that guards their index.
std::size_t ClassView::IndexOf(std::string_view member) const {
  for (std::size_t i = 0; i < object_->member_names.size(); ++i)
    if (object_->member_names[i] == member) return i;
  return object_->member_names.size();
}

bool ClassView::Has(std::string_view member) const { return IndexOf(member) < object_->member_names.size(); }

const Value& ClassView::Get(std::string_view member) const {
  const std::size_t i = IndexOf(member);
  if (i >= object_->values.size()) Fail(object_->name + " has no member " + std::string(member));
  return object_->values[i];
}

// Checks the declaration first and the value second, so a member declared Int64 fails here even
// when it holds 5.
std::int32_t ClassView::Int32(std::string_view member) const {
  const std::size_t i = IndexOf(member);
  if (i >= object_->values.size() || !PrimitiveMatches(object_->member_types[i], PrimitiveType::Int32))
    Fail(object_->name + "." + std::string(member) + " is missing or not an Int32");
  return AsInt32(object_->values[i], member);
}

std::int64_t ClassView::Int64(std::string_view member) const {
  const std::size_t i = IndexOf(member);
  if (i >= object_->values.size() || !PrimitiveMatches(object_->member_types[i], PrimitiveType::Int64) ||
      object_->values[i].kind != Value::Kind::Int)
    Fail(object_->name + "." + std::string(member) + " is missing or not an Int64");
  return object_->values[i].i;
}

bool ClassView::Bool(std::string_view member) const {
  const std::size_t i = IndexOf(member);
  if (i >= object_->values.size() || !PrimitiveMatches(object_->member_types[i], PrimitiveType::Boolean))
    Fail(object_->name + "." + std::string(member) + " is missing or not a Boolean");
  return AsBool(object_->values[i], member);
}

DateTime ClassView::Date(std::string_view member) const {
  const std::size_t i = IndexOf(member);
  if (i >= object_->values.size() || !PrimitiveMatches(object_->member_types[i], PrimitiveType::DateTime) ||
      object_->values[i].kind != Value::Kind::Date)
    Fail(object_->name + "." + std::string(member) + " is missing or not a DateTime");
  // The raw 64 bits are passed on whole, kind bits included; the tick range is not checked here.
  return DateTime{object_->values[i].u};
}

// A null string gives an empty optional, whereas a missing member throws in Get.
std::optional<std::string> ClassView::String(std::string_view member) const {
  return AsString(*graph_, Get(member), std::string(object_->name) + "." + std::string(member));
}

std::int32_t ClassView::Enum(std::string_view member, std::string_view enum_name) const {
  return AsEnum(*graph_, Get(member), enum_name);
}

std::int32_t AsInt32(const Value& v, std::string_view what) {
  // One Int kind carries every signed width, so the range is tested before narrowing: 3000000000
  // throws instead of wrapping to a negative number.
  if (v.kind != Value::Kind::Int || v.i < std::numeric_limits<std::int32_t>::min() ||
      v.i > std::numeric_limits<std::int32_t>::max())
    Fail(std::string(what) + " is not an Int32");
  return static_cast<std::int32_t>(v.i);
}

bool AsBool(const Value& v, std::string_view what) {
  if (v.kind != Value::Kind::Bool) Fail(std::string(what) + " is not a Boolean");
  return v.i != 0;
}

std::optional<std::string> AsString(const Graph& g, const Value& v, std::string_view what) {
  if (v.IsNull()) return std::nullopt;
  if (v.kind != Value::Kind::Ref || v.ref < 0 || static_cast<std::size_t>(v.ref) >= g.objects.size() ||
      g.objects[static_cast<std::size_t>(v.ref)].kind != Object::Kind::String)
    Fail(std::string(what) + " is not a string");
  return g.objects[static_cast<std::size_t>(v.ref)].text;
}

std::int32_t AsEnum(const Graph& g, const Value& v, std::string_view enum_name) {
  const ClassView e = ClassView::Expect(g, v, enum_name);
  return e.Int32("value__");
}

// Returns false for null and true for a dictionary, even an empty one, so callers can tell them
// apart. Pairs are visited as they are checked: a bad third pair throws after two visits, so a
// caller that needs all or nothing should collect into a temporary.
bool ReadDictionary(const Graph& g, const Value& v, std::string_view value_name,
                    const std::function<void(const std::string& key, const Value& value)>& visit) {
  if (v.IsNull()) return false;
  if (v.kind != Value::Kind::Ref || v.ref < 0 || static_cast<std::size_t>(v.ref) >= g.objects.size())
    Fail("expected a dictionary");
  const Object& o = g.objects[static_cast<std::size_t>(v.ref)];
  // Match the generic arguments by type name only: the library versions in
  // the name differ between runtimes.
  const std::string value_arg = "],[" + std::string(value_name) + ",";
  if (o.kind != Object::Kind::Class || !o.library.empty() || o.name.rfind(kDictionaryPrefix, 0) != 0 ||
      o.name.find(value_arg) == std::string::npos)
    Fail("expected a dictionary of " + std::string(value_name) + ", found " +
         (o.kind == Object::Kind::Class ? o.name : "a non-class"));
  const ClassView d(g, o);
  const std::int32_t hash_size = d.Int32("HashSize");
  if (hash_size < 0) Fail("dictionary with a negative bucket count");
  if (hash_size == 0) return true;  // the runtime ignores pairs of a dictionary without buckets
  if (!d.Has("KeyValuePairs")) Fail("dictionary with buckets but without its pairs");
  const Value& pairs_value = d.Get("KeyValuePairs");
  if (pairs_value.kind != Value::Kind::Ref || pairs_value.ref < 0 ||
      static_cast<std::size_t>(pairs_value.ref) >= g.objects.size() ||
      g.objects[static_cast<std::size_t>(pairs_value.ref)].kind != Object::Kind::Array)
    Fail("dictionary pairs are not an array");
  const Object& pairs = g.objects[static_cast<std::size_t>(pairs_value.ref)];
  std::unordered_set<std::string> seen;
  for (const Value& element : pairs.values) {
    if (element.kind != Value::Kind::Ref || element.ref < 0 ||
        static_cast<std::size_t>(element.ref) >= g.objects.size())
      Fail("dictionary pair is not an object");
    const Object& p = g.objects[static_cast<std::size_t>(element.ref)];
    // Only the key type is compared here, so visit has to check the kind and type of each value
    // itself.
    if (p.kind != Object::Kind::Class || p.name.rfind(kPairPrefix, 0) != 0) Fail("dictionary pair of the wrong class");
    const ClassView pair(g, p);
    const std::optional<std::string> key = pair.String("key");
    if (!key) Fail("dictionary key is null");
    if (!seen.insert(*key).second) Fail("dictionary key \"" + *key + "\" repeated");
    visit(*key, pair.Get("value"));
  }
  return true;
}

}  // namespace platform::nrbf
