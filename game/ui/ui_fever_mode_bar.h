/*
 * Holds the parts and state of the run's fever meter and gives the code behind it null-tolerant
 * access to the bar and its container. Reads through the private helpers fall back to empty or
 * hidden while a reference is unset, and writes are dropped. The end of a game goes straight to
 * Reset.
 */
#pragma once
// The fever meter of the in-run display: fills as pieces join the stack,
// drains through fever mode, and drops to empty when the stack is hurt.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/core/game_records.h"
#include "game/ui/ui_effect.h"

namespace game {

struct StackPieceInfo;

class UIFeverModeBar final : public engine::Component {
 public:
  engine::Ref<engine::Image> FillerBar;
  engine::Ref<engine::SceneObject> MainContainer;
  engine::Ref<UIEffect> FeverFX;
  FeverModeParams fmp;
  engine::Ref<engine::CanvasGroup> cg;
  bool cancelInProgress = false;
  bool feverInProgress = false;
  // Channels are 8-bit values scaled to 0..1: 236/255 is about 0.93 red and 192/255 about 0.75
  // green, an opaque amber.
  glm::vec4 feverModeDrainCol{236.0f / 255.0f, 192.0f / 255.0f, 0.0f, 1.0f};
  glm::vec4 feverModeFillUpCol{42.0f / 255.0f, 221.0f / 255.0f, 41.0f / 255.0f, 1.0f};

  void Init();
  void UpdateProgress();
  void ProcessFeverMode(bool isFever);
  void ProcessFeverModeCancelled();
  void Reset();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnStackPieceAdded(const StackPieceInfo&);
  void OnEndGameStart() { Reset(); }
  // Without a bar this reads 0, the same as an empty one.
  float Fill() const { return FillerBar ? FillerBar->FillAmount() : 0.0f; }
  void SetFill(float f) {
    if (FillerBar) FillerBar->SetFillAmount(f);
  }
  void SetColour(const glm::vec4& c) {
    if (FillerBar) FillerBar->SetColor(c);
  }
  void Show(bool on) {
    if (MainContainer) MainContainer->SetActive(on);
  }
  bool Shown() const { return MainContainer && MainContainer->ActiveSelf(); }

  engine::Subscriptions subscriptions_;
};

}  // namespace game
