// The level progress bar, plain and by stages: tiles for the current stage
// group, the fill, a one-level group, and the step animated when a level is
// finished.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/constants.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/run/game_manager_events.h"
#include "game/services/ab_test_manager.h"
#include "game/track/stage_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_levels_bar.h"
#include "support/world_fixture.h"

namespace {

using game::UILevelProgressTile;
using game::UILevelsBar;
namespace Pool = game::Constants::Pooling::UI;

// Kinds by letter: n normal, B boss, $ bonus.
game::StageGroupRef Group(const std::string& name, int id, const std::string& kinds) {
  auto g = std::make_shared<game::StageGroupData>();
  g->name = name;
  g->id = id;
  // The three flags are normal, boss and bonus in that order, so "nn$nB" makes five levels with a
  // bonus third and a boss last. A letter outside these three would set none of the flags.
  for (char k : kinds) g->stageGroup.push_back({k == 'n', k == 'B', k == '$'});
  return g;
}

// A test calls At to place the player on a level in one of the two forms and then bar->Init to
// draw it. The bar, the stage manager and the pool live through the whole test, so repeated calls
// also exercise the return of earlier tiles.
class LevelsBarTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    // The templates have to be registered before the pool is initialised, because the pool is
    // given them by path.
    game::RegisterLevelProgressTileTemplates(world);
    auto& o = world.CreateObject("pool");
    pool = o.AddComponent<game::ObjectPool>();
    // Both forms are pooled, four copies each. A row of the first stage needs five tiles, so the
    // bar also depends on the pool supplying more than its starting stock.
    for (const char* name : {Pool::c_LEVEL_PROGRESS_TILE, Pool::c_STAGES_LEVEL_PROGRESS_TILE}) {
      pool->assetPaths.push_back(std::string("Prefabs/_UI/") + name);
      pool->assetDetails.push_back({game::PoolItemSettings{4, false, false, false}, name, "UI"});
    }
    pool->Init(nullptr);
    // Filling is spread over frames. The limit of ten keeps a pool that does not finish from
    // hanging the test, and the assertion below reports it instead.
    for (int i = 0; i < 10 && !pool->FillFinished(); ++i) Step();
    ASSERT_TRUE(pool->FillFinished());
    // Stage 1: levels 1-5 (a bonus at 3, the boss at 5); stage 2: a single
    // level (6); stage 3: levels 7-9.
    game::StageCollectionData c;
    c.startGroup.startGroup = {Group("S1", 1, "nn$nB"), Group("S2", 2, "n"), Group("S3", 3, "nnB")};
    // No test here puts the player on a level of this group: the highest level used is 7, and the
    // start groups reach to 9.
    c.stagePool.stageGroups = {Group("P", 9, "nnnn")};
    collection = c;
  }

  // The player at a total level, in the plain or the stages form.
  void At(int level, bool stagesForm) {
    // The cohort decides which form the bar takes, so it is set before the bar's Init, which picks
    // the tile template by it.
    game::ABTestManager::Instance().ApplyCohort(stagesForm ? "Stages" : "");
    // Created on the first call and kept; later calls change the progress and the form.
    if (!stages) {
      stages = world.CreateObject("stages").AddComponent<game::StageManager>();
      // The same collection goes into both places, so it makes no difference to the tests which of
      // them is read.
      stages->SetData({collection, collection});
      stages->SetProgressStore(&store);
    }
    const game::StageDetails d = collection.GetStageDetailsByTotalLevel(level);
    // The total level is broken down into stage and place within the stage, and stored before
    // Initialize so that the manager starts from it.
    store.SetPlayerData({level, d.subLevel, d.stageLevel, 0, 0});
    stages->Initialize();
    // The player's level is also held by the game data manager, and the two must agree.
    game::GameDataManager::Instance().GetPlayerData()->Level = level;
    if (!bar) {
      auto& root = world.CreateObject("Screen");
      game::ui::MakeCanvas(root, 10);
      bar = &UILevelsBar::Build(root, "LevelsBar", {0.5f, 0.5f}, {0, 0}, 800.0f);
    }
  }
  float Fill() const { return bar->FillImg->FillAmount(); }
  std::vector<int> Numbers(const std::vector<engine::Ref<UILevelProgressTile>>& list) const {
    std::vector<int> out;
    for (const auto& t : list) out.push_back(t->level);
    return out;
  }
  // The tiles in the row, left to right.
  std::vector<UILevelProgressTile*> Row() const {
    std::vector<UILevelProgressTile*> out;
    // Children without a tile component are skipped, and the order of the children is taken as the
    // order on screen.
    for (auto* t : bar->LevelsParent->GetTransform().Children())
      if (auto* tile = t->Object().GetComponent<UILevelProgressTile>()) out.push_back(tile);
    return out;
  }
  // A number can be hidden by switching off its object or by disabling the text component, so both
  // must be on for it to count as shown.
  static bool NumberShown(const UILevelProgressTile& t) {
    return t.MainText->Object().ActiveSelf() && t.MainText->Enabled();
  }

  game::ObjectPool* pool = nullptr;
  game::StageCollectionData collection;
  game::MemoryStageProgressStore store;
  game::StageManager* stages = nullptr;
  UILevelsBar* bar = nullptr;
  engine::LogCapture captured;
};

