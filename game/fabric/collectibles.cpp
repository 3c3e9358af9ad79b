/*
 * Builds live collectibles, and categories that group them, from the database's config and
 * progress records. An amount is stored in the progress record its object points to, so Collect
 * changes that record directly. Collectibles are built before categories because a category keeps
 * plain pointers to its members; owned_ keeps them all alive, while the collectibles list is what
 * lookups by id search.
 */
#include "game/fabric/collectibles.h"

#include <algorithm>

#include "game/fabric/database.h"

namespace game {

// ---- Records

void CollectibleConfig::ToJson(nlohmann::json& j) const {
  Records::Config::ToJson(j);
  j["labels"] = labels;
  j["maxAmount"] = maxAmount;
  j["startAmount"] = startAmount;
  j["gameplayTemplate"] = gameplayTemplate;
}
void CollectibleConfig::FromJson(const nlohmann::json& j) {
  Records::Config::FromJson(j);
  // A key missing from j leaves the field at its current value, here and in the other FromJson
  // methods, so partial records still load.
  labels = j.value("labels", labels);
  maxAmount = j.value("maxAmount", maxAmount);
  startAmount = j.value("startAmount", startAmount);
  gameplayTemplate = j.value("gameplayTemplate", gameplayTemplate);
}

void CollectibleProgress::ToJson(nlohmann::json& j) const {
  Progress::ToJson(j);
  j["amount"] = amount;
}
void CollectibleProgress::FromJson(const nlohmann::json& j) {
  Progress::FromJson(j);
  amount = j.value("amount", amount);
}

void CategoryConfig::ToJson(nlohmann::json& j) const {
  Records::Config::ToJson(j);
  j["labels"] = labels;
  j["collectibleIds"] = collectibleIds;
}
void CategoryConfig::FromJson(const nlohmann::json& j) {
  Records::Config::FromJson(j);
  labels = j.value("labels", labels);
  collectibleIds = j.value("collectibleIds", collectibleIds);
}

void CategoryProgress::ToJson(nlohmann::json& j) const {
  Progress::ToJson(j);
  j["usedCollectibleId"] = usedCollectibleId;
}
void CategoryProgress::FromJson(const nlohmann::json& j) {
  Progress::FromJson(j);
  usedCollectibleId = j.value("usedCollectibleId", usedCollectibleId);
}

// ---- Collectible

Collectible::Collectible(const CollectibleConfig& config, CollectibleProgress* progress)
    : config_(config), progress_(progress), template_{config.gameplayTemplate} {
  // Without a database record the object falls back on its own, starting at the config's amount.
  // Changes to it last only as long as the object.
  if (!progress_) {
    own_.configId = config.id;
    own_.amount = config.startAmount;
    progress_ = &own_;
  }
}

double Collectible::Amount() const { return progress_->amount; }

// A maxAmount of 0 or less means no limit, so such a collectible is never maxed out.
bool Collectible::IsMaxedOut() const { return config_.maxAmount > 0.0 && progress_->amount >= config_.maxAmount; }

// Negative amounts spend, and the result stops at 0: 5 with -8 gives 0. maxAmount is not applied
// here, so 9 plus 5 with a maximum of 10 is stored as 14.
void Collectible::Collect(double amount) { progress_->amount = std::max(0.0, progress_->amount + amount); }

// ---- Category

Category::Category(const CategoryConfig& config, CategoryProgress* progress, std::vector<ICollectible*> collectibles)
    : config_(config), progress_(progress), collectibles_(std::move(collectibles)) {
  if (!progress_) {
    own_.configId = config.id;
    progress_ = &own_;
  }
}

double Category::Amount() const {
  double sum = 0.0;
  for (const ICollectible* c : collectibles_) sum += c->Amount();
  return sum;
}

bool Category::IsMaxedOut() const {
  // The empty check is needed because all_of is true for an empty range, which would report a
  // category without members as maxed out.
  return !collectibles_.empty() &&
         std::all_of(collectibles_.begin(), collectibles_.end(), [](const ICollectible* c) { return c->IsMaxedOut(); });
}

// A category is not collected itself; its collectibles are.
void Category::Collect(double) {}

int Category::UsedCollectibleId() const { return progress_->usedCollectibleId; }

ICollectible* Category::CurrentlyUsedCollectible() const {
  for (ICollectible* c : collectibles_)
    if (c->Id() == progress_->usedCollectibleId) return c;
  // Reached when nothing is selected or the stored id belongs to no member, so callers must handle
  // null.
  return nullptr;
}

void Category::SelectCollectible(const ICollectible* collectible) {
  // An id of 0 stands for no selection. Membership is not checked here.
  progress_->usedCollectibleId = collectible ? collectible->Id() : 0;
}

void Category::Reset() {
  progress_->usedCollectibleId = 0;
  // Collecting the negated amount brings each member to 0, not to its startAmount. A member shared
  // with another category is emptied there too.
  for (ICollectible* c : collectibles_) c->Collect(-c->Amount());
}

// ---- CollectibleViewModel

ICollectible* CollectibleViewModel::Get(int id) const {
  // The first match wins, and collectibles are listed before categories, so a collectible hides a
  // category with the same id.
  for (ICollectible* c : collectibles)
    if (c->Id() == id) return c;
  return nullptr;
}

bool CollectibleViewModel::CanAfford(int id, double delta) const {
  const ICollectible* c = Get(id);
  // delta is signed, so a price is passed as a negative number: with 30 held, -30 is affordable
  // and -40 is not. An unknown id is never affordable.
  return c && c->Amount() + delta >= 0.0;
}

void CollectibleViewModel::Collect(int id, double amount) {
  if (ICollectible* c = Get(id)) c->Collect(amount);
}

void CollectibleViewModel::InitializeViewModel() {
  owned_.clear();
  collectibles.clear();
  std::vector<Collectible*> plain;
  for (CollectibleConfig* config : Database::GetData<CollectibleConfig>()) {
    // Must be read before GetOrCreateProgress, which would add the missing record and make a new
    // collectible look known; its start amount would then not be set.
    const auto existing = Database::GetData<CollectibleProgress>();
    const bool known = std::any_of(existing.begin(), existing.end(),
                                   [&](const CollectibleProgress* p) { return p->configId == config->id; });
    CollectibleProgress* progress = Database::GetOrCreateProgress<CollectibleProgress>(config->id);
    // A progress record made now starts with the config's start amount.
    if (progress && !known) progress->amount = config->startAmount;
    auto c = std::make_unique<Collectible>(*config, progress);
    plain.push_back(c.get());
    collectibles.push_back(c.get());
    owned_.push_back(std::move(c));
  }
  for (CategoryConfig* config : Database::GetData<CategoryConfig>()) {
    std::vector<ICollectible*> members;
    // Members follow the order of collectibleIds. Ids without a collectible are skipped, and an id
    // listed twice is added twice, so Category::Amount counts it twice.
    for (const int id : config->collectibleIds)
      for (Collectible* c : plain)
        if (c->Id() == id) members.push_back(c);
    auto cat = std::make_unique<Category>(*config, Database::GetOrCreateProgress<CategoryProgress>(config->id),
                                          std::move(members));
    collectibles.push_back(cat.get());
    owned_.push_back(std::move(cat));
  }
  OnInitializationComplete();
}

void CollectibleViewModel::DisposeUnmanaged() {
  // The plain pointers go before the objects they point to, so the list never holds dangling
  // entries.
  collectibles.clear();
  owned_.clear();
}

void CollectiblePatch::FillCollections() { viewModels.push_back(std::make_unique<CollectibleViewModel>()); }

}  // namespace game
