// Lanes laid on a platform: colours, lane places, rows, the special
// layouts, the pace of laying, and the recolouring after a gate, fever,
// revive and size-up.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/random.h"
#include "game/run/game_manager.h"
#include "game/track/color_changer.h"
#include "lane_fixture.h"

namespace {

using game::BlockColor;
using game::ColorLaneColorType;
using game::PlatformType;
using kesto_test::LaneWorldTest;

using Lanes = std::map<int, std::vector<game::ColorBlock*>>;

// Blocks by lane place (x in hundredths), rows in laying order.
Lanes ByLane(const std::vector<game::ColorBlock*>& blocks) {
  // The whole-number key keeps small float errors from splitting a lane in two. The map is sorted
  // by x, so begin() is the lane with the lowest x, not lane 0.
  Lanes out;
  for (auto* b : blocks) out[static_cast<int>(std::lround(b->GetTransform().LocalPosition().x * 100.0f))].push_back(b);
  return out;
}

// Rounds exactly as ByLane does, so an expected place can be used as a key: 1.625 becomes 163 in
// both.
int Cents(float x) { return static_cast<int>(std::lround(x * 100.0f)); }

class ColorLaneTest : public LaneWorldTest {};

TEST_F(ColorLaneTest, FirstTutorialPlatformIsOneCentredLaneOfTheStartColourWithMarkers) {
  game::ColorLaneDetails d = Lanes(1, PlatformType::Default, 1, 6);
  d.isTutorial = true;
  d.mandatoryBCol = BlockColor::Color3;
  // One lane needs only the mandatory colour, here the Color3 set above.
  d.otherColors.clear();
  auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
  ASSERT_NE(lanes, nullptr);
  EXPECT_TRUE(Blocks(*lanes).empty());  // laid after the end-of-frame wait
  Step(1);
  const auto blocks = Blocks(*lanes);
  ASSERT_EQ(blocks.size(), 6u);
  for (std::size_t r = 0; r < blocks.size(); ++r) {
    const game::ColorBlock* b = blocks[r];
    EXPECT_EQ(b->GetActiveColor(), BlockColor::Color3);
    EXPECT_TRUE(b->Details().isHelper);
    EXPECT_TRUE(b->isPrimaryColor);
    // currentRow counts from 1, while the block's index counts from 0.
    EXPECT_EQ(b->Details().currentRow, static_cast<int>(r) + 1);
    EXPECT_EQ(b->RowCount(), 6);
    EXPECT_EQ(b->Platform(), &lanes->Object());
    const glm::vec3 p = b->GetTransform().LocalPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    // Half the padding in, then one row every 3 units.
    EXPECT_NEAR(p.z, 10.0f + 3.0f * static_cast<float>(r), 0.05f) << "row " << r;
  }
  // The first and last flags follow the row number, rows 1 and 6 here.
  EXPECT_TRUE(blocks.front()->IsFirstBlock());
  EXPECT_TRUE(blocks.back()->IsLastBlock());
}

TEST_F(ColorLaneTest, TutorialPlatformWithTwoLanesLaysOnlyTheMandatoryLane) {
  // Two lanes are asked for, but the tutorial flag leaves the second one empty, so all 8 blocks
  // share one x.
  game::ColorLaneDetails d = Lanes(2, PlatformType::Normal, 2, 8);
  d.isTutorial = true;
  auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
  Step(1);
  const auto byLane = ByLane(Blocks(*lanes));
  ASSERT_EQ(byLane.size(), 1u);
  // Lane 0 of two lies half a step right of the centre.
  EXPECT_EQ(byLane.begin()->first, Cents((3.0f + 1.25f) / 2.0f));
  EXPECT_EQ(byLane.begin()->second.size(), 8u);
  for (auto* b : byLane.begin()->second) EXPECT_EQ(b->CurrentColor(), BlockColor::Color1);
}

TEST_F(ColorLaneTest, LanesLieSideBySideInTheirColours) {
  struct Case {
    int lanes;
    float width, gap;
    std::vector<float> xs;  // lane 0, 1, ...
  };
  // The step from lane to lane is column width plus gap, 4.25 for two lanes and 3.25 for four.
  // Lane 0 is half a step right of the centre and the next ones alternate outwards: 1.625, -1.625,
  // 4.875, -4.875.
  const float w2 = 3.0f + 1.25f, w4 = 2.25f + 1.0f;
  for (const Case& c :
       {Case{2, 3.0f, 1.25f, {w2 / 2, -w2 / 2}}, Case{4, 2.25f, 1.0f, {w4 / 2, -w4 / 2, 1.5f * w4, -1.5f * w4}}}) {
    SCOPED_TRACE(c.lanes);
    game::ColorLaneDetails d = Lanes(3, PlatformType::Normal, c.lanes, 7);
    // Side lanes get half the rows (3.5 rounds to the even 4).
    auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default, 0.5f, 0.5f));
    Step(1);
    const auto byLane = ByLane(Blocks(*lanes));
    ASSERT_EQ(byLane.size(), static_cast<std::size_t>(c.lanes));
    for (int i = 0; i < c.lanes; ++i) {
      const auto it = byLane.find(Cents(c.xs[static_cast<std::size_t>(i)]));
      ASSERT_NE(it, byLane.end()) << "lane " << i;
      // Lane 0 has the mandatory colour and lane i the (i-1)th other colour.
      const BlockColor want = i == 0 ? BlockColor::Color1 : d.otherColors[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(it->second.size(), i == 0 ? 7u : 4u) << "lane " << i;
      for (auto* b : it->second) {
        EXPECT_EQ(b->CurrentColor(), want);
        EXPECT_EQ(b->Details().isPrimary, i == 0);
        EXPECT_FLOAT_EQ(b->Width(), c.width);
        // RowCount is the platform's number of rows, so a side lane with 4 blocks still reports 7.
        EXPECT_EQ(b->RowCount(), 7);
      }
    }
    // The return also hands back the blocks and empties the list, so the next case starts from a
    // bare platform.
    pool->ReturnItemToPool(&lanes->Object());
    EXPECT_TRUE(lanes->Pieces().empty());
  }
}

