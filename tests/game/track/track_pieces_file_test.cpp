// The lane, gate and marker settings of config/track_pieces.json: the
// shipped pieces carry what the track needs, and a bad value stops start-up
// with the field named.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "game/core/config.h"
#include "game/track/color_changer.h"
#include "game/track/color_lane_generator.h"
#include "game/track/track_templates.h"
#include "support/config_dir.h"

namespace {

using json = nlohmann::json;

// Registers the templates once, then builds each listed piece by name and reads its components
// back, so a piece whose settings were lost on the way from the file to the object shows up here.
TEST(TrackPiecesFile, ShippedPiecesCarryTheirLanesAndGateRows) {
  engine::World world;
  game::RegisterTrackTemplates(world);
  struct Case {
    const char* name;
    bool lanes;
    int gates;  // -1: no gate row
    bool forcedDeceiving;
    int markers;
  };
  for (const Case& c :
       {Case{"PlatformClassic", true, -1, false, 0}, Case{"PlatformEmpty", false, -1, false, 0},
        Case{"PlatformDeceiving1", true, -1, true, 0}, Case{"PlatformDeceiving2", true, -1, true, 0},
        Case{"PlatformColorChanger1", true, 1, false, 0}, Case{"PlatformColorChanger3", true, 3, false, 0},
        Case{"PlatformColorChanger4", true, 4, false, 0}, Case{"PlatformBigBlock1", true, -1, false, 4}}) {
    SCOPED_TRACE(c.name);
    engine::SceneObject* o = world.Instantiate(c.name);
    ASSERT_NE(o, nullptr);
    auto* lanes = o->GetComponent<game::ColorLaneGenerator>();
    EXPECT_EQ(lanes != nullptr, c.lanes);
    auto* row = o->GetComponentInChildren<game::MultiColorChanger>();
    // A piece without a gate row counts as -1, which keeps it apart from a row that holds no
    // gates. PlatformColorChanger3 has to give exactly 3.
    EXPECT_EQ(row ? row->ColorChangerCount() : -1, c.gates);
    // PlatformEmpty has no lane generator, and the checks below dereference it.
    if (!lanes) continue;
    EXPECT_EQ(lanes->ForcePlatform, c.forcedDeceiving);
    if (c.forcedDeceiving) {
      EXPECT_EQ(lanes->ForcedPlatformType, game::PlatformType::Deceiving);
    }
    // Markers are counted as children of the custom positions parent. A missing parent counts as
    // 0, while PlatformBigBlock1 needs a parent with 4 children.
    EXPECT_EQ(lanes->CustomPositionsParent ? lanes->CustomPositionsParent->GetTransform().ChildCount() : 0, c.markers);
  }
}

TEST(TrackPiecesFile, BadLaneAndGateSettingsNameTheirField) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    const char* field;
  };
  const std::vector<Case> cases = {
      {"unknown forced kind",
       [](json& j) { j["segments"]["PlatformDeceiving1"]["lanes"]["forcePlatform"] = "Sideways"; },
       "segments.PlatformDeceiving1.lanes.forcePlatform"},
      {"bad height", [](json& j) { j["segments"]["PlatformClassic"]["lanes"]["forceHeight"] = "Tall"; },
       "segments.PlatformClassic.lanes.forceHeight"},
      {"coins not a pair", [](json& j) { j["segments"]["PlatformClassic"]["lanes"]["coinsPerTile"] = {2}; },
       "segments.PlatformClassic.lanes.coinsPerTile"},
      {"marker not a point",
       [](json& j) {
         // A marker with three numbers instead of two. The index is zero-based and has to come
         // back in the field name as markers[1].
         j["segments"]["PlatformBigBlock1"]["lanes"]["markers"][1] = {1, 2, 3};
       },
       "segments.PlatformBigBlock1.lanes.markers[1]"},
      {"five gates", [](json& j) { j["gatePlatforms"]["PlatformColorChanger4"]["gates"] = 5; },
       "gatePlatforms.PlatformColorChanger4.gates"},
      {"gate off the platform", [](json& j) { j["gatePlatforms"]["PlatformColorChanger2"]["gateZ"] = 31.0; },
       "gatePlatforms.PlatformColorChanger2.gateZ"},
      {"lanes not an object", [](json& j) { j["segments"]["PlatformClassic"]["lanes"] = true; },
       "segments.PlatformClassic.lanes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kesto_test::ConfigDir dir;
    // The JSON is taken afresh in each pass, so an edit made by one case is not in the input of
    // the next.
    json j = kesto_test::ConfigDir::Shipped("track_pieces");
    c.edit(j);
    dir.Write("track_pieces", j);
    engine::World world;
    try {
      // Registration has to come after the write, since the edited file is what it must reject.
      game::RegisterTrackTemplates(world);
      // Reached only when registration did not throw. The failure is recorded and the loop goes on
      // to the next case.
      ADD_FAILURE() << "no error";
    } catch (const game::ConfigError& e) {
      EXPECT_EQ(e.File(), "track_pieces");
      // The whole path is compared, so an error that names only the piece or its lanes block does
      // not pass.
      EXPECT_EQ(e.Field(), c.field);
    }
  }
}

}  // namespace
