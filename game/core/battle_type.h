#pragma once
// The mode of a run.
namespace game {

enum class BattleType { normal = 0, endless = 1 };

}  // namespace game
