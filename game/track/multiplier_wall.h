#pragma once
// A breakable wall at the end of a chunk of the finish zone: kicked blocks
// wear it down by their forward speed; broken, it adds its score, opens the
// next chunk and falls apart into physical pieces.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/init_callback.h"
#include "game/track/multiplier_chunk_data.h"
#include "game/track/score_multiplier_platform.h"

namespace game {

class IBreakable {
 public:
  virtual ~IBreakable() = default;
  virtual bool WillBreak(float strength) const = 0;
  virtual void UpdateBreak(float strength) = 0;
  virtual void Break(const glm::vec3& hitPoint, float strength) = 0;
};

// The intact wall: its renderer and its collider, on its own object.
class MultiplierWallVisual final : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> m_Renderer;
  engine::Ref<engine::BoxCollider> m_Collider;
  void OnCreate() override;
};

class BrokenWallPart final : public engine::Component {
 public:
  engine::Ref<engine::RigidBody> m_Rb;
  glm::vec3 m_StartPos{0.0f};
  void OnCreate() override;
  // Kinematic and still, at its start place.
  void Stop(bool backToStart);
};

// The wall in pieces.
class MultiplierBrokenWall final : public engine::Component {
 public:
  std::vector<engine::Ref<BrokenWallPart>> m_Parts;
  void OnCreate() override;
};

class MultiplierWall final : public engine::Component, public IChunkEnd, public IBreakable, public IResetToDefaults {
 public:
  static constexpr float kPiecesStopAfter = 20.0f;

  // A wall broke; its score.
  static engine::Event<int>& EventOnBreak();

  engine::Ref<MultiplierWallVisual> m_Visual;
  engine::Ref<MultiplierBrokenWall> m_BrokenWall;
  engine::Ref<engine::SceneObject> m_Floor;
  int m_Resistance = 1;
  int m_BaseHealth = 0;
  float m_CurrentHealth = 0.0f;
  // Push per point of the breaking hit's strength.
  float m_Force = 250.0f;
  BreakableWallData m_WallData;
  bool m_IsBroke = false;
  EChunkEnd Type = EChunkEnd::WALL;

  EChunkEnd GetType() const override { return Type; }
  void SetType(EChunkEnd t) override { Type = t; }
  void Init() override;
  float GetSize() const override { return m_WallData.Length(); }
  glm::vec3 GetAreaPos() const override { return GetTransform().Position(); }

  void SendWallData(const BreakableWallData& data);
  bool WillBreak(float strength) const override { return m_CurrentHealth - strength <= 0.0f; }
  void UpdateBreak(float strength) override { m_CurrentHealth -= strength; }
  void Break(const glm::vec3& hitPoint, float strength) override;
  void ResetToDefaults() override;

  void OnCreate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  std::shared_ptr<engine::Material> piecesMaterial_;
  engine::Tween stopPieces_;
};

}  // namespace game
