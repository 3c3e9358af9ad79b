// The letter-word screen and the gem offline offer in the whole game: the
// letters light up as collected, a complete word pays 10 gems a letter once
// on a tap, and the gem offer pays through the gem reward pop-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/object_pool.h"
#include "game/data/game_statistics.h"
#include "game/data/virtual_storage.h"
#include "game/ui/ui_offline_reward_menu.h"
#include "game/ui/ui_pickup_word_processor.h"
#include "support/game_host_fixture.h"

namespace {

using game::UIPickupWordProcessor;
using game::KESTOVirtualStorage::VirtualAssets;
using game::KESTOVirtualStorage::VirtualStorage;

class WordScreens : public kesto_test::GameHostTest {
 protected:
  void StepSeconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
  static std::int64_t Gems() { return VirtualStorage::GetItemBalance(VirtualAssets::GEMS_ITEM_ID); }
  // Letters count from zero and -1 means none: 0, 1, -1 is the first word with two letters picked
  // and no word completed.
  void SaveWords(int current, int lastPicked, int lastCompleted) {
    game::GameDataManager::Instance().SetPickUpWordsData(
        std::make_shared<game::PickupWordsData>(game::PickupWordsData{current, lastPicked, lastCompleted}));
  }
  UIPickupWordProcessor* Open(std::vector<int> session = {}) {
    engine::SceneObject* o =
        game::ObjectPool::Instance().GetItemFromPool(game::Tags::GameTags::UI, UIPickupWordProcessor::kPoolName);
    auto* s = o ? o->GetComponent<UIPickupWordProcessor>() : nullptr;
    if (!s) return nullptr;
    // This run's letters are handed over before Initialize, which builds the first text and leaves
    // them unlit.
    s->sessionPickupLetterIndices = std::move(session);
    s->Initialize();
    return s;
  }
  // A screen returned to the pool counts as gone, even if its object is still active.
  bool Shown(const UIPickupWordProcessor* s) {
    return s->Object().ActiveSelf() && !game::ObjectPool::Instance().IsIdle(s->Object());
  }
};

TEST_F(WordScreens, AnIncompleteWordShowsItsLettersPaysNothingAndCloses) {
  SaveWords(0, 1, -1);
  UIPickupWordProcessor* s = Open();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->currPickupWord, "BONUS");
  EXPECT_EQ(s->RewardAmtText->GetText(), "50");  // before the word is complete
  EXPECT_EQ(s->WordText->GetText(), "<color=lime>BO</color>NUS");
  // The last picked index 1 means two letters of five, so 2 / 5 = 0.4.
  EXPECT_FLOAT_EQ(s->RewardFillImage->FillAmount(), 0.4f);
  const std::int64_t gems = Gems();
  // The tap on an unfinished word must change neither the gems nor the word index.
  s->CollectReward();
  StepSeconds(2.0);
  EXPECT_EQ(Gems(), gems);
  EXPECT_EQ(game::GameDataManager::Instance().GetPickupWordsData()->currentWordIndex, 0);
  StepSeconds(1.5);
  EXPECT_FALSE(Shown(s));
}

TEST_F(WordScreens, ThisRunsLettersLightUpOneByOne) {
  SaveWords(0, 3, -1);
  UIPickupWordProcessor* s = Open({2, 3});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->WordText->GetText(), "<color=lime>BO</color>NUS");
  // The bar already stands at 3 of 5 while the text still shows two letters lit.
  EXPECT_FLOAT_EQ(s->RewardFillImage->FillAmount(), 0.6f);
  // 63 frames bring the first new letter, and 15 more, 1.3 s in all, the second.
  StepSeconds(1.05);
  EXPECT_EQ(s->WordText->GetText(), "<color=lime>BON</color>US");
  StepSeconds(0.25);
  EXPECT_EQ(s->WordText->GetText(), "<color=lime>BONU</color>S");
  EXPECT_FLOAT_EQ(s->RewardFillImage->FillAmount(), 0.8f);
  EXPECT_TRUE(Shown(s));
  StepSeconds(2.2);  // 1.25 s, then the exit
  EXPECT_FALSE(Shown(s));
}

TEST_F(WordScreens, ACompleteWordPaysTenGemsALetterOnceOnATap) {
  // Letter 4 is the last of the five, and word 0 is marked completed but not yet paid.
  SaveWords(0, 4, 0);
  UIPickupWordProcessor* s = Open();
  ASSERT_NE(s, nullptr);
  StepSeconds(2.5);
  EXPECT_EQ(s->WordText->GetText(), "<color=lime>BONUS</color>");
  EXPECT_TRUE(s->RewardReadyShineFX->ActiveSelf());
  const std::int64_t gems = Gems();
  const int words = game::GameStatistics::Instance().GetStatValue(game::GameStatistics::WORDS_COLLECTED);
  s->CollectReward();
  s->CollectReward();
  // The two waits, 84 and then 12 frames, end at 1.4 s and 1.6 s, on either side of the payment at
  // 1.5 s.
  StepSeconds(1.4);
  EXPECT_EQ(Gems(), gems) << "the gems come 1.5 s after the tap";
  StepSeconds(0.2);
  // Five letters at 10 gems each. The double tap above must not make it 100.
  EXPECT_EQ(Gems(), gems + 50);
  EXPECT_EQ(s->GemsGainedText->GetText(), "+50");
  const auto saved = game::GameDataManager::Instance().GetPickupWordsData();
  // Payment moves the save on to the next word with no letter picked, so the same word cannot be
  // paid again.
  EXPECT_EQ(saved->currentWordIndex, 1);
  EXPECT_EQ(saved->lastPickedLetterIndex, -1);
  EXPECT_EQ(game::GameStatistics::Instance().GetStatValue(game::GameStatistics::WORDS_COLLECTED), words + 1);
  StepSeconds(2.0);
  EXPECT_FALSE(Shown(s));
  // Checked again after the exit, in case the second tap paid late.
  EXPECT_EQ(Gems(), gems + 50);
}

TEST_F(WordScreens, TheGemOfflineOfferPaysThroughTheGemPopupThenCallsBack) {
  engine::SceneObject* o =
      game::ObjectPool::Instance().GetItemFromPool(game::Tags::GameTags::UI, "UI_OfflineGemsRewardMenu");
  ASSERT_NE(o, nullptr);
  auto* menu = o->GetComponent<game::UIOfflineGemsRewardMenu>();
  ASSERT_NE(menu, nullptr);
  // A negative amount shows a bare dash. The same menu is then set up again, and the second set-up
  // must fully replace the first.
  menu->Initialize(-3, nullptr);
  EXPECT_EQ(menu->AfterCollectAmtDisplayText->GetText(), "-");
  int called = 0;
  menu->Initialize(25, [&] { ++called; });
  EXPECT_EQ(menu->GemsEarnedText->GetText(), "25");
  EXPECT_EQ(menu->AfterCollectAmtDisplayText->GetText(), "+25");
  const std::int64_t gems = Gems();
  menu->CollectReward();
  // The second tap must neither pay again nor call back twice.
  menu->CollectReward();
  EXPECT_FALSE(menu->CollectObj->ActiveSelf());
  EXPECT_TRUE(menu->AfterAmtObj->ActiveSelf());
  StepSeconds(6.0);
  EXPECT_EQ(Gems(), gems + 25);
  EXPECT_EQ(called, 1);
  // Gone means inactive or back in the pool; either will do.
  EXPECT_FALSE(o->ActiveSelf() && !game::ObjectPool::Instance().IsIdle(*o));
}

}  // namespace
