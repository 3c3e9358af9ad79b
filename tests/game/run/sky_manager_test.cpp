// The endless run's sky: a new one at every gate, never the same twice in a
// row, its colour sent to the landscape; a normal run shows none.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "game/run/game_manager.h"
#include "game/run/sky_manager.h"
#include "game/track/color_changer.h"
#include "support/world_fixture.h"

namespace {

// Sky() builds a configured manager, and each colour it sends over the static changeSky event is
// collected in raised for the tests to compare.
class SkyManagerTest : public kesto_test::WorldTest {
 protected:
  // The event is static and its handler captures this fixture, so the handler must go before the
  // fixture does.
  void TearDown() override { game::SkyManager::changeSky().RemoveAll(this); }

  // The object is held inactive while the component is added and its lists are filled, because
  // activating it is what picks the first sky. The battle type has to be set by then as well,
  // since it decides whether a sky is shown.
  game::SkyManager* Sky(int skies, game::BattleType type) {
    game::GameManager::Instance().battleType = type;
    auto& o = world.CreateObject("Sky");
    o.SetActive(false);
    auto* sky = o.AddComponent<game::SkyManager>();
    for (int i = 0; i < skies; ++i) {
      sky->allSky.push_back(std::make_shared<engine::Material>("Sky" + std::to_string(i), engine::ShaderKind::Sky));
      // Red rises by 0.1 per sky (0.1, 0.2, 0.3), so a raised colour identifies the index it came
      // from.
      sky->allColor.emplace_back(0.1f * static_cast<float>(i + 1), 0.5f, 0.5f, 1.0f);
    }
    decor = &world.CreateObject("Decor");
    sky->skyObj = decor;
    // Subscribed before activation; otherwise the first sky's colour would be missed and the
    // counts in the tests would be one short.
    game::SkyManager::changeSky().Add(this, [this](const glm::vec4& c) { raised.push_back(c); });
    o.SetActive(true);
    return sky;
  }

  std::vector<glm::vec4> raised;
  engine::SceneObject* decor = nullptr;
};

TEST_F(SkyManagerTest, EveryGateOfAnEndlessRunDrawsAnotherSkyAndSendsItsColour) {
  game::SkyManager* sky = Sky(3, game::BattleType::endless);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_TRUE(decor->ActiveSelf());
  int previous = sky->lastIndex;
  for (int gate = 0; gate < 40; ++gate) {
    game::ColorChanger::onTouch().Raise(10);
    ASSERT_NE(sky->lastIndex, previous);
    ASSERT_GE(sky->lastIndex, 0);
    ASSERT_LT(sky->lastIndex, 3);
    EXPECT_EQ(raised.back(), sky->allColor[static_cast<std::size_t>(sky->lastIndex)]);
    EXPECT_EQ(engine::RenderSettings::Current().sky_material, sky->allSky[static_cast<std::size_t>(sky->lastIndex)]);
    glm::vec4 colour;
    ASSERT_TRUE(sky->GetColor(colour));
    EXPECT_EQ(colour, raised.back());
    previous = sky->lastIndex;
  }
  // One colour from activation plus one for each of the 40 gates.
  EXPECT_EQ(raised.size(), 41u);
}

TEST_F(SkyManagerTest, TwoSkiesAlternateAtEveryGate) {
  game::SkyManager* sky = Sky(2, game::BattleType::endless);
  const int first = sky->lastIndex;
  for (int gate = 1; gate <= 6; ++gate) {
    game::ColorChanger::onTouch().Raise(10);
    // With two skies the one not showing is always 1 - lastIndex. Starting from 0, the gates give
    // 1, 0, 1, 0, 1, 0.
    EXPECT_EQ(sky->lastIndex, gate % 2 == 0 ? first : 1 - first);
  }
}

TEST_F(SkyManagerTest, ASingleSkyShowsAndStaysWithALogLine) {
  game::SkyManager* sky = Sky(1, game::BattleType::endless);
  EXPECT_EQ(sky->lastIndex, 0);
  game::ColorChanger::onTouch().Raise(10);
  game::ColorChanger::onTouch().Raise(10);
  EXPECT_EQ(sky->lastIndex, 0);
  // The one colour is from activation; a gate that cannot change the sky sends nothing.
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_TRUE(log.Contains("single material"));
}

TEST_F(SkyManagerTest, ANormalRunShowsNoSkyAndKeepsItsOwn) {
  // Read before Sky() runs, because activating the manager is what could replace the material.
  const auto before = engine::RenderSettings::Current().sky_material;
  game::SkyManager* sky = Sky(3, game::BattleType::normal);
  EXPECT_FALSE(decor->ActiveSelf());
  EXPECT_EQ(sky->lastIndex, -1);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(engine::RenderSettings::Current().sky_material, before);
}

TEST_F(SkyManagerTest, LeavingTheEndlessRunPutsTheNormalSkyBack) {
  const auto before = engine::RenderSettings::Current().sky_material;
  game::SkyManager* sky = Sky(3, game::BattleType::endless);
  EXPECT_NE(engine::RenderSettings::Current().sky_material, before);
  // Deactivation alone has to restore the material; the manager is not destroyed here.
  sky->Object().SetActive(false);
  EXPECT_EQ(engine::RenderSettings::Current().sky_material, before);
}

}  // namespace