// A pooled platform laid again reuses the room of its lane lists, never their
// contents: two lanes after four are two lanes of the new colours.
TEST_F(ColorLaneTest, APlatformLaidAgainCarriesNoLanesOver) {
  auto* first = LayPlatform("PlatformClassic", Lanes(3, PlatformType::Normal, 4, 7),
                            Group(ColorLaneColorType::Default, 0.5f, 0.5f));
  ASSERT_NE(first, nullptr);
  Step(1);
  // Makes sure there are four lanes to carry over before the platform goes back.
  ASSERT_EQ(first->LaneColors().size(), 4u);
  ASSERT_EQ(first->RowLanes().size(), 4u);
  pool->ReturnItemToPool(&first->Object());
  game::ColorLaneDetails d = Lanes(3, PlatformType::Normal, 2, 5);
  d.otherColors = {BlockColor::Color4};
  auto* again = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default, 0.5f, 0.5f));
  ASSERT_EQ(again, first) << "the pool handed out another copy: nothing here is reused";
  Step(1);
  // The whole list is compared: a stale third or fourth entry would fail here, as would a lane
  // that kept its old colour.
  EXPECT_EQ(again->LaneColors(), (std::vector<BlockColor>{BlockColor::Color1, BlockColor::Color4}));
  const auto& rl = again->RowLanes();
  ASSERT_EQ(rl.size(), 2u);
  EXPECT_EQ(rl[0].color, BlockColor::Color1);
  EXPECT_EQ(rl[0].count, 5);
  EXPECT_EQ(rl[1].color, BlockColor::Color4);
  EXPECT_EQ(ByLane(Blocks(*again)).size(), 2u);
}

