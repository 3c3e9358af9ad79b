/*
 * Checks the byte codecs for the save data and for the virtual item storage. Stored fixture files
 * are decoded and compared with the states the peer helpers supply, and states are encoded,
 * decoded and compared again. For tolerance and refusal, a good file is read into an object graph,
 * altered by a lambda and written back, so the decoder meets a readable graph whose content is
 * unusual or wrong. Codec results are tested for success before their value or error is used.
 */
#include "game/data/save_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/data/virtual_storage_file.h"
#include "platform/nrbf/objects.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"
#include "tests/peer/peer_states.h"

namespace game {
namespace {

namespace nrbf = platform::nrbf;

// Returns the whole file unchanged; binary mode prevents any translation of line ends. A file that
// cannot be opened yields an empty string without an error here, so the failure shows up in the
// calling test.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KESTO_TEST_DATA_DIR) + "/peer/fixtures/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files the runtime's own serialiser wrote read back to the states it was
// given (the peer test checks the other direction).
TEST(SaveFileCodec, ReadsFilesTheRuntimeWrote) {
  const auto full = DecodeSaveData(Fixture("SARNICData_full.KESTO"));
  ASSERT_TRUE(full) << full.error();
  // Comparing the printed forms first gives a readable difference on failure; SameContent then
  // judges the states themselves.
  EXPECT_EQ(peer::Print(*full), peer::Print(peer::FullSave()));
  EXPECT_TRUE(SameContent(*full, peer::FullSave()));

  const auto fresh = DecodeSaveData(Fixture("SARNICData_fresh.KESTO"));
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_TRUE(SameContent(*fresh, peer::FreshSave())) << peer::Print(*fresh);
  // Absent and empty must stay distinct: the text comes back as no value, while the statistics
  // come back as a map object with no entries.
  EXPECT_FALSE(fresh->TimeData.has_value());
  ASSERT_NE(fresh->GameStats, nullptr);
  EXPECT_TRUE(fresh->GameStats->Empty());

  const auto storage = KESTOVirtualStorage::DecodeVirtualStorage(Fixture("VSData.KESTO"));
  ASSERT_TRUE(storage) << storage.error();
  // The Coins balance lies beyond the 32-bit range, so a narrowed read would print another number.
  // The string also fixes the order of the items.
  EXPECT_EQ(
      peer::Print(*storage),
      "items 3\n  \"XP\" \"XP\" 0 \"XP\" \"XP\" 0 \"\"\n  \"Coins\" \"Coins\" 12345678901 \"Coins\" \"Coins\" 0 \"\"\n"
      "  \"Gems\" \"Gems\" 7 \"Gems\" \"Gems\" 0 \"\"\n");
}

TEST(SaveFileCodec, EveryRecordRoundTrips) {
  // Puts nulls at two depths: a missing value and three missing objects at the top level, and a
  // missing selection inside an object that is itself present.
  SaveData with_nulls = peer::FullSave();
  with_nulls.TimeData.reset();
  with_nulls.GameStats = nullptr;
  with_nulls.pickupWordsData = nullptr;
  with_nulls.gameItemsNewStatusMap = nullptr;
  with_nulls.playerCharacterData->CurrSelected.reset();
  for (const SaveData& s : {peer::FullSave(), peer::FreshSave(), with_nulls}) {
    const auto bytes = EncodeSaveData(s);
    ASSERT_TRUE(bytes) << bytes.error();
    const auto back = DecodeSaveData(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(SameContent(*back, s)) << peer::Print(s);
  }
  const auto bytes = KESTOVirtualStorage::EncodeVirtualStorage(peer::Storage());
  ASSERT_TRUE(bytes);
  const auto back = KESTOVirtualStorage::DecodeVirtualStorage(*bytes);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->items.Size(), 3u);
  // Find returns a pointer to the map's entry, which is itself a pointer, hence the two
  // dereferences.
  EXPECT_EQ((*back->items.Find("Coins"))->Balance(), 12'345'678'901);
}

// The game keeps one writer per file and saves again and again: what it
// writes must not depend on what it wrote before (longer lists, other
// texts, nulls where there were objects).
TEST(SaveFileCodec, AReusedWriterWritesWhatAFreshOneWrites) {
  SaveData with_nulls = peer::FullSave();
  with_nulls.TimeData.reset();
  with_nulls.GameStats = nullptr;
  with_nulls.playerCharacterData->CurrSelected.reset();
  SaveData bigger = peer::FullSave();
  // The map is held by shared pointer, so it is cloned before the extra entry goes in. Adding
  // through the old pointer would also change the map for any other holder.
  bigger.GameStats = std::make_shared<GameStatMap>(*bigger.GameStats);
  bigger.GameStats->Set("AnotherStatistic",
                        GameStat{"AnotherStatistic", "a description of some length", 3, "icon", true});
  bigger.playerPlatformData = std::make_shared<PlayerPlatformData>(*bigger.playerPlatformData);
  bigger.playerPlatformData->UnlockDict.Set("SomePlatformNotInTheFullSave", true);
  SaveData fresh_save = peer::FreshSave();
  SaveDataWriter w;
  // The order makes one writer go from long content to nulls, on to a fresh save, and back to long
  // content. Anything left over from an earlier save would make the bytes differ from those of
  // EncodeSaveData.
  for (const SaveData* s : {&bigger, &with_nulls, &fresh_save, &bigger, &with_nulls}) {
    const auto fresh = EncodeSaveData(*s);
    ASSERT_TRUE(fresh) << fresh.error();
    const auto again = w.Encode(*s);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(std::string(*again), *fresh) << peer::Print(*s);
  }
  using KESTOVirtualStorage::VirtualItem;
  auto storage = peer::Storage();
  auto more = peer::Storage();
  more.Set("ALongerItemIdentifier",
           std::make_shared<VirtualItem>("ALongerItemIdentifier", "A name of some length", "A description",
                                         VirtualItem::VirtualItemType::NonConsumable, 42, "an icon"));
  KESTOVirtualStorage::VirtualStorageWriter vw;
  // Alternating the two lists has the writer both shrink and grow, and repeats each after the
  // other.
  for (const auto* items : {&more, &storage, &more, &storage}) {
    const auto fresh = KESTOVirtualStorage::EncodeVirtualStorage(*items);
    const auto again = vw.Encode(*items);
    ASSERT_TRUE(fresh && again);
    EXPECT_EQ(std::string(*again), *fresh);
  }
}

// Rewrites one class of a file's graph and hands back the new bytes.
std::string Edit(const std::string& bytes, const std::function<void(nrbf::Graph&)>& edit) {
  // EXPECT is used because gtest's ASSERT macros return without a value, which does not compile in
  // a function returning a string.
  auto g = nrbf::Read(bytes);
  EXPECT_TRUE(g) << g.error();
  edit(g.value());
  auto out = nrbf::Write(g.value());
  EXPECT_TRUE(out) << out.error();
  return out.value();
}

nrbf::Object* FindClass(nrbf::Graph& g, const std::string& name) {
  for (auto& o : g.objects)
    if (o.kind == nrbf::Object::Kind::Class && o.name == name) return &o;
  return nullptr;
}

TEST(SaveFileCodec, ToleratesWhatOtherVersionsMayWrite) {
  const std::string original = Fixture("SARNICData_full.KESTO");
  // A later version's extra members, another comparer class, and an enum
  // value this version does not know.
  const std::string edited = Edit(original, [](nrbf::Graph& g) {
    nrbf::Object* root = FindClass(g, "SaveData");
    // A member's name, type and value share one index across three lists, so all three must grow
    // together.
    root->member_names.push_back("FutureField");
    root->member_types.push_back(nrbf::MemberType::Int64());
    root->values.push_back(nrbf::Value::Int(99));
    for (auto& o : g.objects) {
      if (o.kind == nrbf::Object::Kind::Class && o.name == nrbf::kStringComparerClass)
        o.name = "System.Collections.Generic.GenericEqualityComparer`1";
      if (o.kind == nrbf::Object::Kind::Class && o.name == "NewItemStatus" && o.values[0].i == 1) o.values[0].i = 7;
    }
  });
  const auto s = DecodeSaveData(edited);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->Highscore, 1234);
  // The unknown number 7 reads as Locked instead of making the whole load fail.
  EXPECT_EQ(*s->gameItemsNewStatusMap->Find("StickmanPengke"), NewItemStatus::Locked);
}

TEST(SaveFileCodec, RefusesFilesThatAreNotSaves) {
  const std::string full = Fixture("SARNICData_full.KESTO");
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Every edited row starts again from the unmodified bytes in full, so the changes do not add up.
  // The reason needs to be only a part of the error text.
  const Case cases[] = {
      {"the storage file", Fixture("VSData.KESTO"), "expected a SaveData"},
      {"a missing member", Edit(full, [](nrbf::Graph& g) { FindClass(g, "PlayerData")->member_names[0] = "Renamed"; }),
       "PlayerData.Level is missing"},
      {"an int where a string belongs",
       Edit(full,
            [](nrbf::Graph& g) {
              nrbf::Object* root = FindClass(g, "SaveData");
              // Type and value change together, so the graph stays consistent and the refusal has
              // to come from the save decoder's own check.
              root->member_types[2] = nrbf::MemberType::Int32();
              root->values[2] = nrbf::Value::Int(5);
            }),
       "not a string"},
      {"an unlock map that is null",
       Edit(full, [](nrbf::Graph& g) { FindClass(g, "PlayerPlatformData")->values[1] = nrbf::Value::Null(); }),
       "UnlockDict is null"},
      {"buckets without pairs",
       Edit(full,
            [](nrbf::Graph& g) {
              // Dictionaries are recognised by shape, not by class name. The size test comes
              // first, since it guarantees that index 3 exists.
              for (auto& o : g.objects)
                if (o.kind == nrbf::Object::Kind::Class && o.member_names.size() == 4 &&
                    o.member_names[3] == "KeyValuePairs") {
                  o.member_names.pop_back();
                  o.member_types.pop_back();
                  o.values.pop_back();
                }
            }),
       "without its pairs"},
      {"a repeated key",
       Edit(full,
            [](nrbf::Graph& g) {
              // Strings are objects in the graph, so rewriting this text turns one key into a copy
              // of another.
              for (auto& o : g.objects)
                if (o.kind == nrbf::Object::Kind::String && o.text == "StickmanXiaochou") o.text = "StickmanPengke";
            }),
       "repeated"},
  };
  for (const Case& c : cases) {
    const auto s = DecodeSaveData(c.bytes);
    // Must be fatal, as error() is read next and has meaning only for a failed decode.
    ASSERT_FALSE(s) << c.what;
    EXPECT_NE(s.error().find(c.reason), std::string::npos) << c.what << ": " << s.error();
  }
  // The reverse of the first row: each decoder refuses the other's file.
  EXPECT_FALSE(KESTOVirtualStorage::DecodeVirtualStorage(full)) << "a save is not a storage file";
}

}  // namespace
}  // namespace game
