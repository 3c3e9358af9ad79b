#pragma once
// A bundle of view models and services that the fabric attaches together.
#include <memory>
#include <vector>

#include "game/fabric/service.h"
#include "game/fabric/view_model.h"

namespace game {

class FabricPatch {
 public:
  virtual ~FabricPatch() = default;
  FabricPatch(const FabricPatch&) = delete;
  FabricPatch& operator=(const FabricPatch&) = delete;

  std::vector<std::unique_ptr<IViewModel>> viewModels;
  std::vector<std::unique_ptr<IService>> services;

  // Fills both lists once (the fabric calls it when attaching: a base
  // constructor cannot reach the subclass's FillCollections).
  void Fill() {
    if (filled_) return;
    filled_ = true;
    FillCollections();
  }
  void Clear() {
    services.clear();
    viewModels.clear();
  }

 protected:
  FabricPatch() = default;
  virtual void FillCollections() = 0;

 private:
  bool filled_ = false;
};

}  // namespace game