TEST_F(ColorLaneTest, StackedRowsAndTheMandatoryLanesHeight) {
  game::ColorLaneDetails d = Lanes(3, PlatformType::Normal, 2, 4);
  // Full length for the side lane, three blocks to a row, and Large as the height meant for the
  // mandatory lane only.
  auto* lanes = LayPlatform("PlatformClassic", d,
                            Group(ColorLaneColorType::Default, 1.0f, 1.0f, 3, 3, game::ColorBlockHeight::Large));
  Step(1);
  const auto& rl = lanes->RowLanes();
  ASSERT_EQ(rl.size(), 2u);
  EXPECT_EQ(rl[0].tileCount, 3);
  EXPECT_EQ(rl[0].height, game::ColorBlockHeight::Large);
  EXPECT_EQ(rl[1].tileCount, 3);  // the minimum
  EXPECT_EQ(rl[1].height, game::ColorBlockHeight::Default);
  const auto byLane = ByLane(Blocks(*lanes));
  const auto& mandatory = byLane.at(Cents(4.25f / 2.0f));
  // Four rows of three stacked blocks.
  ASSERT_EQ(mandatory.size(), 12u);
  // Three blocks per row, one platform piece height apart.
  for (int t = 0; t < 3; ++t)
    EXPECT_NEAR(mandatory[static_cast<std::size_t>(t)]->GetTransform().LocalPosition().y, 0.2f * t, 1e-4f);
  // Large gives the piece a height value of 1, although the stacked blocks are placed only 0.2
  // apart.
  EXPECT_FLOAT_EQ(mandatory[0]->GetPieceHeightValue(), 1.0f);
}

TEST_F(ColorLaneTest, DeceivingPlatformLeavesOutLaneOneOrTwoAndUsesOneWrongColour) {
  std::set<int> skipped;
  // The lane left out is drawn at random. With an even draw, twelve rounds miss one of the two
  // about once in two thousand tries.
  for (int round = 0; round < 12; ++round) {
    game::ColorLaneDetails d = Lanes(7, PlatformType::Deceiving, 4, 6);
    auto* lanes = LayPlatform("PlatformDeceiving1", d, Group(ColorLaneColorType::Default));
    ASSERT_NE(lanes, nullptr);
    while (lanes->IsLaying()) Step(1);
    // Platform 7 lays one block per frame, so the lanes can be counted only after the laying has
    // ended.
    const auto byLane = ByLane(Blocks(*lanes));
    ASSERT_EQ(byLane.size(), 3u);
    const float w4 = 2.25f + 1.0f;
    // Lane 1 is at -1.625 and lane 2 at 4.875. Lanes 0 and 3 have to be there in every round.
    const int lane1 = Cents(-w4 / 2), lane2 = Cents(1.5f * w4);
    EXPECT_TRUE(byLane.count(Cents(w4 / 2)) && byLane.count(Cents(-1.5f * w4)));
    // If lane 1 was laid, lane 2 is the one left out, as exactly three lanes were found.
    skipped.insert(byLane.count(lane1) ? 2 : 1);
    EXPECT_NE(byLane.count(lane1) + byLane.count(lane2), 0u);
    // One block is the sample for the whole platform: the loop below wants its colour on all
    // lanes, lane 0 included.
    const BlockColor wrong = byLane.begin()->second.front()->CurrentColor();
    EXPECT_NE(wrong, BlockColor::Color1);
    for (const auto& [x, blocks] : byLane)
      for (auto* b : blocks) EXPECT_EQ(b->CurrentColor(), wrong);
    pool->ReturnItemToPool(&lanes->Object());
  }
  EXPECT_EQ(skipped, (std::set<int>{1, 2}));
}

TEST_F(ColorLaneTest, TemplateForcedDeceivingKeepsTheHandedOverKind) {
  auto* lanes =
      LayPlatform("PlatformDeceiving1", Lanes(6, PlatformType::Normal, 3, 6), Group(ColorLaneColorType::Default));
  // The template turns the platform into a deceiving one, and unForcedPlatformType still tells
  // what was asked for.
  EXPECT_EQ(lanes->LaneDetails().platformType, PlatformType::Deceiving);
  EXPECT_EQ(lanes->LaneDetails().unForcedPlatformType, PlatformType::Normal);
}