TEST_F(LevelsBarTest, PlainBarShowsTheGroupsLevelsWithMarksAndFillsToTheCurrentLevel) {
  struct Case {
    int level;
    float fill;
  };
  // In the plain form the fill is the steps taken over the gaps between tiles: with five levels,
  // level 3 gives 2 / 4 = 0.5, and level 5 gives 4 / 4.
  for (const Case r : {Case{1, 0.0f}, Case{3, 0.5f}, Case{5, 1.0f}}) {
    SCOPED_TRACE(r.level);
    At(r.level, false);
    bar->Init();
    EXPECT_EQ(bar->startlevel, 1);
    EXPECT_TRUE(bar->endTiles.empty());
    EXPECT_EQ(Numbers(bar->tiles), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(Fill(), r.fill);
    const auto row = Row();
    ASSERT_EQ(row.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      const UILevelProgressTile& t = *row[static_cast<std::size_t>(i)];
      EXPECT_EQ(t.MainText->GetText(), std::to_string(i + 1));
      EXPECT_EQ(t.lptd.isCurrent, i + 1 == r.level);
      EXPECT_EQ(t.lptd.isComplete, i + 1 < r.level);
      EXPECT_EQ(t.CurrLevelIndicator->Enabled(), i + 1 == r.level);
      // Finished: green; ahead: white with a grey number.
      EXPECT_EQ(t.BG->Color(), i + 1 < r.level ? t.completeBGColor : glm::vec4(1.0f));
      // The current tile already has the white number, while its background stays white too until
      // the level is finished.
      EXPECT_EQ(t.MainText->Color(), i + 1 <= r.level ? glm::vec4(1.0f) : t.defTextColor);
    }
    // The boss tile shows its number and its mark; the bonus tile only its mark.
    EXPECT_TRUE(row[4]->BossLevelImg->Enabled());
    EXPECT_TRUE(NumberShown(*row[4]));
    EXPECT_TRUE(row[2]->BonusLevelImg->Enabled());
    EXPECT_FALSE(NumberShown(*row[2]));
    EXPECT_FALSE(row[0]->BossLevelImg->Enabled());
    EXPECT_FALSE(row[0]->BonusLevelImg->Enabled());
  }
  // Each Init gave the last one's tiles back: never more lent than shown.
  EXPECT_EQ(pool->CopyCount("UI", Pool::c_LEVEL_PROGRESS_TILE) - pool->IdleCount("UI", Pool::c_LEVEL_PROGRESS_TILE),
            5u);
}

TEST_F(LevelsBarTest, DefaultColoursOfThePlainTile) {
  At(1, false);
  bar->Init();
  const UILevelProgressTile& t = *Row().front();
  // The colours are written as 8-bit channels and divided by 255 to get the 0 to 1 range the texts
  // and images use.
  EXPECT_EQ(t.defTextColor, glm::vec4(90, 90, 90, 255) / 255.0f);
  EXPECT_EQ(t.completeBGColor, glm::vec4(80, 238, 80, 255) / 255.0f);
}

TEST_F(LevelsBarTest, StagesBarIsFramedByTheCurrentAndTheNextStage) {
  At(7, true);  // the first level of stage 3
  bar->Init();
  EXPECT_EQ(bar->startlevel, 7);
  // The end tiles carry stage numbers, not levels: the current stage 3 and the next one, 4.
  EXPECT_EQ(Numbers(bar->endTiles), (std::vector<int>{3, 4}));
  EXPECT_EQ(Numbers(bar->tiles), (std::vector<int>{7, 8, 9}));
  const auto row = Row();
  ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(row.front(), bar->endTiles[0].Get());
  EXPECT_EQ(row.back(), bar->endTiles[1].Get());
  // Both end tiles count as stops here, so three levels make four gaps. Level 7 is the first stop
  // after the left end, hence 1 / 4 and not 0 as in the plain form.
  EXPECT_FLOAT_EQ(Fill(), 1.0f / 4.0f);
  // End tiles: larger, numbered, the first reached; level tiles unnumbered
  // and unmarked even on the boss level.
  EXPECT_TRUE(row.front()->lptd.isComplete);
  EXPECT_FALSE(row.back()->lptd.isComplete);
  EXPECT_FLOAT_EQ(row.front()->GetTransform().LocalScale().x, 1.5f);
  EXPECT_TRUE(NumberShown(*row.front()));
  EXPECT_EQ(row.front()->BG->Color(), row.front()->m_BackgroundCompletedColor);
  EXPECT_EQ(row.back()->BG->Color(), row.back()->m_BackgroundColor);
  EXPECT_EQ(row.front()->m_ShadowBackground->EffectColor(), row.front()->m_BackgroundCompletedShadowColor);
  // Entries 1 to 3 are the level tiles; 0 and 4 are the ends.
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_FLOAT_EQ(row[i]->GetTransform().LocalScale().x, 1.0f);
    EXPECT_FALSE(row[i]->MainText->Object().ActiveSelf());
    EXPECT_FALSE(row[i]->BossLevelImg->Enabled());
  }
  EXPECT_EQ(row[1]->MainText->Color(), glm::vec4(1.0f));
  bool logged = false;
  // Other lines may have been logged as well, so all of them are searched for this one. The range
  // is the number of levels in the stage.
  for (const auto& l : captured.Lines()) logged |= l.text == "Current level: 7 Start Level: 7 Range: 3";
  EXPECT_TRUE(logged);
}

