/*
 * Declares the finish platform, which other track code can handle through the spline platform
 * interface, and the component that plays confetti around the crossing. The two hold no reference
 * to each other: the confetti listens to the platform's static event. Initialize prepares the
 * platform for each lay, and ResetToDefaults hands back its zoning art.
 */
#pragma once
// The last platform of a normal level: its trigger across the track is the
// finish line, and a row of arrows lights up one after the other.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/core/init_callback.h"
#include "game/core/spline_helper.h"
#include "game/track/spline_platform_details.h"

namespace game {

class FinishBlock final : public engine::Component, public ISplinePlatform, public IResetToDefaults {
 public:
  static constexpr float kDimAlpha = 0.3f;
  // LitArrow recognises the lit arrow by this exact alpha, so it must differ from kDimAlpha.
  static constexpr float kLitAlpha = 0.75f;
  static constexpr double kArrowSeconds = 0.15;

  engine::Ref<SplineHelper> mainSpline;
  engine::Ref<engine::SceneObject> ArrowsParent;
  std::vector<engine::Ref<engine::MeshRenderer>> ArrowsMR;
  // Set by the player's first entry, so one lay raises the player's crossing event once.
  bool entered = false;
  engine::Ref<SplineHelper> PrevSpline;
  engine::Ref<SplineHelper> NextSpline;
  int platformNumber = 0;
  float _offsetFromPlayer = 0.0f;
  // Handed to ProcessZoningArt when background art is on and the details carry art data;
  // ResetToDefaults passes the same list to ReturnZoningArt.
  std::vector<engine::Ref<engine::SceneObject>> artObjsList;

  // Static, so listeners need no reference to the platform currently laid.
  static engine::Event<>& onFinishLineCrossed();
  static engine::Event<>& onBossFinishLineCrossed();

  int GetPlatformNumber() const override { return platformNumber; }
  SplineHelper* GetMainSpline() const override { return mainSpline.Get(); }
  SplineHelper* GetNextSpline() const override { return NextSpline.Get(); }
  void SetNextSplne(SplineHelper* next) override { NextSpline = next; }
  engine::SceneObject& GetSceneObject() override { return Object(); }
  float GetZOffsetFromPlayer() const override { return 0.0f; }
  void Initialize(const SplinePlatformDetails& details) override;
  void RegisterPickupGenerator(IPickupGenerator*) override {}

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void ResetToDefaults() override;
  // Index of the lit arrow, or -1.
  int LitArrow() const;

 private:
  void SetArrow(std::size_t i, bool lit);
  engine::Routine ArrowRoutine();
  // Kept so that Initialize can stop the running light before starting another.
  engine::RoutineHandle arrows_;
};

class FinishLineConfetti final : public engine::Component {
 public:
  engine::Ref<engine::ParticleEffect> LeftFX;
  engine::Ref<engine::ParticleEffect> RightFX;

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void StopBoth();
  engine::Subscriptions subscriptions_;
};

}  // namespace game
