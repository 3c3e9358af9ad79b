#include "game/run/scoring_system.h"

#include <gtest/gtest.h>

#include "game/run/game_manager.h"
#include "support/world_fixture.h"

namespace {

class ScoringTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    scoring = world.CreateObject("scoring").AddComponent<game::ScoringSystem>();
    scoring->m_ComboScoreData.m_ComboScoreValue = {{1}, {2}, {3}};
    game::ScoringSystem::onNormalScore().Add(this, [this](int p, bool show) { normal.push_back({p, show}); });
  }
  void TearDown() override { game::ScoringSystem::onNormalScore().RemoveAll(this); }
  game::ScoringSystem* scoring = nullptr;
  std::vector<std::pair<int, bool>> normal;
};

TEST_F(ScoringTest, PerfectRowsClimbTheLadderAndAWrongPieceFallsBack) {
  std::vector<int> multipliers;
  for (int i = 0; i < 3; ++i) {
    scoring->IncreaseScore(1, true, true);
    multipliers.push_back(scoring->CurrentMultiplier());
  }
  EXPECT_EQ(multipliers, (std::vector<int>{2, 3, 3}));
  // The piece that completes a row scores at the multiplier from before.
  EXPECT_EQ(scoring->SessionScore(), 1 + 2 + 3);
  scoring->ResetCombo();
  EXPECT_EQ(scoring->CurrentMultiplier(), 1);
  EXPECT_EQ(scoring->GetCombo(), 0);
  EXPECT_EQ(scoring->MaxValue(), 3);
}

TEST_F(ScoringTest, APieceIsWorthItsValueTimesTheMultiplier) {
  scoring->IncreaseScore(1, false, true);
  scoring->IncreaseScore(1, false, true);
  normal.clear();
  scoring->IncreaseScore(5, true, false);
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_EQ(normal[0], (std::pair<int, bool>{15, true}));
  scoring->DecreaseScore(3);
  EXPECT_EQ(normal.back(), (std::pair<int, bool>{-3, true}));
}

TEST_F(ScoringTest, DoubleScoreDoublesAndHalvesTheMultiplier) {
  struct Case {
    int perfect_before, x2_perfect;
    int on, off;
  };
  // X2 with multiplier 3 gives 6, off again 3; X2 on at 1 and a perfect row
  // to 2, then off, gives 1.
  for (const Case c : {Case{2, 0, 6, 3}, Case{0, 1, 2, 1}}) {
    scoring->ResetCombo();
    for (int i = 0; i < c.perfect_before; ++i) scoring->IncreaseScore(1, false, true);
    scoring->SetX2(true);
    for (int i = 0; i < c.x2_perfect; ++i) scoring->IncreaseScore(1, false, true);
    EXPECT_EQ(scoring->CurrentMultiplier(), c.on);
    scoring->SetX2(false);
    EXPECT_EQ(scoring->CurrentMultiplier(), c.off);
  }
}

TEST_F(ScoringTest, DoubleScoreOffWithoutOnLeavesTheMultiplier) {
  scoring->SetX2(false);
  EXPECT_EQ(scoring->CurrentMultiplier(), 1);
  scoring->IncreaseScore(5, false, false);
  EXPECT_EQ(scoring->SessionScore(), 5);
  // A second off after a real on and off changes nothing either.
  scoring->IncreaseScore(1, false, true);  // 2
  scoring->SetX2(true);
  scoring->SetX2(false);
  scoring->SetX2(false);
  EXPECT_EQ(scoring->CurrentMultiplier(), 2);
}

TEST_F(ScoringTest, AWrongPieceDuringDoubleScoreKeepsTheMultiplier) {
  scoring->IncreaseScore(1, false, true);  // 2
  scoring->SetX2(true);                    // 4
  scoring->ResetCombo();
  EXPECT_EQ(scoring->CurrentMultiplier(), 4);
  EXPECT_EQ(scoring->GetCombo(), 0);
}

TEST_F(ScoringTest, TheStartOfARunResetsTheCombo) {
  scoring->Init(nullptr);
  scoring->IncreaseScore(1, false, true);
  game::GameManager::onGameStart().Raise();
  EXPECT_EQ(scoring->CurrentMultiplier(), 1);
}

}  // namespace

namespace {

// A loss larger than the score leaves 0, never a negative score a won level
// would show as "+-N" and pay as a coin loss; the loss itself is counted.
TEST_F(ScoringTest, TheScoreNeverGoesBelowZero) {
  scoring->IncreaseScore(4, false, false);
  const int before = scoring->SessionScore();
  scoring->DecreaseScore(before + 10);
  EXPECT_EQ(scoring->SessionScore(), 0);
  scoring->DecreaseScore(1);
  EXPECT_EQ(scoring->SessionScore(), 0);
  scoring->IncreaseScore(2, false, false);
  EXPECT_GT(scoring->SessionScore(), 0);
}

}  // namespace