TEST_F(ColorLaneTest, SingleLaneWithoutRunsIsAllMandatoryOnePerFrame) {
  game::ColorLaneDetails d = Lanes(2, PlatformType::SingleLaneMultiColor, 1, 12);
  d.columnWidth = 4.05f;
  // The other colour is offered but not used, because singleLaneDetails is left as the fixture
  // made it and asks for no run.
  d.otherColors = {BlockColor::Color2};
  auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
  Step(1);
  // A single lane is laid block by block even on platform 2, where lanes side by side would all
  // come in one frame.
  EXPECT_EQ(lanes->Pieces().size(), 1u);
  // With the first frame this makes twelve, one for each block.
  Step(11);
  const auto blocks = Blocks(*lanes);
  ASSERT_EQ(blocks.size(), 12u);
  for (std::size_t r = 0; r < blocks.size(); ++r) {
    EXPECT_EQ(blocks[r]->CurrentColor(), BlockColor::Color1);
    EXPECT_NEAR(blocks[r]->GetTransform().LocalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(blocks[r]->GetTransform().LocalPosition().z, 10.0f + 3.0f * static_cast<float>(r), 0.05f);
  }
}

TEST_F(ColorLaneTest, SingleLaneRunOfWrongColoursHasAFreeRowOnEitherSide) {
  game::ColorLaneDetails d = Lanes(6, PlatformType::SingleLaneMultiColor, 1, 7);
  d.otherColors = {BlockColor::Color4, BlockColor::Color2};
  d.singleLaneDetails = {3, 3, 2, 2, false};  // a run of two from row 2
  auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
  Step(10);
  const auto blocks = Blocks(*lanes);
  ASSERT_EQ(blocks.size(), 7u);
  const std::vector<BlockColor> colours = {BlockColor::Color1, BlockColor::Color1, BlockColor::Color4,
                                           BlockColor::Color4, BlockColor::Color1, BlockColor::Color1,
                                           BlockColor::Color4};
  // The seven rows are spread over ten places of 3 units, with places 2, 6 and 8 empty. Row 2, the
  // first wrong one, is at place 3, so its z is 10 + 3 * 3 = 19; row 6 is at place 9, z 37.
  const std::vector<int> slots = {0, 1, 3, 4, 5, 7, 9};
  for (std::size_t r = 0; r < blocks.size(); ++r) {
    EXPECT_EQ(blocks[r]->CurrentColor(), colours[r]) << "row " << r;
    EXPECT_NEAR(blocks[r]->GetTransform().LocalPosition().z, 10.0f + 3.0f * static_cast<float>(slots[r]), 0.05f)
        << "row " << r;
  }
}

TEST_F(ColorLaneTest, PlatformsFromTheFifthLayOneBlockPerFrame) {
  for (const int number : {4, 5}) {
    SCOPED_TRACE(number);
    auto* lanes =
        LayPlatform("PlatformClassic", Lanes(number, PlatformType::Normal, 2, 6), Group(ColorLaneColorType::Default));
    // Pieces on the platform after each frame; two lanes of six rows make 12 when it is done.
    std::vector<std::size_t> counts;
    for (int f = 0; f < 14; ++f) {
      Step(1);
      counts.push_back(lanes->Pieces().size());
    }
    if (number == 4) {
      // Platform 4 has all of its blocks after one frame.
      EXPECT_EQ(counts.front(), 12u);
    } else {
      // Platform 5 grows by exactly one block per frame. The two frames after the twelfth show
      // that nothing is laid twice.
      for (std::size_t f = 0; f < 12; ++f) EXPECT_EQ(counts[f], f + 1) << "frame " << f;
      EXPECT_EQ(counts.back(), 12u);
    }
    while (lanes->IsLaying()) Step(1);
    pool->ReturnItemToPool(&lanes->Object());
  }
}

TEST_F(ColorLaneTest, SpiralRollLeavesTwoRowsEmptyInEveryLane) {
  // The cohort has to be applied before LayPlatform, since it changes how the rows are chosen.
  game::ABTestManager::Instance().ApplyCohort("SpiralRollControl3Lanes");
  ASSERT_TRUE(game::ABTestManager::Instance().SpiralRollControl());
  for (int round = 0; round < 6; ++round) {
    game::ColorLaneDetails d = Lanes(3, PlatformType::Normal, 2, 8);
    d.platformsDataSpiralRoll = {2, 2, 1.0f};
    auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
    Step(1);
    for (const auto& [x, blocks] : ByLane(Blocks(*lanes))) {
      std::set<int> rows;
      // Turned into a row index from 0, to fit the loop over rows 0 to 7 below.
      for (auto* b : blocks) rows.insert(b->Details().currentRow - 1);
      std::set<int> missing;
      for (int r = 0; r < 8; ++r)
        if (!rows.count(r)) missing.insert(r);
      // Rows k - 1 and k + 2 for one k of 0..5 (k = 0 has no row before).
      bool matches = false;
      // The start k is drawn, so every possible one is tried. k = 3 leaves rows 2 and 5 empty, k =
      // 0 only row 2. k ends at 5 because k + 2 must still be one of the 8 rows.
      for (int k = 0; k <= 5; ++k) {
        std::set<int> want{k + 2};
        if (k > 0) want.insert(k - 1);
        matches |= missing == want;
      }
      EXPECT_TRUE(matches) << "lane at " << x << " misses " << missing.size() << " rows";
    }
    pool->ReturnItemToPool(&lanes->Object());
  }
}

TEST_F(ColorLaneTest, BonusLanesAreAllMandatoryWithCoinsAndOneSharedOffset) {
  std::set<int> offsets;
  for (int round = 0; round < 15; ++round) {
    game::ColorLaneDetails d = Lanes(3, PlatformType::Normal, 1, 10);
    d.isBonusPlatform = true;
    d.columnWidth = 6.0f;
    // The row-lane type asks for wrong colours, yet a bonus platform is laid all in the mandatory
    // colour, so the bonus flag has to win over the type.
    auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::OnlyWrongColor));
    Step(1);
    const auto byLane = ByLane(Blocks(*lanes));
    ASSERT_EQ(byLane.size(), 1u);
    // One lane per round, with its place noted; the rounds together must show the centre and 3.5
    // units to either side.
    offsets.insert(byLane.begin()->first);
    for (auto* b : byLane.begin()->second) {
      EXPECT_EQ(b->CurrentColor(), BlockColor::Color1);
      EXPECT_TRUE(b->Details().haveCoins);
      EXPECT_EQ(b->Details().horizontalCoins, 2);
      EXPECT_EQ(b->Details().verticalCoins, 2);
    }
    pool->ReturnItemToPool(&lanes->Object());
  }
  EXPECT_EQ(offsets, (std::set<int>{0, 350, -350}));
}

