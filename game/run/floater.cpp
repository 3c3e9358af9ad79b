/*
 * Applies water forces to a rigid body on each physics step while active. A step builds the body's
 * pose, estimates from the world box how much is under water, derives the total push, then
 * refreshes the buoys and applies one force per submerged buoy. UpdateBuoys reads pose_, so the
 * pose has to be set first.
 */
#include "game/run/floater.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics.h"

namespace game {

void Floater::OnCreate() {
  if (!MR) MR = GetComponent<engine::MeshRenderer>();
  if (!RB) RB = GetComponent<engine::RigidBody>();
  // Follows the current flag, so an Activate made before creation is kept.
  SetFrameHooksIdle(!m_IsActive);
}

// Uses MR and its mesh unchecked; OnFixedUpdate tests both before calling.
void Floater::UpdateBuoys() {
  const glm::vec3 e = MR->GetMesh()->GetBounds().extents;
  static constexpr float kSigns[8][3] = {{1, 1, 1},  {1, 1, -1},  {1, -1, 1},  {1, -1, -1},
                                         {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}};
  float depthSum = 0.0f;
  for (std::size_t i = 0; i < Buoys.size(); ++i) {
    Buoy& b = Buoys[i];
    b.LocalPosition = {kSigns[i][0] * e.x, kSigns[i][1] * e.y, kSigns[i][2] * e.z};
    // Saved before WorldPosition is overwritten, or Speed would come out as zero.
    b.PreviousPosition = b.WorldPosition;
    b.WorldPosition = glm::vec3(pose_ * glm::vec4(b.LocalPosition, 1.0f));
    b.Speed = b.WorldPosition - b.PreviousPosition;
    b.Depth = b.WorldPosition.y - Level;
    b.InWater = b.Depth < 0.0f;
    if (b.InWater) depthSum += b.Depth;
  }
  // Depths under water are negative, so the ratio is positive and the shares add up to 1: depths
  // of -1 and -3 give 0.25 and 0.75.
  for (Buoy& b : Buoys) b.ForceFactor = b.InWater && depthSum != 0.0f ? b.Depth / depthSum : 0.0f;
}

void Floater::OnFixedUpdate() {
  if (!m_IsActive || !MR || !MR->GetMesh() || !RB || RB->IsKinematic()) return;
  // The body's own pose: under a moving parent the transform can lag the
  // physics by a step, and the buoys' speeds must be the body's.
  pose_ = glm::translate(glm::mat4(1.0f), RB->Position()) * glm::mat4_cast(RB->Rotation()) *
          glm::scale(glm::mat4(1.0f), GetTransform().LossyScale());
  // Fills WorldPosition once, so the regular UpdateBuoys later in this step measures no
  // displacement. Otherwise the first Speed would be the distance from the world origin and cause
  // a huge drag.
  if (!IsBuoyInit) {
    IsBuoyInit = true;
    UpdateBuoys();
    for (Buoy& b : Buoys) b.PreviousPosition = b.WorldPosition;
  }
  const float g = engine::Physics::Gravity().y;
  const engine::Bounds world = MR->GetMesh()->GetBounds().Transformed(pose_);
  const float bottom = world.Min().y, top = world.Max().y;
  // A box from -5 to -3 with the surface at -4 gives 0.5; a flat box counts as fully in or out.
  ImmersionRate = top > bottom ? glm::clamp((Level - bottom) / (top - bottom), 0.0f, 1.0f) : (Level >= top ? 1.0f : 0.0f);
  const glm::vec3 size = world.Size();
  VolumeTotal = size.x * size.y * size.z;
  VolumeInWater = VolumeTotal * ImmersionRate;
  // Overwrites Density so that push equals weight when ImmersionControl of the volume is under
  // water. Mass 2, volume 4 and control 0.5 give density 1, and the 2 units submerged then carry
  // the mass of 2.
  if (ImmersionControl > 0.0f && VolumeTotal > 0.0f && g != 0.0f)
    Density = (RB->Mass() * g) / (VolumeTotal * ImmersionControl * g);
  // Gravity's y is negative when it points down, so the minus makes the push point up.
  ArchimedesPush = -(VolumeInWater * Density * g);
  UpdateBuoys();
  for (const Buoy& b : Buoys) {
    if (!b.InWater) continue;
    const glm::vec3 s = b.Speed;
    // Squaring loses the sign; this puts it back, so -0.2 gives -0.04 and the drag still opposes
    // the motion.
    const glm::vec3 quadratic = glm::sign(s) * s * s;
    const glm::vec3 force = glm::vec3(0.0f, 1.0f, 0.0f) * ArchimedesPush * b.ForceFactor -
                            s * VolumeInWater * Density * LowViscosity * b.ForceFactor -
                            quadratic * VolumeInWater * Density * HighViscosity * b.ForceFactor;
    // Applied at the corner, not the centre, so deeper corners are pushed harder and turn the body
    // level.
    RB->AddForceAtPosition(force, b.WorldPosition);
  }
}

}  // namespace game
