/*
 * Runs the shop on one pair of progress and config records: it resolves the configured categories,
 * groups them into pages, and counts openings, purchases, videos and time. ShopService waits for
 * the CollectibleViewModel and then passes its categories to FillTags, which has to run before
 * Show has a category to open. Both record pointers stay null when the data store has no bound
 * pair, so the code that uses them checks first. The open category and its pages change together,
 * and listeners hear of it afterwards.
 */
#include "game/fabric/shop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "game/fabric/database.h"
#include "game/fabric/fabric_retailer.h"
#include "game/services/vibration_manager.h"

namespace game {

// One value for the whole program: InitializeViewModel takes it from the config and DisposeManaged
// puts it back to false, so it does not carry over to a later shop.
bool Shop::AlwaysDisplayIcon = false;

// ---- Records

void ShopConfig::ToJson(nlohmann::json& j) const {
  Records::Config::ToJson(j);
  j["packDataId"] = packDataId;
  j["categoryIds"] = categoryIds;
  j["alwaysDisplayIcon"] = alwaysDisplayIcon;
}
void ShopConfig::FromJson(const nlohmann::json& j) {
  Records::Config::FromJson(j);
  // The current value serves as the default, so a record without this key still loads and leaves
  // the field as it was.
  packDataId = j.value("packDataId", packDataId);
  categoryIds = j.value("categoryIds", categoryIds);
  alwaysDisplayIcon = j.value("alwaysDisplayIcon", alwaysDisplayIcon);
}

void ShopProgress::Reset() {
  numberOfPurchaseDone = moduleOpenCount = rewardedVideoWatched = 0;
  totalSecondSpentInShop = lastOpeningTotalSecondSpentInShop = 0;
}
void ShopProgress::ToJson(nlohmann::json& j) const {
  Progress::ToJson(j);
  j["numberOfPurchaseDone"] = numberOfPurchaseDone;
  j["moduleOpenCount"] = moduleOpenCount;
  j["rewardedVideoWatched"] = rewardedVideoWatched;
  j["totalSecondSpentInShop"] = totalSecondSpentInShop;
  j["lastOpeningTotalSecondSpentInShop"] = lastOpeningTotalSecondSpentInShop;
}
void ShopProgress::FromJson(const nlohmann::json& j) {
  Progress::FromJson(j);
  numberOfPurchaseDone = j.value("numberOfPurchaseDone", numberOfPurchaseDone);
  moduleOpenCount = j.value("moduleOpenCount", moduleOpenCount);
  rewardedVideoWatched = j.value("rewardedVideoWatched", rewardedVideoWatched);
  totalSecondSpentInShop = j.value("totalSecondSpentInShop", totalSecondSpentInShop);
  lastOpeningTotalSecondSpentInShop = j.value("lastOpeningTotalSecondSpentInShop", lastOpeningTotalSecondSpentInShop);
}

// ---- Shop

void Shop::InitializeViewModel() {
  const auto bound = Database::GetProgressBound<ShopProgress, ShopConfig>();
  if (bound.empty()) {
    // The shop then opens on nothing; said once so a missing record is found.
    engine::Log::Warning("Shop: the data store holds no shop progress record bound to a shop config");
    return;
  }
  // Only the first bound pair is used, even if the store returns more.
  progress = bound.front().first;
  config = bound.front().second;
  AlwaysDisplayIcon = config->alwaysDisplayIcon;
}

void Shop::FillTags(const std::vector<Category*>& categories) {
  fullCategoryList.clear();
  if (config) {
    // The list follows the order of the configured ids, not that of the categories passed in. An
    // id with no matching category is skipped.
    for (const int id : config->categoryIds) {
      const auto it = std::find_if(categories.begin(), categories.end(), [id](Category* c) { return c->Id() == id; });
      if (it != categories.end()) fullCategoryList.push_back(*it);
    }
  }
  InitUsedCollectibles();
  OnInitializationComplete();
}

// Gives each main tag that has nothing in use its first maxed-out collectible. Take A and B with
// tag 1 and C with tag 2, where B has one in use: tag 1 is dropped, and C selects its first
// maxed-out item. If C has none, tag 2 stays without a selection.
void Shop::InitUsedCollectibles() {
  std::vector<int> tags;
  for (Category* c : fullCategoryList)
    if (std::find(tags.begin(), tags.end(), c->MainTag()) == tags.end()) tags.push_back(c->MainTag());
  for (Category* c : fullCategoryList)
    if (c->CurrentlyUsedCollectible()) std::erase(tags, c->MainTag());
  if (tags.empty()) return;
  for (Category* c : fullCategoryList) {
    if (std::find(tags.begin(), tags.end(), c->MainTag()) == tags.end()) continue;
    const auto& items = c->Collectibles();
    const auto maxed = std::find_if(items.begin(), items.end(), [](ICollectible* i) { return i->IsMaxedOut(); });
    if (maxed == items.end()) continue;
    // Dropping the tag makes the loop pass over later categories that share it, so a tag gets one
    // selection at most.
    std::erase(tags, c->MainTag());
    c->SelectCollectible(*maxed);
  }
}

// ChangePage stores its index without checking it, so the range is checked here, with the open
// category as the fallback.
Category* Shop::Page() const {
  if (!Pages.empty() && PageIndex >= 0 && PageIndex < static_cast<int>(Pages.size()))
    return Pages[static_cast<std::size_t>(PageIndex)];
  return category;
}

void Shop::Show() {
  if (progress) {
    ++progress->moduleOpenCount;
    // The new timer counts from zero, so the second it is compared with has to start from zero
    // too.
    progress->lastOpeningTotalSecondSpentInShop = 0;
  }
  if (shopDurationTimer) shopDurationTimer->Dispose();
  shopDurationTimer = std::make_unique<Timer>();
  shopDurationTimer->duration = kOpenTimerDuration;
  shopDurationTimer->tickRate = 0.0f;
  shopDurationTimer->loop = false;
  shopDurationTimer->context = 0;
  shopDurationTimer->Ticked.Add(this, &Shop::OnShopDurationTimerTicked);
  shopDurationTimer->Start();
  // With no categories this opens nothing: the category is null and the page list is empty.
  SetCategory(fullCategoryList.empty() ? nullptr : fullCategoryList.front());
}

void Shop::OnShopDurationTimerTicked(Timer& t) {
  if (!progress) return;
  // The last whole second stored sets the next threshold. With 2 stored, a tick at 2.9 changes
  // nothing, while a tick at 3.4 stores 3 and adds one to the total.
  if (t.past >= static_cast<float>(progress->lastOpeningTotalSecondSpentInShop) + 1.0f) {
    progress->lastOpeningTotalSecondSpentInShop = static_cast<int>(std::floor(t.past));
    ++progress->totalSecondSpentInShop;
  }
}

void Shop::Hide() {
  if (shopDurationTimer) shopDurationTimer->Stop();
  SetCategory(nullptr);
}

// Only the pointer is compared, so a category outside the shop's list gives null and SetCategory
// then opens nothing.
Category* Shop::GetCategory(Category* c) const {
  if (!c) return nullptr;
  return std::find(fullCategoryList.begin(), fullCategoryList.end(), c) != fullCategoryList.end() ? c : nullptr;
}

Category* Shop::GetCategory(int id) const {
  if (id < 0) return nullptr;
  for (Category* c : fullCategoryList)
    if (c->Id() == id) return c;
  return nullptr;
}

void Shop::SetCategory(Category* c) {
  Category* previous = category;
  category = GetCategory(c);
  // The pages are rebuilt before the event, so listeners see the new Pages and PageIndex. The
  // event is raised even when the category stays the same.
  BuildPages(category);
  categoryChanged.Raise(previous, category);
}

void Shop::SetCategory(int id) {
  Category* previous = category;
  category = GetCategory(id);
  BuildPages(category);
  categoryChanged.Raise(previous, category);
}

// The pages are the categories that share the main tag of the given one, in list order. The
// starting page is the first with a collectible in use, else the first with an amount above zero,
// else page 0. With three pages, none in use and only the third holding an amount, PageIndex
// becomes 2.
void Shop::BuildPages(Category* c) {
  Pages.clear();
  PageIndex = 0;
  if (!c) return;
  for (Category* p : fullCategoryList)
    if (p->MainTag() == c->MainTag()) Pages.push_back(p);
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    if (Pages[i]->CurrentlyUsedCollectible()) {
      PageIndex = static_cast<int>(i);
      // Returning here keeps the search by amount below from replacing a page that has a
      // collectible in use.
      return;
    }
  }
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    const auto& items = Pages[i]->Collectibles();
    if (std::any_of(items.begin(), items.end(), [](ICollectible* x) { return x->Amount() > 0.0; })) {
      PageIndex = static_cast<int>(i);
      return;
    }
  }
}

