// The sky, water, zoning and path colours of a level in the whole game: the
// zone of every five levels, then the landscape and path taken from the
// runner's colour, at once at a level's set-up and faded in endless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "game/core/kesto_utilities.h"
#include "game/run/game_manager.h"
#include "game/run/sky_manager.h"
#include "game/services/ab_test_manager.h"
#include "game/track/environment_generator.h"
#include "support/game_host_fixture.h"

namespace {

using game::GameManager;

glm::vec3 Hsv(const glm::vec4& c) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
  float h = 0.0f;
  if (d > 0.0f) {
    if (mx == c.r)
      h = (c.g - c.b) / d;
    else if (mx == c.g)
      h = 2.0f + (c.b - c.r) / d;
    else
      h = 4.0f + (c.r - c.g) / d;
    h /= 6.0f;
    if (h < 0.0f) h += 1.0f;
  }
  return {h, mx > 0.0f ? d / mx : 0.0f, mx};
}

glm::vec4 Rgb(float h, float s, float v) {
  const float k[3] = {5.0f, 3.0f, 1.0f};
  glm::vec4 out(1.0f);
  for (int i = 0; i < 3; ++i) {
    const float n = std::fmod(k[i] + h * 6.0f, 6.0f);
    out[i] = v - v * s * std::max(0.0f, std::min({n, 4.0f - n, 1.0f}));
  }
  return out;
}

// The colour c with its saturation and value scaled.
glm::vec4 Scaled(const glm::vec4& c, float s, float v) {
  const glm::vec3 hsv = Hsv(c);
  return Rgb(hsv.x, hsv.y * s, hsv.z * v);
}

void ExpectColour(const glm::vec4& got, const glm::vec4& want, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2e-3f) << what << " channel " << i;
}

glm::vec4 Colour(const char* material, const char* property) {
  return engine::MaterialLibrary::GetOrCreate(material)->GetColor(property);
}

class LevelColours : public kesto_test::GameHostTest {};

TEST_F(LevelColours, ZonesOfFiveLevelsThenTheLandscapeAndPathOfTheRunnersColour) {
  struct Row {
    int level, zone;
  };
  const auto zones = GameManager::DefaultZoneColors();
  auto* gm = &GameManager::Instance();
  auto* gen = &game::EnvironmentGenerator::Instance();
  for (const char* cohort : {"BackgroundArt", "ColorPaletteV2"}) {
    game::ABTestManager::Instance().ApplyCohort(cohort);
    const bool art = std::string(cohort) == "BackgroundArt";
    for (const Row r : {Row{1, 0}, Row{5, 0}, Row{6, 1}, Row{35, 6}, Row{36, 0}}) {
      SCOPED_TRACE(::testing::Message() << cohort << " level " << r.level);
      const game::ZoneColor& zone = zones[static_cast<std::size_t>(r.zone)];
      const glm::vec4 water(glm::vec3(zone.waterColor) / 255.0f, 1.0f);
      // The zone alone.
      gm->LoadZoneColor(r.level);
      ExpectColour(Colour(GameManager::kSkyMaterial, "_TopColor"), game::KESTO_Utilities::hexToColor(zone.skyColor),
                   "zone sky");
      ExpectColour(Colour(GameManager::kWaterMaterial, "_Color"), water, "zone water");
      ExpectColour(Colour(GameManager::kWaterMaterial, "_DeepColor"), water, "zone deep water");

      // The level's set-up: the zoning art keeps the zone's hue, the sky
      // and water take the runner's colour at once.
      LoadLevel(r.level);
      const glm::vec4 runner = gen->GetCurrentColor();
      if (art) ExpectColour(Colour(GameManager::kZoningMaterial, "_Color"), Rgb(Hsv(water).x, 1.0f, 1.0f), "zoning");
      ExpectColour(Colour(GameManager::kSkyMaterial, "_TopColor"), Scaled(runner, 0.65f, 1.0f), "sky");
      ExpectColour(Colour(GameManager::kWaterMaterial, "_Color"), Scaled(runner, 0.55f, 0.7f), "water");
      ExpectColour(Colour(GameManager::kWaterMaterial, "_DeepColor"), Scaled(runner, 0.55f, 0.7f), "deep water");
      ExpectColour(Colour(GameManager::kMainPathMaterial, "_Color"),
                   art ? gm->MainPathDefColor : Scaled(runner, 0.65f, 0.325f), "path");
    }
  }
  ExpectNoWarnings();
}

TEST_F(LevelColours, AnEndlessRunFadesTheLandscapeIn) {
  game::ABTestManager::Instance().ApplyCohort("ColorPaletteV2");
  auto* gm = &GameManager::Instance();
  gm->battleType = game::BattleType::endless;
  LoadLevel(6);
  const glm::vec4 runner = game::EnvironmentGenerator::Instance().GetCurrentColor();
  // The landscape takes the endless sky's colour (the track's before one is drawn).
  glm::vec4 land = runner;
  if (game::SkyManager* s = game::SkyManager::instance()) s->GetColor(land);
  const glm::vec4 sky = Scaled(land, 0.65f, 1.0f);
  const glm::vec4 path = Scaled(runner, 0.65f, 0.325f);
  // Still the zone's sky: the fade waits 0.15 s, then takes 0.4 s.
  const auto zone = GameManager::DefaultZoneColors()[1];
  ExpectColour(Colour(GameManager::kSkyMaterial, "_TopColor"), game::KESTO_Utilities::hexToColor(zone.skyColor),
               "sky at the load");
  Step(21);  // 0.35 s
  const glm::vec4 halfway = Colour(GameManager::kSkyMaterial, "_TopColor");
  EXPECT_GT(glm::distance(glm::vec3(halfway), glm::vec3(sky)), 1e-2f);
  Step(18);  // 0.3 s more
  ExpectColour(Colour(GameManager::kSkyMaterial, "_TopColor"), sky, "sky");
  ExpectColour(Colour(GameManager::kWaterMaterial, "_Color"), Scaled(land, 0.55f, 0.7f), "water");
  ExpectColour(Colour(GameManager::kMainPathMaterial, "_Color"), path, "path");
  gm->battleType = game::BattleType::normal;
  ExpectNoWarnings();
}

}  // namespace
