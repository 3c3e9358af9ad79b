#pragma once
// The physics layers of the game's objects and which of them touch.
//
// The runner has two colliders: its solid body ("Player"), which meets
// obstacles, gates, track triggers and the bridge edges, and the block
// collector in front of it ("Collector"), the only runner collider that
// meets lying blocks, so one wrong block is never counted twice. Stacked
// pieces are blocks too and never touch the runner.
#include <cstdint>

namespace game::GameLayers {

constexpr int Default = 0;    // track floors, obstacles, gates, triggers
constexpr int Player = 8;     // the runner's solid body
constexpr int Collector = 9;  // the runner's block collector (a trigger)
constexpr int Block = 10;     // colour blocks lying on the track or laid as bridge tiles
constexpr int Bridge = 11;    // the fall-off volumes beside a bridge
// Blocks held on the runner's stack: they meet obstacles and the track but
// never the runner or each other (a still pile has nothing to work out), and
// are no ground for the bridge.
constexpr int StackPiece = 12;
// Blocks thrown off the stack (a force, a knock-off, the kick): as stacked
// pieces, but they land on each other.
constexpr int LoosePiece = 13;
// The boss's body, which passes the gates and the finish line, and the wider
// area around it that kicked blocks hit; neither meets anything else.
constexpr int Boss = 14;
constexpr int BossHitArea = 15;

// Names the layers and sets the collision matrix; idempotent.
void SetUp();

// Ground for the dynamic bridge's sphere casts: the track and laid blocks,
// never the runner.
std::uint32_t DynamicBridgeMask();

}  // namespace game::GameLayers
