/*
 * Names the physics layers and switches off collisions between the pairs that must not touch; a
 * pair not listed here keeps whatever setting the engine gives it. DynamicBridgeMask works apart
 * from that matrix and picks the layers a cast may hit.
 */
#include "game/core/game_layers.h"

#include "engine/physics/physics.h"

namespace game::GameLayers {

void SetUp() {
  using engine::Physics;
  Physics::SetLayerName(Default, "Default");
  Physics::SetLayerName(Player, "Player");
  Physics::SetLayerName(Collector, "Collector");
  Physics::SetLayerName(Block, "Block");
  Physics::SetLayerName(Bridge, "Bridge");
  Physics::SetLayerName(StackPiece, "StackPiece");
  Physics::SetLayerName(LoosePiece, "LoosePiece");
  // The runner never pushes or collects its own pieces with its body.
  Physics::IgnoreLayerCollision(Player, Block);
  Physics::IgnoreLayerCollision(Player, Collector);
  Physics::IgnoreLayerCollision(Player, StackPiece);
  Physics::IgnoreLayerCollision(Player, LoosePiece);
  Physics::IgnoreLayerCollision(StackPiece, StackPiece);
  // The collector only looks for blocks.
  Physics::IgnoreLayerCollision(Collector, Default);
  Physics::IgnoreLayerCollision(Collector, Collector);
  Physics::IgnoreLayerCollision(Collector, Bridge);
  Physics::IgnoreLayerCollision(Collector, StackPiece);
  Physics::IgnoreLayerCollision(Collector, LoosePiece);
  // Bridge edges matter to the runner's body alone.
  Physics::IgnoreLayerCollision(Bridge, Default);
  Physics::IgnoreLayerCollision(Bridge, Block);
  Physics::IgnoreLayerCollision(Bridge, Bridge);
  Physics::IgnoreLayerCollision(Bridge, StackPiece);
  Physics::IgnoreLayerCollision(Bridge, LoosePiece);
  Physics::SetLayerName(Boss, "Boss");
  Physics::SetLayerName(BossHitArea, "BossHitArea");
  // Boss keeps Default alone and BossHitArea keeps LoosePiece alone; both also ignore their own
  // kind. A new layer has to join this list, or its pairs with these two stay untouched.
  for (int other : {Default, Player, Collector, Block, Bridge, StackPiece, LoosePiece, Boss, BossHitArea}) {
    if (other != Default) Physics::IgnoreLayerCollision(Boss, other);
    if (other != LoosePiece) Physics::IgnoreLayerCollision(BossHitArea, other);
  }
}

// Laid tiles count as ground because they are on Block, while stacked and loose pieces have layers
// of their own.
std::uint32_t DynamicBridgeMask() { return engine::LayerMask::Bit(Default) | engine::LayerMask::Bit(Block); }

}  // namespace game::GameLayers
