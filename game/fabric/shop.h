/*
 * Declares two stored records, the view model that works on them, and the service and patch around
 * it. Shop reaches the config and the progress through pointers that start null, and its getters
 * answer 0 while they are null. Navigation and collecting go through Shop's methods, with events
 * for listeners to follow. As a ViewModel, Shop is set up through Initialize and counts as ready
 * only once OnInitializationComplete has run.
 */
#pragma once
// The publisher's collectible shop: the Shop view model (categories in shop
// order, the open category and its pages, counters of shop use), the service
// that fills it once the collectibles are ready, and their patch.
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "game/fabric/collectibles.h"
#include "game/fabric/data.h"
#include "game/fabric/fabric_patch.h"
#include "game/fabric/service.h"
#include "game/fabric/timer.h"
#include "game/fabric/view_model.h"

namespace game {

class ShopConfig final : public DataOf<ShopConfig, Records::Config> {
 public:
  int packDataId = 0;
  std::vector<int> categoryIds;
  bool alwaysDisplayIcon = false;

  void ToJson(nlohmann::json& j) const override;
  void FromJson(const nlohmann::json& j) override;
};

class ShopProgress final : public DataOf<ShopProgress, Progress> {
 public:
  int numberOfPurchaseDone = 0;
  int moduleOpenCount = 0;
  int rewardedVideoWatched = 0;
  int totalSecondSpentInShop = 0;
  int lastOpeningTotalSecondSpentInShop = 0;

  void Reset();
  void ToJson(nlohmann::json& j) const override;
  void FromJson(const nlohmann::json& j) override;
};

class Shop final : public ViewModel {
 public:
  // 2^31 seconds: the shop's stay is timed until it closes.
  static constexpr float kOpenTimerDuration = 2147483648.0f;

  // Static, so one value is shared by every Shop and outlives each of them.
  static bool AlwaysDisplayIcon;

  // A raw pointer, null while no category is set; destroying the Shop does not by itself free the
  // category.
  Category* category = nullptr;
  std::vector<Category*> Pages;
  int PageIndex = 0;
  std::vector<Category*> fullCategoryList;
  // Owned here, so the timer goes with the Shop, and its destructor takes it off the TimeManager's
  // lists.
  std::unique_ptr<Timer> shopDurationTimer;
  ShopConfig* config = nullptr;
  ShopProgress* progress = nullptr;

  engine::Event<Category*, Category*> categoryChanged;
  engine::Event<Category*> pageChanged;
  engine::Event<int> collectStart;
  engine::Event<ICollectible*> collectFinished;
  engine::Event<ICollectible*, int> EventOnCollectibleSelected;

  Category* Page() const;
  // Answers 0 both without a config and for a config that still has its default id, so a caller
  // cannot tell the two apart.
  int RewardPackId() const { return config ? config->packDataId : 0; }
  int NumberOfPurchaseDone() const { return progress ? progress->numberOfPurchaseDone : 0; }
  int ModuleOpenCount() const { return progress ? progress->moduleOpenCount : 0; }
  int RewardedVideoWatched() const { return progress ? progress->rewardedVideoWatched : 0; }
  int TotalSecondSpentInShop() const { return progress ? progress->totalSecondSpentInShop : 0; }
  int LastOpeningTotalSecondSpentInShop() const { return progress ? progress->lastOpeningTotalSecondSpentInShop : 0; }

  void FillTags(const std::vector<Category*>& categories);
  void Show();
  void Hide();
  void SetCategory(Category* c);
  // A literal 0 picks this overload, because int is the exact match; pass nullptr to reach the
  // pointer one.
  void SetCategory(int id);
  Category* GetCategory(Category* c) const;
  Category* GetCategory(int id) const;
  void ChangePage(int index);
  void CollectStart();
  void CollectEnd(ICollectible* collectible);
  void IncreaseRvWatchedCount();
  void Reset();
  void OnCollectibleSelected(ICollectible* collectible);
  ICollectible* GetCurrentlyUsedCollectibleFor(int primaryLabelId) const;

 protected:
  // Called by ViewModel::Initialize after the ready flag is cleared. Views that wait for the shop
  // stay waiting until OnInitializationComplete sets it again.
  void InitializeViewModel() override;
  void DisposeManaged() override;
  // Empty but required: the base declares it pure, and Shop could not be instantiated without it.
  void DisposeUnmanaged() override {}

 private:
  void InitUsedCollectibles();
  void BuildPages(Category* c);
  // Has the signature of a Timer::TimeEvent handler. At the default tickRate of 0 a timer ticks on
  // every physics step; a rate of 1 gives about one tick per second.
  void OnShopDurationTimerTicked(Timer& t);
};

class ShopService final : public TypedService<CollectibleViewModel> {
 public:
  Shop* shop = nullptr;

 protected:
  void OnInitialize(FabricRetailer& retailer) override;
  void OnInitializationComplete() override;
  void DisposeManaged() override;
};

class ShopPatch final : public FabricPatch {
 protected:
  void FillCollections() override;
};

}  // namespace game
