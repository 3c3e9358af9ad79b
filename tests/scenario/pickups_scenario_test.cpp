// Pickups and power-ups in whole levels played by the bot: coins lie on the
// track from level 1 on and the bot takes those on its way; with the
// PowerUps cohort, power-ups lie there from level 3 on, and the trace tells
// what was taken and when each power-up started and ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/autoplay.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "game/core/object_pool.h"
#include "game/run/pickup.h"
#include "game/run/power_ups_manager.h"
#include "game/ui/ui_main_game.h"
#include "game/ui/ui_power_up.h"
#include "support/game_host_fixture.h"

namespace {

class PickupLevels : public kesto_test::GameHostTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    cohort = "PowerUps";
    GameHostTest::SetUp();
  }
};

TEST_P(PickupLevels, TheBotTakesPickupsAndPowerUpsOnItsWay) {
  const int level = GetParam();
  const auto trace = dir / "trace.jsonl";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(engine::Trace::Open(trace));
  engine::Random::Seed(9100 + static_cast<std::uint64_t>(level));
  LoadLevel(level);
  app::AutoPlayer& bot = host->EnableAutoplay();
  for (int i = 0; i < 60 * 180 && bot.EndsReached() == 0 && bot.RunsLost() == 0; ++i) Step();
  engine::Trace::Close();
  ASSERT_EQ(bot.EndsReached(), 1) << "level " << level;

  std::map<std::string, int> taken;
  int powerUpsOn = 0, powerUpsOff = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    if (j.value("ev", "") == "pickup") ++taken[j.value("kind", "")];
    if (j.value("ev", "") == "powerUp") (j.value("active", false) ? powerUpsOn : powerUpsOff) += 1;
  }
  EXPECT_GT(taken["Coin"], 0) << "level " << level;
  // From level 3 on power-ups were laid on the way (the last platform that
  // had one), never before; every one that started has ended: the end game
  // switches them off.
  if (level >= 3)
    EXPECT_GT(game::PowerUpsManager::Instance().lastShownPlatformNumber, 1) << "level " << level;
  else
    EXPECT_EQ(powerUpsOn, 0);
  EXPECT_EQ(powerUpsOn, powerUpsOff);
  EXPECT_TRUE(game::PowerUpsManager::Instance().ActivePowerUps().empty());
  RecordProperty("coins", taken["Coin"]);
  RecordProperty("powerUps", powerUpsOn);
}

INSTANTIATE_TEST_SUITE_P(Levels, PickupLevels, ::testing::Values(1, 3, 6, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

class PowerUpBadges : public kesto_test::GameHostTest {};

// Each power-up taken in a run puts its badge on the in-run display, with
// its own icon; each badge goes when its power-up ends.
TEST_F(PowerUpBadges, EachPowerUpHasItsBadgeWhileItLasts) {
  auto& pool = game::ObjectPool::Instance();
  for (engine::Transform* t : pool.GetTransform().Children())
    if (t->Object().Name() == "UI_MainMenu" && t->Object().ActiveSelf()) pool.ReturnItemToPool(&t->Object());
  StartFastShieldedRun();
  auto& gm = game::GameManager::Instance();
  auto* display = gm.mainGameUI ? gm.mainGameUI->GetComponent<game::UIMainGame>() : nullptr;
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(display->PowerUpsContainer);
  const auto badges = [&] {
    std::vector<std::string> icons;
    for (auto* b : display->PowerUpsContainer->GetComponentsInChildren<game::UIPowerUp>())
      if (b->Icon) icons.push_back(b->Icon->Sprite());
    return icons;
  };
  const auto& kinds = game::PowerUpsManager::Assets().byType;
  float longest = 0.0f;
  for (const auto& [type, data] : kinds) {
    game::PowerUp::onPowerUpTaken().Raise(data);
    longest = std::max(longest, data.duration);
  }
  Step();
  EXPECT_EQ(badges(), (std::vector<std::string>{"magnet", "x2", "size_up", "shield"}));
  // The shortest ends first and takes its badge with it.
  float shortest = longest;
  for (const auto& [type, data] : kinds) shortest = std::min(shortest, data.duration);
  Step(static_cast<int>((shortest + 0.3f) * 60.0f));
  EXPECT_LT(badges().size(), 4u);
  EXPECT_FALSE(badges().empty());
  Step(static_cast<int>((longest - shortest + 0.5f) * 60.0f));
  EXPECT_TRUE(badges().empty());
  EXPECT_TRUE(game::PowerUpsManager::Instance().ActivePowerUps().empty());
}

}  // namespace
