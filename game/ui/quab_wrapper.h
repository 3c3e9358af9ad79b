#pragma once
// Reads the character now in use in the publisher shop.
#include <string>

#include "game/fabric/view.h"

namespace game {

class Shop;

class QUABWrapper final : public View {
 public:
  engine::Ref<Shop> m_Shop;

  // The gameplay template of the used character skin; empty when none is
  // used (or the shop is not there).
  std::string GetCurrentlySelectedCharacterName() const;

 protected:
  void OnInitialization(FabricRetailer& retailer) override;
  void OnViewModelAdded(IViewModel& vm) override;
  void OnViewModelsReady() override {}
  void DisposeManaged() override {}
};

}  // namespace game