TEST_F(ColorLaneTest, MultipleMandatoryColoursOnFourLanes) {
  for (int round = 0; round < 10; ++round) {
    auto* lanes = LayPlatform("PlatformClassic", Lanes(8, PlatformType::Normal, 4, 6),
                              Group(ColorLaneColorType::MultipleMandatoryColor));
    // The colours are chosen inside LayPlatform, before any block is laid, so no frame is needed
    // here.
    const auto& colours = lanes->LaneColors();
    ASSERT_EQ(colours.size(), 5u);
    // Two or three of the five entries have the mandatory colour; the number is drawn, so ten
    // rounds accept either.
    const auto m = std::count(colours.begin(), colours.end(), BlockColor::Color1);
    EXPECT_TRUE(m == 2 || m == 3) << m;
    pool->ReturnItemToPool(&lanes->Object());
  }
}

// ---- After the laying.

class LaneRecolourTest : public LaneWorldTest {
 protected:
  // Two lanes built white in `section`: Color1 mandatory, Color2 beside it.
  game::ColorLaneGenerator* WhitePlatform(int section, float z = 0.0f, PlatformType type = PlatformType::Normal) {
    game::ColorLaneDetails d = Lanes(3, type, 2, 4);
    // White blocks show Color5 and keep their lane colour underneath until the gate of their
    // section is passed.
    d.isWhite = true;
    d.sectionID = section;
    auto* lanes = LayPlatform(type == PlatformType::Deceiving ? "PlatformDeceiving1" : "PlatformClassic", d,
                              Group(ColorLaneColorType::Default), z);
    // One frame is enough, because platform 3 lays all its blocks at once.
    Step(1);
    return lanes;
  }
};

