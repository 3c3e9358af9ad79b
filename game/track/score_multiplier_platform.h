#pragma once
// The finish zone's pieces: the multiplier tiles that light when a kicked
// block falls in, the end area behind the last tile, and the contract every
// end object of a chunk keeps.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "game/core/init_callback.h"
#include "game/track/zoning_art_data.h"

namespace game {

enum class EChunkEnd { SCOREMULTIPLIER = 0, WALL = 1, NONE = 2 };

// The end object of a chunk.
class IChunkEnd {
 public:
  virtual ~IChunkEnd() = default;
  virtual EChunkEnd GetType() const = 0;
  virtual void SetType(EChunkEnd type) = 0;
  virtual void Init() = 0;
  // How much farther the next chunk starts.
  virtual float GetSize() const = 0;
  virtual glm::vec3 GetAreaPos() const = 0;
};

struct ScoreMultColor {
  glm::vec4 activeStart{1.0f}, activeEnd{1.0f}, inactiveStart{1.0f}, inactiveEnd{1.0f};
};

struct ScoreMultPlatformDetails {
  int index = 0;
  int totalMults = 0;
  float mult = 0.0f;
  glm::vec4 inactiveCol{1.0f};
  glm::vec4 activeCol{1.0f};
  float length = 1.0f;
  const ZoningArtData* artData = nullptr;
};

// The tile's base: a burst the first time a kicked block lands on it.
class ScoreMultiplierBase final : public engine::Component {
 public:
  engine::Ref<engine::ParticleEffect> colFX;
  bool hasCollided = false;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

class ScoreMultiplierPlatform final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr float kWallAlpha = 0.35f;
  static constexpr int kBlinkingTiles = 10;

  // (lit, tile, final): a tile lit for the first time, or shown as the
  // final choice. The name is spelled as the listeners know it.
  static engine::Event<bool, engine::SceneObject*, bool>& onScoreMultPlatformAcitvated();
  // Right after the final choice: every tile and end area freezes.
  static engine::Event<>& onFinalScoreMultChosen();

  engine::Ref<engine::MeshRenderer> MainMR;
  engine::Ref<engine::MeshRenderer> WallMR;
  engine::Ref<engine::TextMesh> MultText;
  engine::Ref<engine::ParticleEffect> FX;
  engine::Ref<engine::SceneObject> BaseObj;
  engine::Ref<ScoreMultiplierBase> BaseScript;
  // The volume a falling block lights the tile in; sized to the tile.
  engine::Ref<engine::BoxCollider> Trigger;
  float triggerHeight = 4.0f;

  bool isActivated = false;
  bool finalChosen = false;
  ScoreMultPlatformDetails _details;
  glm::vec3 defPlatformScale{1.0f};
  glm::vec3 defTextPos{0.0f, 9.0f, 0.0f};
  std::vector<engine::Ref<engine::SceneObject>> artObjsList;

  // The tile's text for a multiplier: up to seven significant digits, no
  // trailing zeros, then "米"; empty for 0 or less.
  static std::string TextFor(float mult);

  void Init(const ScoreMultPlatformDetails& details);
  float GetMult() const { return _details.mult; }
  void ShowFinalActivated();
  void SetActive(bool lit);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void ResetToDefaults() override;

 private:
  void SetColors(const glm::vec4& c);
  void SetWallAlpha(float a);
  void OnStackKicked(int pieces);
  void OnFinalChosen() { finalChosen = true; }
  void ProcessZoningArt(const ZoningArtData& art);
  engine::Routine KeepBlinking();
  engine::Routine FinalBlink();
  engine::Subscriptions subscriptions_;
};

// The end area behind a chunk's last tile: a block reaching it raises the
// maximum-multiplier upgrade once a run.
class ScoreMultiplierEnd final : public engine::Component, public IChunkEnd {
 public:
  static constexpr int kUpgradeLevels = 25;

  static engine::Event<>& onScoreMultEndReached();
  static engine::Event<>& onScoreMultEndNewTileEntered();

  engine::Ref<engine::SceneObject> m_AreaTransform;
  engine::Ref<engine::ParticleEffect> impactFX;
  bool endReached = false;
  bool finalChosen = false;
  EChunkEnd Type = EChunkEnd::SCOREMULTIPLIER;

  EChunkEnd GetType() const override { return Type; }
  void SetType(EChunkEnd t) override { Type = t; }
  void Init() override;
  float GetSize() const override;
  glm::vec3 GetAreaPos() const override;

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnFinalChosen() { finalChosen = true; }
  engine::Subscriptions subscriptions_;
};

// A boss level's bare end piece (the chest is placed beside it).
class BossMultiplierEnd final : public engine::Component, public IChunkEnd {
 public:
  engine::Ref<engine::SceneObject> m_AreaTransform;
  EChunkEnd Type = EChunkEnd::NONE;

  EChunkEnd GetType() const override { return Type; }
  void SetType(EChunkEnd t) override { Type = t; }
  void Init() override {}
  float GetSize() const override;
  glm::vec3 GetAreaPos() const override;
};

// The end contract among an object's components, or nullptr.
IChunkEnd* ChunkEndOf(engine::SceneObject& o);

}  // namespace game
