// Numbers in the configuration files: a value that does not fit its type,
// is not finite or lies outside its field's range stops start-up with the
// file and the field named, before anything is built from it. The debug
// build runs these under the undefined-behaviour checker, so a value that
// slipped through into a cast or a loop would also fail here.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/core/config.h"
#include "game/game_setup.h"
#include "game/services/audio_manager.h"
#include "support/config_dir.h"
#include "support/world_fixture.h"

namespace {

using nlohmann::json;

struct BadValue {
  const char* file;
  const char* pointer;  // where in the file
  const char* value;    // JSON text
  const char* field;    // the field the message names
};

// Pool sizes, counts and lengths that would be built or looped over, and
// whole numbers past the range of their type (which used to wrap).
const BadValue kBadValues[] = {
    {"track_pieces", "/roadResolution", "1000000", "roadResolution"},
    {"track_pieces", "/roadResolution", "1e308", "roadResolution"},
    {"track_pieces", "/finish/arrows", "2000000000", "finish.arrows"},
    {"track_pieces", "/finish/arrows", "-2147483653", "finish.arrows"},
    {"track_pieces", "/bridgePlatforms/PlatformBridge/length", "1e308", "bridgePlatforms.PlatformBridge.length"},
    {"track_pieces", "/bridgePlatforms/PlatformBridge/length", "100000", "bridgePlatforms.PlatformBridge.length"},
    {"track_pieces", "/segments/PlatformClassic/width", "1e30", "segments.PlatformClassic.width"},
    {"track_pieces", "/bridgePlatforms/PlatformBridge/pierSpacing", "0.0001",
     "bridgePlatforms.PlatformBridge.pierSpacing"},
    {"row_lanes", "/rowLaneData/Classic/maxTileCount", "2000000000", "rowLaneData.Classic.maxTileCount"},
    {"row_lanes", "/rowLaneData/Classic/maxTileCount", "-2147483653", "rowLaneData.Classic.maxTileCount"},
    {"row_lanes", "/rowLaneData/Classic/maxRowCountFactor", "1e308", "rowLaneData.Classic.maxRowCountFactor"},
    {"pool", "/items/0/pool/minCount", "1e308", "items[0].pool.minCount"},
    {"pool", "/items/0/pool/minCount", "100000000", "items[0].pool.minCount"},
    {"platforms", "/platformData/Breather/maxCount", "3000000000", "platformData.Breather.maxCount"},
    {"track_generator", "/spiralRoll/stepLengthMin", "18446744073709551617", "spiralRoll.stepLengthMin"},
    {"track_generator", "/spiralRoll/stepLengthMax", "9223372036854775808", "spiralRoll.stepLengthMax"},
    {"difficulty", "/firstLevelColorChangeInterval", "1.5", "firstLevelColorChangeInterval"},
    {"difficulty", "/firstLevelColorChangeInterval", "1e308", "firstLevelColorChangeInterval"},
    {"difficulty", "/bonusGameSpeed", "1e308", "bonusGameSpeed"},
    {"difficulty", "/bonusGameSpeed", "-3.5e38", "bonusGameSpeed"},
    {"audio", "/initialPoolSize", "2000000000", "initialPoolSize"},
    {"audio", "/initialPoolSize", "-2147483653", "initialPoolSize"},
    {"audio", "/fadeOutDuration", "1e308", "fadeOutDuration"},
};

TEST(ConfigValues, OutOfRangeNumbersStopStartUpNamingFileAndField) {
  for (const BadValue& bad : kBadValues) {
    SCOPED_TRACE(std::string(bad.file) + bad.pointer + " = " + bad.value);
    kesto_test::ConfigDir dir;
    json j = kesto_test::ConfigDir::Shipped(bad.file);
    const json::json_pointer at(bad.pointer);
    ASSERT_TRUE(j.contains(at)) << "the shipped file has no such field";
    j[at] = json::parse(bad.value);
    dir.Write(bad.file, j);
    engine::World world;
    try {
      game::RegisterGame(world);
      ADD_FAILURE() << "start-up went on";
    } catch (const game::ConfigError& e) {
      EXPECT_EQ(e.File(), bad.file) << e.what();
      EXPECT_EQ(e.Field(), bad.field) << e.what();
    }
  }
}

TEST(ConfigValues, WholeNumbersWrittenAsRealsAreReadWhenTheyFit) {
  const std::pair<const char*, long long> fits[] = {
      {"5.0", 5}, {"1e3", 1000}, {"-2147483648", -2147483648LL}, {"2147483647", 2147483647}};
  for (const auto& [text, want] : fits)
    EXPECT_EQ(game::Config::Convert<int>(json::parse(text), "f", "x"), want) << text;
  for (const char* text : {"2147483648", "-2147483649", "2.5", "1e10", "\"7\"", "true"})
    EXPECT_THROW(game::Config::Convert<int>(json::parse(text), "f", "x"), game::ConfigError) << text;
  EXPECT_THROW(game::Config::Convert<unsigned>(json::parse("-1"), "f", "x"), game::ConfigError);
  // Lists are checked element by element and name the element.
  try {
    game::Config::Convert<std::vector<std::vector<float>>>(json::parse("[[1, 2], [3, 1e300]]"), "f", "markers");
    ADD_FAILURE() << "accepted";
  } catch (const game::ConfigError& e) {
    EXPECT_EQ(e.Field(), "markers[1][1]");
  }
}

// Past start-up's check, the sound manager does not refuse to run over its
// settings: they fall back to the built-in ones, with the file and field in
// the log. (One value per
// process: the manager is made once.)
class AudioPoolSize : public ::testing::TestWithParam<const char*> {};

TEST_P(AudioPoolSize, OutOfRangeFallsBackNamingTheField) {
  kesto_test::ConfigDir dir;
  json j = kesto_test::ConfigDir::Shipped("audio");
  j["initialPoolSize"] = json::parse(GetParam());
  dir.Write("audio", j);
  engine::World world;
  engine::LogCapture log;
  auto* audio = world.CreateObject("audio").AddComponent<game::AudioManager>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "config/audio.json: field \"initialPoolSize\""));
  EXPECT_EQ(audio->InitialPoolSize, 12);
}

INSTANTIATE_TEST_SUITE_P(ConfigValues, AudioPoolSize, ::testing::Values("2000000000", "-2147483653", "1e308"));

}  // namespace