TEST_F(LaneRecolourTest, GateRepaintsTheWhiteLanesOfItsOwnSectionOnly) {
  auto* mine = WhitePlatform(2);
  // Set 80 units away with another section number, so a repaint that ignored the section would
  // show on it.
  auto* other = WhitePlatform(3, 80.0f);
  for (auto* b : Blocks(*mine)) EXPECT_EQ(b->GetActiveColor(), BlockColor::Color5);
  game::ColorChanger::onChangeColor().Raise(BlockColor::Color2, 2);
  const auto byLane = ByLane(Blocks(*mine));
  // The gate's colour and the old mandatory colour trade places.
  for (auto* b : byLane.at(Cents(4.25f / 2.0f))) {
    EXPECT_EQ(b->GetActiveColor(), BlockColor::Color2);
    // The flag follows Color1, the colour the platform was laid for: lane 0 loses it and lane 1
    // gains it, although mandatoryBCol becomes Color2.
    EXPECT_FALSE(b->Details().isPrimary);
    EXPECT_FALSE(b->Details().isWhite);
    EXPECT_EQ(b->ShownColor(), generator->GetColorForBlockColor(BlockColor::Color2));
  }
  for (auto* b : byLane.at(Cents(-4.25f / 2.0f))) {
    EXPECT_EQ(b->GetActiveColor(), BlockColor::Color1);
    EXPECT_TRUE(b->Details().isPrimary);
  }
  EXPECT_EQ(mine->LaneDetails().mandatoryBCol, BlockColor::Color2);
  ASSERT_EQ(mine->LaneDetails().otherColors.size(), 1u);
  // The new mandatory colour must leave the list of others, or a wrong lane could be given it.
  EXPECT_NE(mine->LaneDetails().otherColors[0], BlockColor::Color2);
  for (auto* b : Blocks(*other)) EXPECT_EQ(b->GetActiveColor(), BlockColor::Color5);
}

TEST_F(LaneRecolourTest, BlocksStillToBeLaidWhenTheGateIsPassedComeInTheirColours) {
  game::ColorLaneDetails d = Lanes(9, PlatformType::Normal, 2, 6);
  d.isWhite = true;
  d.sectionID = 6;
  auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
  // Platform 9 lays one block per frame, so only part of its 12 blocks are there when the gate is
  // passed.
  Step(4);
  ASSERT_TRUE(lanes->IsLaying());
  game::ColorChanger::onChangeColor().Raise(BlockColor::Color2, 6);
  while (lanes->IsLaying()) Step(1);
  const auto byLane = ByLane(Blocks(*lanes));
  ASSERT_EQ(byLane.size(), 2u);
  // Blocks from before and after the gate share these lanes, so one colour per lane shows that the
  // late ones took the swap too.
  for (auto* b : byLane.at(Cents(4.25f / 2.0f))) EXPECT_EQ(b->GetActiveColor(), BlockColor::Color2);
  for (auto* b : byLane.at(Cents(-4.25f / 2.0f))) {
    EXPECT_EQ(b->GetActiveColor(), BlockColor::Color1);
    EXPECT_TRUE(b->Details().isPrimary);
  }
  // The gate must not drop or repeat a row while the laying goes on.
  EXPECT_EQ(byLane.at(Cents(4.25f / 2.0f)).size(), 6u);
}

TEST_F(LaneRecolourTest, ColouredLanesIgnoreTheirSectionsGate) {
  game::ColorLaneDetails d = Lanes(3, PlatformType::Normal, 2, 4);
  // The section matches the gate below, so the missing white flag is the only thing that keeps the
  // colours.
  d.sectionID = 2;
  auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
  Step(1);
  game::ColorChanger::onChangeColor().Raise(BlockColor::Color2, 2);
  for (auto* b : Blocks(*lanes))
    EXPECT_EQ(b->GetActiveColor(), b->Details().isPrimary ? BlockColor::Color1 : BlockColor::Color2);
  EXPECT_EQ(lanes->LaneDetails().mandatoryBCol, BlockColor::Color1);
}

TEST_F(LaneRecolourTest, DeceivingWhiteLanesOnlyMoveTheOldMandatoryColour) {
  auto* lanes = WhitePlatform(4, 0.0f, PlatformType::Deceiving);
  // CurrentColor gives the lane's colour even while the block is white; GetActiveColor would give
  // Color5 here.
  const BlockColor wrong = Blocks(*lanes).front()->CurrentColor();
  ASSERT_NE(wrong, BlockColor::Color1);
  // On a normal platform blocks of the gate's colour would trade to the old mandatory one. Here
  // they have to stay, or taking the wrong colour would turn the whole platform around.
  game::ColorChanger::onChangeColor().Raise(wrong, 4);
  // None had the old mandatory colour, so every block keeps its colour.
  for (auto* b : Blocks(*lanes)) {
    EXPECT_EQ(b->GetActiveColor(), wrong);
    EXPECT_FALSE(b->Details().isPrimary);
  }
}

