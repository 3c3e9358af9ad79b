/*
 * Registers the config and progress record types under their names, the two bases first and the
 * concrete types after them.
 */
#include "game/fabric/collectibles.h"
#include "game/fabric/data.h"
#include "game/fabric/shop.h"
#include "game/fabric/trade_center.h"

namespace game {

void RegisterGameDataTypes() {
  DataTypes::RegisterBase<Records::Config>("game.Config");
  DataTypes::RegisterBase<Progress>("game.Progress");
  // The second name has to repeat one of the two base names above exactly, since it ties the
  // concrete type to its base by text.
  DataTypes::Register<CollectibleConfig>("game.CollectibleConfig", "game.Config");
  DataTypes::Register<CategoryConfig>("game.CategoryConfig", "game.Config");
  DataTypes::Register<ShopConfig>("game.ShopConfig", "game.Config");
  DataTypes::Register<TradeInfo>("game.TradeInfo", "game.Config");
  DataTypes::Register<CollectibleProgress>("game.CollectibleProgress", "game.Progress");
  DataTypes::Register<CategoryProgress>("game.CategoryProgress", "game.Progress");
  DataTypes::Register<ShopProgress>("game.ShopProgress", "game.Progress");
}

}  // namespace game