// A stage group of one level: the plain bar is full (nothing to divide by),
// the stages bar half way between the two stages.
struct OneLevelCase {
  const char* name;
  bool stagesForm;
  float fill;
  // The plain bar is full from the start and stays so. The stages bar has two gaps, so finishing
  // the level moves it from 1 / 2 to 2 / 2.
  float afterFinish;
};
class OneLevelGroupTest : public LevelsBarTest, public ::testing::WithParamInterface<OneLevelCase> {};

TEST_P(OneLevelGroupTest, FillsWithoutDividingByZero) {
  const OneLevelCase c = GetParam();
  // Level 6 is alone in its stage. The plain form would divide by the number of levels less one,
  // which is 0 here.
  At(6, c.stagesForm);
  bar->Init();
  EXPECT_EQ(Numbers(bar->tiles), (std::vector<int>{6}));
  EXPECT_FLOAT_EQ(Fill(), c.fill);
  game::GameManagerEvents::onLevelFinished().Raise(6);
  // One second of waiting and two of movement, with a little to spare.
  StepSeconds(3.1);
  EXPECT_FLOAT_EQ(Fill(), c.afterFinish);
}

// The case names become part of the test names, so they must consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Forms, OneLevelGroupTest,
                         ::testing::Values(OneLevelCase{"Plain", false, 1.0f, 1.0f},
                                           OneLevelCase{"Stages", true, 0.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsBarTest, FinishedLevelMovesTheFillAfterOneSecondOverTwo) {
  At(2, false);
  bar->Init();
  ASSERT_FLOAT_EQ(Fill(), 0.25f);
  game::GameManagerEvents::onLevelFinished().Raise(2);
  // Just inside the one-second wait, when nothing may have moved yet.
  StepSeconds(0.95);
  EXPECT_FLOAT_EQ(Fill(), 0.25f);
  // 1.95 seconds in, about half way through the movement from 1 / 4 to 2 / 4.
  StepSeconds(1.0);
  EXPECT_GT(Fill(), 0.25f);
  EXPECT_LT(Fill(), 0.5f);
  StepSeconds(1.1);
  EXPECT_FLOAT_EQ(Fill(), 0.5f);
}

// The last level of a group finished: the plain fill goes past 1 and shows
// full; the stages fill reaches exactly the next stage's tile.
TEST_F(LevelsBarTest, LastLevelFinishedFillsTheBar) {
  // Level 5 already fills the plain bar at 4 / 4, and finishing it leads to 5 / 4, which must show
  // as 1. In the stages form the same step goes from 5 / 6 to 6 / 6.
  for (bool stagesForm : {false, true}) {
    SCOPED_TRACE(stagesForm);
    At(5, stagesForm);
    bar->Init();
    game::GameManagerEvents::onLevelFinished().Raise(5);
    StepSeconds(3.1);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
  }
}

TEST_F(LevelsBarTest, FinishedTileCompletesAfterOneSecondAndTheNextBecomesCurrentAfterThree) {
  At(2, false);
  bar->Init();
  // The row is read once, before the event: finishing a level changes these tiles in place and
  // does not rebuild the bar.
  const auto row = Row();
  UILevelProgressTile& finished = *row[1];
  UILevelProgressTile& next = *row[2];
  game::GameManagerEvents::onLevelFinished().Raise(2);
  StepSeconds(0.95);
  EXPECT_TRUE(finished.CurrLevelIndicator->Enabled());
  EXPECT_FALSE(finished.lptd.isComplete);
  // 1.05 seconds after the event the finished tile has changed over, but the next one has to wait
  // for the fill to arrive.
  StepSeconds(0.1);
  EXPECT_FALSE(finished.CurrLevelIndicator->Enabled());
  EXPECT_TRUE(finished.lptd.isComplete);
  EXPECT_EQ(finished.BG->Color(), finished.completeBGColor);
  EXPECT_EQ(finished.LevelCompleteFX->PlayCount(), 1);
  EXPECT_FALSE(next.CurrLevelIndicator->Enabled());
  StepSeconds(1.9);
  EXPECT_FALSE(next.lptd.isCurrent);
  // 3.05 seconds in, just after the fill has come to rest.
  StepSeconds(0.1);
  EXPECT_TRUE(next.lptd.isCurrent);
  EXPECT_TRUE(next.CurrLevelIndicator->Enabled());
  // Bonus tile (level 3): its number stays hidden, its colour set white.
  EXPECT_EQ(next.MainText->Color(), glm::vec4(1.0f));
  // Other tiles take no part.
  EXPECT_EQ(row[0]->LevelCompleteFX->PlayCount(), 0);
  EXPECT_FALSE(row[3]->lptd.isCurrent);
}

TEST_F(LevelsBarTest, SwitchingTheCohortFlagTakesTheOtherTemplateForEveryTile) {
  At(2, false);
  bar->Init();
  const std::size_t plainIdle = pool->IdleCount("UI", Pool::c_LEVEL_PROGRESS_TILE);
  At(2, true);
  bar->Init();
  // Five plain tiles were on loan when the count was taken. The new Init gives them all back and
  // borrows from the other template, so five more lie idle.
  EXPECT_EQ(pool->IdleCount("UI", Pool::c_LEVEL_PROGRESS_TILE), plainIdle + 5);
  // Tiles of the stages template have this shadow and plain ones do not, which tells the two
  // apart.
  for (UILevelProgressTile* t : Row()) EXPECT_NE(t->m_ShadowBackground.Get(), nullptr);
  // Five levels of the first stage and the two end tiles.
  EXPECT_EQ(Row().size(), 7u);
  At(2, false);
  bar->Init();
  for (UILevelProgressTile* t : Row()) EXPECT_EQ(t->m_ShadowBackground.Get(), nullptr);
  EXPECT_EQ(Row().size(), 5u);
}

TEST_F(LevelsBarTest, DisabledBarDoesNotAnimate) {
  At(2, false);
  bar->Init();
  // The event is raised while the bar is off and must be missed for good: switching the bar on
  // again does not catch up, even after longer than the whole animation.
  bar->Object().SetActive(false);
  game::GameManagerEvents::onLevelFinished().Raise(2);
  bar->Object().SetActive(true);
  StepSeconds(3.5);
  EXPECT_FLOAT_EQ(Fill(), 0.25f);
}

TEST_F(LevelsBarTest, TilesSpreadFromOneEndOfTheFillToTheOther) {
  At(1, false);
  bar->Init();
  const auto row = Row();
  ASSERT_EQ(row.size(), 5u);
  auto x = [](UILevelProgressTile* t) {
    // The tile's own origin carried into canvas space; the last component of 1 lets the
    // translation take effect.
    const glm::vec4 p = engine::RectTransform::Of(t->Object()).CanvasMatrix() * glm::vec4(0, 0, 0, 1);
    return p.x;
  };
  EXPECT_NEAR(x(row.back()) - x(row.front()), 800.0f, 0.5f);
  // The bar is anchored at the centre, so the third of five tiles lies in the middle of the
  // canvas.
  EXPECT_NEAR(x(row[2]), 540.0f, 0.5f);
  // Five tiles leave four gaps in the width of 800, so 200 each.
  EXPECT_NEAR(x(row[1]) - x(row[0]), 200.0f, 0.5f);
}

}  // namespace
