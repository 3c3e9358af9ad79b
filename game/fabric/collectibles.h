#pragma once
// The collectible module of the publisher shop: collectibles (an amount
// owned, a cap, the template of the playable model) and categories of them,
// built from the data store's configs and their progress records. The
// amounts and the used collectible of each category live in the progress
// records, so the store writes them with everything else.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/fabric/data.h"
#include "game/fabric/fabric_patch.h"
#include "game/fabric/view_model.h"

namespace game {

// ---- Records

class CollectibleConfig final : public DataOf<CollectibleConfig, Records::Config> {
 public:
  std::vector<int> labels;
  // Owned amounts reach their cap at maxAmount (a collectible is maxed out
  // once owned when it is 1).
  double maxAmount = 1.0;
  double startAmount = 0.0;
  std::string gameplayTemplate;

  void ToJson(nlohmann::json& j) const override;
  void FromJson(const nlohmann::json& j) override;
};

class CollectibleProgress final : public DataOf<CollectibleProgress, Progress> {
 public:
  double amount = 0.0;

  void ToJson(nlohmann::json& j) const override;
  void FromJson(const nlohmann::json& j) override;
};

class CategoryConfig final : public DataOf<CategoryConfig, Records::Config> {
 public:
  // The first label is the category's main tag.
  std::vector<int> labels;
  std::vector<int> collectibleIds;

  void ToJson(nlohmann::json& j) const override;
  void FromJson(const nlohmann::json& j) override;
};

class CategoryProgress final : public DataOf<CategoryProgress, Progress> {
 public:
  int usedCollectibleId = 0;

  void ToJson(nlohmann::json& j) const override;
  void FromJson(const nlohmann::json& j) override;
};

// ---- Collectibles

struct GameplayTemplateRef {
  std::string name;
};

class ICollectible {
 public:
  virtual ~ICollectible() = default;
  virtual int Id() const = 0;
  // More than 0 means owned.
  virtual double Amount() const = 0;
  virtual bool IsMaxedOut() const = 0;
  virtual const GameplayTemplateRef& GameplayTemplate() const = 0;
  // Adds (or, negative, takes) an amount, never below 0.
  virtual void Collect(double amount) = 0;
};

class Collectible final : public ICollectible {
 public:
  Collectible(const CollectibleConfig& config, CollectibleProgress* progress);

  int Id() const override { return config_.id; }
  double Amount() const override;
  bool IsMaxedOut() const override;
  const GameplayTemplateRef& GameplayTemplate() const override { return template_; }
  void Collect(double amount) override;
  const CollectibleConfig& GetConfig() const { return config_; }

 private:
  const CollectibleConfig& config_;
  // Kept by the store when it has a list for it; else kept here for the run.
  CollectibleProgress* progress_;
  CollectibleProgress own_;
  GameplayTemplateRef template_;
};

class Category final : public ICollectible {
 public:
  Category(const CategoryConfig& config, CategoryProgress* progress, std::vector<ICollectible*> collectibles);

  int Id() const override { return config_.id; }
  // The first label of its config; -1 without labels.
  int MainTag() const { return config_.labels.empty() ? -1 : config_.labels.front(); }
  double Amount() const override;
  bool IsMaxedOut() const override;
  const GameplayTemplateRef& GameplayTemplate() const override { return template_; }
  void Collect(double amount) override;

  const std::vector<ICollectible*>& Collectibles() const { return collectibles_; }
  int UsedCollectibleId() const;
  ICollectible* CurrentlyUsedCollectible() const;
  void SelectCollectible(const ICollectible* collectible);
  // Nothing used any more and nothing of it owned.
  void Reset();
  void Dispose() { collectibles_.clear(); }

 private:
  const CategoryConfig& config_;
  CategoryProgress* progress_;
  CategoryProgress own_;
  std::vector<ICollectible*> collectibles_;
  GameplayTemplateRef template_;
};

// Every collectible and category of the data store, in the store's order
// (collectibles first, then categories).
class CollectibleViewModel final : public ViewModel {
 public:
  std::vector<ICollectible*> collectibles;

  // Those of exactly class C (subclasses left out), in order.
  template <typename C>
  std::vector<C*> FindAll() const {
    std::vector<C*> out;
    for (ICollectible* c : collectibles)
      if (typeid(*c) == typeid(C)) out.push_back(static_cast<C*>(c));
    return out;
  }
  ICollectible* Get(int id) const;
  // The collectible exists and its amount plus `delta` is not below 0.
  bool CanAfford(int id, double delta) const;
  // Adds `amount` to the collectible's amount; unknown ids change nothing.
  void Collect(int id, double amount);

 protected:
  void InitializeViewModel() override;
  void DisposeUnmanaged() override;

 private:
  std::vector<std::unique_ptr<ICollectible>> owned_;
};

class CollectiblePatch final : public FabricPatch {
 protected:
  void FillCollections() override;
};

}  // namespace game
