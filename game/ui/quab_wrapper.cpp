/*
 * Looks up the name of the character skin in use through the shop view model. The shop is taken at
 * initialization or when it is added later; without it the name is empty.
 */
#include "game/ui/quab_wrapper.h"

#include "game/core/constants.h"
#include "game/fabric/shop.h"

namespace game {

void QUABWrapper::OnInitialization(FabricRetailer& retailer) {
  m_Shop = WaitViewModel<Shop>(retailer);
  visibility = game::Visibility::Visible;
}

void QUABWrapper::OnViewModelAdded(IViewModel& vm) {
  if (auto* s = dynamic_cast<Shop*>(&vm)) m_Shop = s;
}

std::string QUABWrapper::GetCurrentlySelectedCharacterName() const {
  if (!m_Shop) return {};
  const ICollectible* c = m_Shop->GetCurrentlyUsedCollectibleFor(Constants::TrivaneStore::c_CHARACTER_SKIN_TAG_ID);
  // No skin in use also gives an empty name.
  return c ? c->GameplayTemplate().name : std::string();
}

}  // namespace game
