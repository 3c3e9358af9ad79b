#pragma once
// The publisher shop's button: opens and closes the shop and tells the game
// (the start screen and the game controller listen). It shows only to the
// players of the "Shop" cohort; for everybody else its object is switched
// off at initialisation and the shop never opens. Its root shows while the
// shop is open (isVisibleWithShop) or while it is closed (the opposite).
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/fabric/view.h"

namespace game {

class Category;
class Shop;

class ShopButton final : public View {
 public:
  static engine::Event<bool>& EventOnShopStateChanged() {
    static engine::Event<bool> e;
    return e;
  }

  // Editor values.
  bool isVisibleWithShop = false;
  engine::Ref<engine::SceneObject> root;

  // A handle: the shop can go (its patch detached) before this view.
  engine::Ref<Shop> shop;

  // Bound to the open and close buttons.
  void ShowShop();
  void HideShop();

 protected:
  void OnInitialization(FabricRetailer& retailer) override;
  void OnViewModelAdded(IViewModel& vm) override;
  void OnViewModelsReady() override;
  void DisposeManaged() override;

 private:
  void OnCategoryChanged(Category* previous, Category* now);
};

}  // namespace game
