/*
 * Binds the shop view model to a button view. The handle is taken at initialisation or when the
 * shop registers later; the ready step then subscribes to category changes and calls the handler
 * once itself, so the root starts in the right state. Disposal unsubscribes before dropping the
 * handle.
 */
#include "game/ui/shop_button.h"

#include "game/fabric/shop.h"
#include "game/services/ab_test_manager.h"

namespace game {
namespace {

bool ShopCohort() {
  const ABTestManager* ab = ABTestManager::Existing();
  return ab && ab->Get(ABTestManager::Flag::Shop);
}

}  // namespace

void ShopButton::OnInitialization(FabricRetailer& retailer) {
  shop = WaitViewModel<Shop>(retailer);
  if (ShopCohort())
    visibility = game::Visibility::Visible;
  else
    Object().SetActive(false);
}

// The shop registered after this view asked for it.
void ShopButton::OnViewModelAdded(IViewModel& vm) {
  if (auto* s = dynamic_cast<Shop*>(&vm)) shop = s;
}

void ShopButton::OnViewModelsReady() {
  if (!shop) return;
  shop->categoryChanged.Add(this, &ShopButton::OnCategoryChanged);
  OnCategoryChanged(nullptr, shop->category);
}

void ShopButton::OnCategoryChanged(Category*, Category* now) {
  engine::SceneObject* r = root.Get();
  if (!r) return;
  // With isVisibleWithShop false and no category, false == false holds and the root shows while
  // the shop is closed.
  r->SetActive(((now != nullptr) == isVisibleWithShop) && ShopCohort());
}

void ShopButton::ShowShop() {
  EventOnShopStateChanged().Raise(true);
  if (shop) shop->Show();
}

void ShopButton::HideShop() {
  EventOnShopStateChanged().Raise(false);
  if (shop) shop->Hide();
}

void ShopButton::DisposeManaged() {
  if (shop) shop->categoryChanged.Remove(this, &ShopButton::OnCategoryChanged);
  shop = nullptr;
}

}  // namespace game