void Shop::ChangePage(int index) {
  PageIndex = index;
  // The event carries what Page() resolves to, which for an index outside the list is the open
  // category and may be null.
  pageChanged.Raise(Page());
}

void Shop::CollectStart() {
  Category* page = Page();
  // Listeners get -1 when there is neither a page nor an open category.
  collectStart.Raise(page ? page->Id() : -1);
}

void Shop::CollectEnd(ICollectible* collectible) {
  // Counted before the event, so listeners already see the new total.
  if (progress) ++progress->numberOfPurchaseDone;
  collectFinished.Raise(collectible);
}

void Shop::IncreaseRvWatchedCount() {
  if (progress) ++progress->rewardedVideoWatched;
}

void Shop::Reset() {
  // Only the categories are reset; the counters in the progress record keep their values.
  for (Category* c : fullCategoryList) c->Reset();
}

void Shop::OnCollectibleSelected(ICollectible* collectible) {
  if (VibrationManager* v = VibrationManager::Existing()) v->HapticVibrate(HapticTypes::LightImpact);
  // A selection with no category open has no tag to name.
  EventOnCollectibleSelected.Raise(collectible, category ? category->MainTag() : -1);
}

ICollectible* Shop::GetCurrentlyUsedCollectibleFor(int primaryLabelId) const {
  for (Category* c : fullCategoryList)
    if (c->MainTag() == primaryLabelId && c->UsedCollectibleId() != 0) return c->CurrentlyUsedCollectible();
  return nullptr;
}

