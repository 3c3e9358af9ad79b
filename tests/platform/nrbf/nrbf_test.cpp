#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/nrbf/objects.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace platform::nrbf {
namespace {

const std::string kGame = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Little-endian byte assembly for hand-made streams.
struct Bytes {
  std::string s;
  Bytes& U8(int b) {
    s.push_back(static_cast<char>(b));
    return *this;
  }
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& Str(const std::string& t) {
    auto n = static_cast<std::uint32_t>(t.size());
    do {
      U8(static_cast<int>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
    s += t;
    return *this;
  }
  Bytes& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& Library(std::int32_t id, const std::string& name) { return U8(12).I32(id).Str(name); }
  // ClassWithMembersAndTypes with Int32 members only.
  Bytes& IntClass(std::int32_t id, const std::string& name, std::vector<std::string> members, std::int32_t lib) {
    U8(5).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
    for (const auto& m : members) Str(m);
    for (std::size_t i = 0; i < members.size(); ++i) U8(0);
    for (std::size_t i = 0; i < members.size(); ++i) U8(8);
    return I32(lib);
  }
  Bytes& End() { return U8(11); }
};

// A graph with the shapes our files use: a game class holding strings, an
// enum, an empty and a filled dictionary, and a second object of the same
// class.
void BuildSample(GraphBuilder& b) {
  const auto bool_map = DictionaryType::OfBool();
  const auto enum_map = DictionaryType::OfClass("Status", kGame);
  const Value empty = b.Dictionary(bool_map, {});
  const Value filled = b.Dictionary(
      bool_map,
      {{"a", Value::Bool(true)}, {"b", Value::Bool(false)}, {"c", Value::Bool(true)}, {"d", Value::Bool(false)}});
  const Value statuses = b.Dictionary(enum_map, {{"a", b.Enum("Status", kGame, 2)}, {"b", b.Enum("Status", kGame, 1)}});
  const Value child1 =
      b.Class("Child", kGame, {{"n", MemberType::Int32(), Value::Int(7)}, {"s", MemberType::String(), b.Text("a")}});
  const Value child2 =
      b.Class("Child", kGame, {{"n", MemberType::Int32(), Value::Int(-8)}, {"s", MemberType::String(), Value::Null()}});
  b.SetRoot(b.AddClass(
      "Root", kGame,
      {{"name", MemberType::String(), b.Text("a")},
       {"big", MemberType::Int64(), Value::Int(INT64_MIN)},
       {"flag", MemberType::Bool(), Value::Bool(true)},
       {"when", MemberType::Date(), Value::Date(DateTime::From(637'000'000'000'000'000, DateTime::Kind::Utc))},
       {"empty", MemberType::SystemClass(bool_map.DictionaryName()), empty},
       {"filled", MemberType::SystemClass(bool_map.DictionaryName()), filled},
       {"statuses", MemberType::SystemClass(enum_map.DictionaryName()), statuses},
       {"child1", MemberType::Class("Child", kGame), child1},
       {"child2", MemberType::Class("Child", kGame), child2}}));
}

Graph SampleGraph() {
  GraphBuilder b;
  BuildSample(b);
  return b.Take();
}

// A smaller graph of other shapes: the same root class name with other
// members, one dictionary with a key the sample also has.
void BuildSmall(GraphBuilder& b) {
  const auto bool_map = DictionaryType::OfBool();
  const Value filled = b.Dictionary(bool_map, {{"b", Value::Bool(true)}});
  b.SetRoot(b.AddClass("Root", kGame,
                       {{"label", MemberType::String(), b.Text("a much longer text than any of the sample's")},
                        {"filled", MemberType::SystemClass(bool_map.DictionaryName()), filled}}));
}

std::size_t CountOf(const std::string& hay, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

TEST(NrbfWriter, StreamStartsWithHeaderThenGameLibraryThenRootClass) {
  const auto bytes = Write(SampleGraph());
  ASSERT_TRUE(bytes) << bytes.error();
  Bytes expect;
  expect.Header(1).Library(2, kGame).U8(5).I32(1).Str("Root");
  EXPECT_EQ(bytes->substr(0, expect.s.size()), expect.s);
  EXPECT_EQ(bytes->back(), '\x0b');
}

TEST(NrbfWriter, SharesStringsClassLayoutsAndTheComparer) {
  const auto bytes = Write(SampleGraph());
  ASSERT_TRUE(bytes) << bytes.error();
  // The string "a" is used as a member, a key twice and a child's member:
  // it is stored once and referenced after.
  const auto g = Read(*bytes);
  ASSERT_TRUE(g) << g.error();
  int strings_a = 0, comparers = 0, dictionaries = 0;
  for (const Object& o : g->objects) {
    if (o.kind == Object::Kind::String && o.text == "a") ++strings_a;
    if (o.kind == Object::Kind::Class && o.name == kStringComparerClass) ++comparers;
    if (o.kind == Object::Kind::Class && o.name.rfind("System.Collections.Generic.Dictionary", 0) == 0) ++dictionaries;
  }
  EXPECT_EQ(strings_a, 1);
  EXPECT_EQ(comparers, 1);
  EXPECT_EQ(dictionaries, 3);
  // The two layouts of the bool dictionary (empty: three members; filled:
  // four) are each written in full once; the class names appear once per
  // layout, the second Child once.
  const auto bool_name = DictionaryType::OfBool().DictionaryName();
  EXPECT_EQ(CountOf(*bytes, bool_name), 2u + 2u);  // two class records plus two member type names in Root
  EXPECT_EQ(CountOf(*bytes, "Child"), 3u);         // the record once, two member types in Root
}

// Saves reuse one builder and one writer; a graph built and written after
// another must come out as it does from new ones, whichever is bigger.
TEST(NrbfWriter, ReusedBuilderAndWriterCarryNothingOver) {
  GraphBuilder fresh_sample, fresh_small;
  BuildSample(fresh_sample);
  BuildSmall(fresh_small);
  const auto sample = Write(fresh_sample.graph());
  const auto small = Write(fresh_small.graph());
  ASSERT_TRUE(sample && small);
  GraphBuilder b;
  Writer w;
  for (const bool big : {true, false, true, false, false}) {
    b.Reset();
    big ? BuildSample(b) : BuildSmall(b);
    const auto bytes = w.Write(b.graph());
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(std::string(*bytes), big ? *sample : *small);
  }
  b.Reset();
  BuildSmall(b);
  EXPECT_EQ(b.graph().objects.size(), fresh_small.graph().objects.size());
}

// A caller may add objects to the graph itself (arrays of its own); objects
// the builder adds after them, in a reused builder too, go after them.
TEST(NrbfWriter, ObjectsAddedThroughTheGraphStayPut) {
  GraphBuilder b;
  BuildSample(b);
  b.Reset();
  const Value first = b.Text("first");
  Object array;
  array.kind = Object::Kind::Array;
  array.element_type = MemberType::String();
  array.values = {first};
  const int at = b.graph().Add(std::move(array));
  const Value second = b.Text("second");
  b.SetRoot(b.AddClass("Root", kGame,
                       {{"list", MemberType{BinaryType::StringArray, PrimitiveType::Int32, {}, {}}, Value::Ref(at)},
                        {"name", MemberType::String(), second}}));
  const Graph& g = b.graph();
  ASSERT_EQ(g.objects.size(), 4u);
  EXPECT_EQ(g.objects[static_cast<std::size_t>(at)].kind, Object::Kind::Array);
  EXPECT_NE(second.ref, at);
  EXPECT_EQ(g.objects[static_cast<std::size_t>(second.ref)].text, "second");
  const auto bytes = Write(g);
  ASSERT_TRUE(bytes) << bytes.error();
  const auto back = Read(*bytes);
  ASSERT_TRUE(back) << back.error();
}

// The writer's name tables grow past their first size: a class whose
// members name more libraries than the graph has objects.
TEST(NrbfWriter, ManyLibrariesInOneClass) {
  GraphBuilder b;
  std::vector<std::string> libraries;
  for (int i = 0; i < 40; ++i) libraries.push_back("Library" + std::to_string(i));
  std::vector<Member> members;
  for (int i = 0; i < 40; ++i)
    members.push_back(
        {"m" + std::to_string(i), MemberType::Class("Thing", libraries[static_cast<std::size_t>(i)]), Value::Null()});
  b.SetRoot(b.AddClass("Root", kGame, members));
  const auto bytes = Write(b.graph());
  ASSERT_TRUE(bytes) << bytes.error();
  const auto g = Read(*bytes);
  ASSERT_TRUE(g) << g.error();
  const Object& root = g->objects[static_cast<std::size_t>(g->root)];
  ASSERT_EQ(root.member_types.size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(root.member_types[i].library, libraries[i]);
}

TEST(NrbfRoundTrip, EveryValueKindSurvives) {
  const Graph in = SampleGraph();
  const auto bytes = Write(in);
  ASSERT_TRUE(bytes) << bytes.error();
  const auto out = Read(*bytes);
  ASSERT_TRUE(out) << out.error();
  const ClassView root = ClassView::Expect(*out, Value::Ref(out->root), "Root");
  EXPECT_EQ(root.String("name"), "a");
  EXPECT_EQ(root.Int64("big"), INT64_MIN);
  EXPECT_TRUE(root.Bool("flag"));
  EXPECT_EQ(root.Date("when").Ticks(), 637'000'000'000'000'000);
  EXPECT_EQ(root.Date("when").GetKind(), DateTime::Kind::Utc);
  int seen = 0;
  EXPECT_TRUE(
      ReadDictionary(*out, root.Get("empty"), "System.Boolean", [&](const std::string&, const Value&) { ++seen; }));
  EXPECT_EQ(seen, 0);
  std::string keys;
  std::string flags;
  EXPECT_TRUE(ReadDictionary(*out, root.Get("filled"), "System.Boolean", [&](const std::string& k, const Value& v) {
    keys += k;
    flags += AsBool(v, "v") ? '1' : '0';
  }));
  EXPECT_EQ(keys, "abcd");
  EXPECT_EQ(flags, "1010");
  std::vector<std::int32_t> statuses;
  ReadDictionary(*out, root.Get("statuses"), "Status",
                 [&](const std::string&, const Value& v) { statuses.push_back(AsEnum(*out, v, "Status")); });
  EXPECT_EQ(statuses, (std::vector<std::int32_t>{2, 1}));
  const ClassView c1 = ClassView::Expect(*out, root.Get("child1"), "Child");
  const ClassView c2 = ClassView::Expect(*out, root.Get("child2"), "Child");
  EXPECT_EQ(c1.Int32("n"), 7);
  EXPECT_EQ(c1.String("s"), "a");
  EXPECT_EQ(c2.Int32("n"), -8);
  EXPECT_EQ(c2.String("s"), std::nullopt);
  // Writing what was read gives the same bytes.
  const auto again = Write(*out);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *bytes);
}

TEST(NrbfDictionary, BucketCountFollowsTheRuntimesGrowth) {
  const std::pair<std::size_t, std::int32_t> cases[] = {{0, 0},  {1, 3},   {3, 3},   {4, 7},   {7, 7},
                                                        {8, 17}, {17, 17}, {18, 37}, {38, 89}, {300, 431}};
  for (const auto& [count, size] : cases) EXPECT_EQ(DictionaryHashSize(count), size) << count;
}

TEST(NrbfDateTime, KindLivesInTheTopTwoBits) {
  const DateTime utc = DateTime::From(5, DateTime::Kind::Utc);
  EXPECT_EQ(utc.raw, (std::uint64_t{1} << 62) | 5);
  const DateTime local_dst{(std::uint64_t{3} << 62) | 9};
  EXPECT_EQ(local_dst.GetKind(), DateTime::Kind::Local);
  EXPECT_EQ(local_dst.Ticks(), 9);
}

TEST(NrbfReader, ResolvesForwardReferencesAndUntypedRecords) {
  // Root (untyped ClassWithMembers) refers to a string written after it and
  // holds a boxed Int32; a primitive array and a library record arrive late.
  Bytes b;
  b.Header(1).Library(2, kGame);
  b.U8(3).I32(1).Str("Root").I32(3).Str("later").Str("boxed").Str("nums").I32(2);
  b.U8(9).I32(5);         // later: reference forward
  b.U8(8).U8(8).I32(42);  // boxed: MemberPrimitiveTyped Int32
  b.U8(9).I32(6);         // nums: reference forward
  b.U8(6).I32(5).Str("hello");
  b.U8(15).I32(6).I32(3).U8(8).I32(1).I32(2).I32(3);
  b.End();
  const auto g = Read(b.s);
  ASSERT_TRUE(g) << g.error();
  const ClassView root = ClassView::Expect(*g, Value::Ref(g->root), "Root");
  EXPECT_EQ(root.String("later"), "hello");
  EXPECT_EQ(root.Int32("boxed"), 42);
  EXPECT_EQ(root.object().library, kGame);
  const Object& nums = g->objects[static_cast<std::size_t>(root.Get("nums").ref)];
  ASSERT_EQ(nums.values.size(), 3u);
  EXPECT_EQ(nums.values[2].i, 3);
}

TEST(NrbfReader, NullRunsFillObjectArrays) {
  Bytes b;
  b.Header(1).Library(2, kGame);
  b.U8(5).I32(1).Str("Root").I32(1).Str("arr").U8(5).I32(2);
  b.U8(9).I32(3);
  b.U8(16).I32(3).I32(300).U8(13).U8(200).U8(14).I32(99).U8(6).I32(4).Str("x");
  b.End();
  const auto g = Read(b.s);
  ASSERT_TRUE(g) << g.error();
  const Object& arr =
      g->objects[static_cast<std::size_t>(ClassView::Expect(*g, Value::Ref(g->root), "Root").Get("arr").ref)];
  ASSERT_EQ(arr.values.size(), 300u);
  EXPECT_TRUE(arr.values[298].IsNull());
  EXPECT_EQ(arr.values[299].kind, Value::Kind::Ref);
}

// Streams that must be refused with an error, each for one reason.
TEST(NrbfReader, RefusesMalformedStreams) {
  struct Case {
    const char* what;
    const char* reason;  // a fragment of the expected message
    std::string bytes;
  };
  auto with_root = [](auto&& body) {
    Bytes b;
    b.Header(1).Library(2, kGame);
    body(b);
    return b.s;
  };
  const Case cases[] = {
      {"empty", "ends early", ""},
      {"not a header", "header", Bytes().U8(5).s},
      {"wrong version", "version", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End().s},
      {"no end record", "ends early", with_root([](Bytes& b) { b.IntClass(1, "Root", {"a"}, 2).I32(1); })},
      {"root missing", "root object", with_root([](Bytes& b) { b.IntClass(3, "Root", {"a"}, 2).I32(1).End(); })},
      {"reference to nothing", "missing object",
       with_root([](Bytes& b) { b.U8(5).I32(1).Str("Root").I32(1).Str("s").U8(1).I32(2).U8(9).I32(77).End(); })},
      {"unknown library", "missing library", with_root([](Bytes& b) { b.IntClass(1, "Root", {"a"}, 9).I32(1).End(); })},
      {"object id used twice", "used twice",
       with_root([](Bytes& b) { b.IntClass(1, "Root", {"a"}, 2).I32(1).U8(6).I32(1).Str("x").End(); })},
      {"class layout used before it is defined", "not defined before use",
       with_root([](Bytes& b) { b.U8(1).I32(1).I32(40).End(); })},
      {"string longer than the stream", "ends early",
       with_root([](Bytes& b) { b.U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0x7F).End(); })},
      {"length prefix of six bytes", "prefix is too long",
       with_root([](Bytes& b) { b.U8(6).I32(1).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x01).End(); })},
      {"member count beyond the stream", "exceeds the stream",
       with_root([](Bytes& b) { b.U8(5).I32(1).Str("Root").I32(0x7FFFFFFF).End(); })},
      {"negative member count", "negative", with_root([](Bytes& b) { b.U8(5).I32(1).Str("Root").I32(-1).End(); })},
      {"array larger than any file", "too many", with_root([](Bytes& b) { b.U8(16).I32(1).I32(0x7FFFFFFF).End(); })},
      {"rectangular array overflowing", "too large",
       with_root([](Bytes& b) { b.U8(7).I32(1).U8(2).I32(3).I32(0x10000).I32(0x10000).I32(0x10000).U8(2).End(); })},
      {"null run past the array", "past the end",
       with_root([](Bytes& b) { b.U8(16).I32(1).I32(2).U8(13).U8(3).End(); })},
      {"null run as a member", "outside an array",
       with_root([](Bytes& b) { b.U8(5).I32(1).Str("Root").I32(1).Str("s").U8(2).I32(2).U8(13).U8(1).End(); })},
      {"unknown record", "record type 21", with_root([](Bytes& b) { b.U8(21).End(); })},
      {"unknown member type", "member type 9",
       with_root([](Bytes& b) { b.U8(5).I32(1).Str("Root").I32(1).Str("s").U8(9).I32(2).End(); })},
      {"unknown primitive type", "primitive type 4",
       with_root([](Bytes& b) { b.U8(5).I32(1).Str("Root").I32(1).Str("s").U8(0).U8(4).I32(2).End(); })},
  };
  for (const Case& c : cases) {
    const auto g = Read(c.bytes);
    ASSERT_FALSE(g) << c.what;
    EXPECT_NE(g.error().find(c.reason), std::string::npos) << c.what << ": " << g.error();
  }
}

TEST(NrbfReader, RefusesObjectsNestedBeyondTheDepthLimit) {
  // Each inline value holds the next one: ClassWithMembersAndTypes whose one
  // member is an object, repeated.
  Bytes b;
  b.Header(1).Library(2, kGame);
  for (int i = 0; i < 100; ++i) b.U8(5).I32(i == 0 ? 1 : -i - 2).Str("N").I32(1).Str("n").U8(2).I32(2);
  b.U8(10);
  b.End();
  const auto g = Read(b.s);
  ASSERT_FALSE(g);
  EXPECT_NE(g.error().find("deep"), std::string::npos) << g.error();
  ReadLimits deep;
  deep.max_depth = 200;
  EXPECT_TRUE(Read(b.s, deep)) << "the same stream within a larger limit";
}

TEST(NrbfReader, RefusesReusingOneLongLayoutWithoutBound) {
  // One class with a 60 kB member name, then many records that repeat its
  // layout: the copies would grow memory far past the input.
  const std::string name(60'000, 'm');
  Bytes b;
  b.Header(1).Library(2, kGame);
  b.U8(5).I32(1).Str("R").I32(1).Str(name).U8(0).U8(8).I32(2).I32(0);
  for (int i = 0; i < 2000; ++i) b.U8(1).I32(10 + i).I32(1).I32(i);
  b.End();
  ReadLimits small;
  small.max_copied_bytes = 1u << 20;
  const auto g = Read(b.s, small);
  ASSERT_FALSE(g);
  EXPECT_NE(g.error().find("reused"), std::string::npos) << g.error();
}

TEST(NrbfReader, EveryTruncationAndByteFlipIsHandled) {
  const auto bytes = Write(SampleGraph());
  ASSERT_TRUE(bytes);
  for (std::size_t n = 0; n < bytes->size(); ++n) EXPECT_FALSE(Read(bytes->substr(0, n))) << "cut at " << n;
  // Flipped bytes may still form a valid stream; they must never crash, and
  // whatever reads back must be writable or refused cleanly.
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    for (int mask : {0x01, 0xFF}) {
      std::string flipped = *bytes;
      flipped[i] = static_cast<char>(flipped[i] ^ mask);
      const auto g = Read(flipped);
      if (g) (void)Write(*g);
    }
  }
}

}  // namespace
}  // namespace platform::nrbf
