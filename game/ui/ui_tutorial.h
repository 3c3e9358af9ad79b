#pragma once
// The tutorial video shown once after the first lost run ("UI_Tutorial"),
// and the boss escape's game-over screen with its restart ("UI_GameOver").
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

// The tutorial's clip. The desktop build decodes no video: a clip is
// prepared a few frames after it is asked for and then plays for
// clipSeconds of real time, as a player would report it.
class TutorialVideoPlayer final : public engine::Component {
 public:
  int prepareFrames = 3;
  float clipSeconds = 6.0f;

  void Prepare();
  bool IsPrepared() const { return prepared_; }
  void Play();
  bool IsPlaying() const { return playing_; }

  void OnUpdate() override;
  void OnDisable() override;

 private:
  int waited_ = -1;
  bool prepared_ = false;
  bool playing_ = false;
  float played_ = 0.0f;
};

class UITutorial final : public engine::Component {
 public:
  engine::Ref<engine::RawImage> rawImg;
  engine::Ref<TutorialVideoPlayer> videoPlayer;
  engine::Ref<engine::Button> closeButton;

  void CloseMenu();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine PlayVideo();
  engine::Subscriptions subscriptions_;
};

class UIGameOver final : public engine::Component {
 public:
  engine::Ref<engine::Button> restartButton;

  void RestartGame();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool restarting_ = false;
  engine::Subscriptions subscriptions_;
};

void RegisterTutorialTemplate(engine::World& world);
void RegisterGameOverTemplate(engine::World& world);

}  // namespace game