void Shop::DisposeManaged() {
  category = nullptr;
  config = nullptr;
  progress = nullptr;
  AlwaysDisplayIcon = false;
  categoryChanged.Clear();
  // The pages are the collectible module's categories: they go with it
  // (its patch is detached before this one, so they may be gone already).
  Pages.clear();
  fullCategoryList.clear();
  if (shopDurationTimer) {
    shopDurationTimer->Dispose();
    shopDurationTimer.reset();
  }
}

// ---- ShopService

void ShopService::OnInitialize(FabricRetailer& retailer) {
  // The shop is looked up without waiting, which works because a patch registers its view models
  // before its services. The collectible view model may come from a patch attached later, so the
  // base class waits for that one.
  shop = retailer.GetViewModel<Shop>();
  TypedService<CollectibleViewModel>::OnInitialize(retailer);
}

void ShopService::OnInitializationComplete() {
  CollectibleViewModel* vm = Get<CollectibleViewModel>();
  if (!shop || !vm) return;
  std::vector<Category*> categories = vm->FindAll<Category>();
  // Categories without collectibles are dropped first, so a configured id that names one is
  // skipped in FillTags and gets no page.
  std::erase_if(categories, [](Category* c) { return c->Collectibles().empty(); });
  shop->FillTags(categories);
}

void ShopService::DisposeManaged() {
  // The base clears the stored collectible view model, so an override that leaves out this call
  // would keep the old pointer.
  TypedService<CollectibleViewModel>::DisposeManaged();
  shop = nullptr;
}

void ShopPatch::FillCollections() {
  // The shop has to stay in the same patch as its service, which looks it up once while
  // initialising.
  viewModels.push_back(std::make_unique<Shop>());
  services.push_back(std::make_unique<ShopService>());
}

}  // namespace game
