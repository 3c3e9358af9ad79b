#pragma once
// One entry of a weighted pick: an id and the percent of the 100 slots it
// takes. A chance of 0 means "every slot still free".

namespace game {

struct RandomValueChance {
  int id = 0;
  int chance = 0;

  RandomValueChance() = default;
  RandomValueChance(int id_, int chance_) : id(id_), chance(chance_) {}

  bool operator==(const RandomValueChance&) const = default;
};

}  // namespace game