TEST_F(LaneRecolourTest, FeverReviveAndSizeUpTurnNearbyBlocksToTheMandatoryColour) {
  struct Case {
    const char* what;
    float runnerZ;
    bool turned;
  };
  // The platform is at z 0, so runnerZ is the distance. Each pair sits on the limit and one unit
  // past it: 350 for fever, 150 for a revive and 40 for a size-up, with the limit itself still
  // inside.
  for (const Case& c :
       {Case{"fever near", -350.0f, true}, Case{"fever far", -351.0f, false}, Case{"revive near", -150.0f, true},
        Case{"revive far", -151.0f, false}, Case{"size-up near", -40.0f, true}, Case{"size-up far", -41.0f, false}}) {
    SCOPED_TRACE(c.what);
    game::ColorLaneDetails d = Lanes(3, PlatformType::Normal, 2, 4);
    auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
    Step(1);
    runner->GetTransform().SetPosition({0.0f, 0.0f, c.runnerZ});
    const std::string what = c.what;
    // rfind with position 0 tests whether the text starts with the word, so the case's name also
    // picks its event.
    if (what.rfind("fever", 0) == 0) game::GameManager::onFeverMode().Raise(true);
    if (what.rfind("revive", 0) == 0) game::GameManager::onRevive().Raise(game::ReviveDetails{});
    // The size-up gets its reach from the caller, while fever and revive use distances of their
    // own.
    if (what.rfind("size-up", 0) == 0) lanes->ProcessSizeUp(40.0f);
    int mandatory = 0;
    for (auto* b : Blocks(*lanes)) mandatory += b->GetActiveColor() == BlockColor::Color1;
    // Two lanes of four rows: all 8 once turned, otherwise just the 4 of lane 0.
    EXPECT_EQ(mandatory, c.turned ? 8 : 4);
    pool->ReturnItemToPool(&lanes->Object());
  }
}

TEST_F(LaneRecolourTest, StackPiecesKeepTheirColourAndStayOutOfTheReset) {
  game::ColorLaneDetails d = Lanes(3, PlatformType::Normal, 2, 4);
  auto* lanes = LayPlatform("PlatformClassic", d, Group(ColorLaneColorType::Default));
  Step(1);
  game::ColorBlock* taken = nullptr;
  for (auto* b : Blocks(*lanes))
    if (b->CurrentColor() == BlockColor::Color2) taken = b;
  ASSERT_NE(taken, nullptr);
  // Marks the block as taken by the runner. From here on the platform must neither recolour it nor
  // send it back to the pool.
  taken->isStackPiece = true;
  runner->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
  game::GameManager::onFeverMode().Raise(true);
  EXPECT_EQ(taken->GetActiveColor(), BlockColor::Color2);
  const std::size_t idleBefore = pool->IdleCount("ColorBlock", "ColorBlock");
  pool->ReturnItemToPool(&lanes->Object());
  EXPECT_TRUE(lanes->Pieces().empty());
  // Eight blocks were laid and one is stacked, so seven come back. The platform forgets the
  // stacked one as well, which leaves its Pieces empty.
  EXPECT_EQ(pool->IdleCount("ColorBlock", "ColorBlock"), idleBefore + 7);
  EXPECT_FALSE(pool->IsIdle(taken->Object()));
}

TEST_F(LaneRecolourTest, GameEndStopsTheLaying) {
  auto* lanes =
      LayPlatform("PlatformClassic", Lanes(9, PlatformType::Normal, 2, 6), Group(ColorLaneColorType::Default));
  Step(3);
  ASSERT_TRUE(lanes->IsLaying());
  game::GameManager::onGameEnd().Raise();
  // Read after the event, so the five frames that follow must add nothing to it.
  const std::size_t laid = lanes->Pieces().size();
  Step(5);
  EXPECT_FALSE(lanes->IsLaying());
  EXPECT_EQ(lanes->Pieces().size(), laid);
}

}  // namespace

