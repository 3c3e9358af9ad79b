#pragma once
// What can damage a breakable wall of the finish zone.
#include <glm/glm.hpp>

namespace game {

class IWallCollidable {
 public:
  virtual ~IWallCollidable() = default;
  // The strength of a hit against a wall of the given resistance. The wall
  // passes the speed the thing had as it struck: by the time the contact is
  // reported the solver has already stopped it against the wall.
  virtual float GetStrength(int resistance, const glm::vec3& impactVelocity) const = 0;
};

}  // namespace game