namespace {

using game::BlockColor;
using game::ColorLaneColorType;
using game::PlatformType;

class BigBlockLaneTest : public kesto_test::LaneWorldTest {};

TEST_F(BigBlockLaneTest, LargeBlocksLieOnTheMarkersOnePerFrameInOneColour) {
  struct Case {
    ColorLaneColorType type;
    bool mandatory;
  };
  for (const Case& c : {Case{ColorLaneColorType::Default, true}, Case{ColorLaneColorType::OnlyWrongColor, false}}) {
    game::ColorLaneDetails d = Lanes(6, PlatformType::BigBlock, 3, 8);
    // Width and height are set here because the blocks are checked for both below: 4.5 wide and,
    // for Large, 1 high.
    d.columnWidth = 4.5f;
    d.pieceHeight = game::ColorBlockHeight::Large;
    auto* lanes = LayPlatform("PlatformBigBlock2", d, Group(c.type));
    ASSERT_NE(lanes, nullptr);
    Step(1);
    EXPECT_EQ(lanes->Pieces().size(), 1u);
    // More frames than blocks, so a seventh block would have had time to appear.
    Step(8);
    const auto blocks = Blocks(*lanes);
    // One block for each of the template's markers; the 3 lanes and 8 rows asked for do not decide
    // the number.
    ASSERT_EQ(blocks.size(), 6u);
    auto* markers = lanes->Object().GetTransform().Find("BlockMarkers");
    ASSERT_NE(markers, nullptr);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      // Block i hangs under marker i with no offset of its own, so moving a marker in the template
      // moves its block.
      EXPECT_EQ(blocks[i]->GetTransform().Parent(), markers->GetChild(static_cast<int>(i)));
      EXPECT_EQ(blocks[i]->GetTransform().LocalPosition(), glm::vec3(0.0f));
      EXPECT_FLOAT_EQ(blocks[i]->GetPieceHeightValue(), 1.0f);
      EXPECT_FLOAT_EQ(blocks[i]->Width(), 4.5f);
      EXPECT_EQ(blocks[i]->CurrentColor(), blocks[0]->CurrentColor());
    }
    // The row-lane type still counts for big blocks: Default gives the mandatory colour and
    // OnlyWrongColor some other one.
    EXPECT_EQ(blocks[0]->CurrentColor() == BlockColor::Color1, c.mandatory);
    pool->ReturnItemToPool(&lanes->Object());
    EXPECT_TRUE(lanes->Pieces().empty());
  }
}

// The blocks on an obstacle platform's markers show the way past the
// obstacles: whatever lane colours the level's row-lane data draws, they
// have the colour the runner has there, and follow the gate it takes.
TEST_F(BigBlockLaneTest, ObstacleGuideBlocksHaveTheRunnersColour) {
  struct Case {
    ColorLaneColorType type;
    bool white;  // after a row of several gates, until one is taken
  };
  const Case cases[] = {
      {ColorLaneColorType::Default, false},        {ColorLaneColorType::OnlyPrimaryColor, false},
      {ColorLaneColorType::OnlyWrongColor, false}, {ColorLaneColorType::MultipleMandatoryColor, false},
      {ColorLaneColorType::OnlyWrongColor, true},  {ColorLaneColorType::MultipleMandatoryColor, true}};
  for (const Case& c : cases) {
    // Lane colours are drawn, so each type is tried with several seeds; the trace names the one
    // that failed.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(::testing::Message() << "row-lane type " << static_cast<int>(c.type) << (c.white ? " white" : "")
                                        << " seed " << seed);
      engine::Random::Seed(seed);
      game::ColorLaneDetails d = Lanes(7, PlatformType::Obstacle, 4, 8);
      d.isWhite = c.white;
      d.sectionID = 4;
      auto* lanes = LayPlatform("PlatformObstacleBarrier", d, Group(c.type));
      ASSERT_NE(lanes, nullptr);
      // Two frames more than the four blocks need at one per frame.
      Step(6);
      auto blocks = Blocks(*lanes);
      ASSERT_EQ(blocks.size(), 4u);
      // In this loop runner is the expected colour and hides the fixture's runner object of the
      // same name.
      BlockColor runner = BlockColor::Color1;
      if (c.white) {
        for (auto* b : blocks) EXPECT_EQ(b->GetActiveColor(), BlockColor::Color5);
        // A colour other than Color1, so blocks that merely kept the platform's first colour would
        // fail.
        runner = BlockColor::Color3;
        // The 4 has to match sectionID above, or the blocks would stay white.
        game::ColorChanger::onChangeColor().Raise(runner, 4);
      }
      for (auto* b : blocks) EXPECT_EQ(b->GetActiveColor(), runner);
      pool->ReturnItemToPool(&lanes->Object());
    }
  }
}

}  // namespace
