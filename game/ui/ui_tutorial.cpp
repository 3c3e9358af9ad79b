/*
 * Drives two pop-up screens, a tutorial with a clip and a game-over panel with a restart button.
 * Enabling the tutorial starts a routine that prepares the player, waits frame by frame until it
 * reports ready, then reveals the picture and plays. The player only counts frames and time. The
 * game-over screen lets a single restart through for each time it is enabled.
 */
#include "game/ui/ui_tutorial.h"

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/services/ostrel_managers.h"
#include "game/track/environment_generator.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

// Starts the frame count that OnUpdate carries on; a waited_ of -1 means nothing was asked for.
// Calling again before the clip is ready starts the count over.
void TutorialVideoPlayer::Prepare() {
  if (prepared_) return;
  waited_ = 0;
}

// Ignored until the clip is prepared, so callers have to wait for IsPrepared first.
void TutorialVideoPlayer::Play() {
  if (!prepared_) return;
  playing_ = true;
  played_ = 0.0f;
}

void TutorialVideoPlayer::OnUpdate() {
  // With prepareFrames at 3, the third update after Prepare makes the clip ready.
  if (waited_ >= 0 && !prepared_ && ++waited_ >= prepareFrames) prepared_ = true;
  if (!playing_) return;
  played_ += static_cast<float>(GetWorld().GetTime().unscaled_delta_time);
  // The clip loops, as the tutorial's does, until the screen closes.
  if (played_ >= clipSeconds) played_ = 0.0f;
}

// Forgets the preparation too, so the next opening has to call Prepare and wait again.
void TutorialVideoPlayer::OnDisable() {
  waited_ = -1;
  prepared_ = playing_ = false;
}

void UITutorial::OnEnable() {
  if (Ostrel::ADManager* ads = Ostrel::ADManager::Instance()) ads->CloseAd("load_msg");
  if (closeButton) subscriptions_.Add(closeButton->onClick, this, &UITutorial::CloseMenu);
  // The picture stays hidden until PlayVideo has a prepared clip to show.
  if (rawImg) rawImg->SetEnabled(false);
  StartRoutine(PlayVideo());
}

void UITutorial::OnDisable() { subscriptions_.Clear(); }

engine::Routine UITutorial::PlayVideo() {
  if (!videoPlayer) co_return;
  videoPlayer->Prepare();
  while (videoPlayer && !videoPlayer->IsPrepared()) co_await engine::EndOfFrame{};
  // The player may have gone during the wait, which also ends the loop above, so it is tested
  // again before use.
  if (!videoPlayer) co_return;
  if (rawImg) rawImg->SetEnabled(true);
  videoPlayer->Play();
}

void UITutorial::CloseMenu() {
  // Once the object is inactive, a further click does not return it to the pool a second time.
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
}

void UIGameOver::OnEnable() {
  // RestartGame leaves the latch set and the button off, so both are reset here for an instance
  // that is shown again.
  restarting_ = false;
  if (restartButton) {
    restartButton->SetInteractable(true);
    subscriptions_.Add(restartButton->onClick, this, &UIGameOver::RestartGame);
  }
}

void UIGameOver::OnDisable() { subscriptions_.Clear(); }

void UIGameOver::RestartGame() {
  // One reload however often the button is hit before the scene goes.
  if (restarting_) return;
  restarting_ = true;
  if (restartButton) restartButton->SetInteractable(false);
  // Tweens on this screen are stopped before the run is ended and the level reloaded, so none is
  // left working on it meanwhile.
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  EnvironmentGenerator::Instance().EndGame(true);
  GameManager::Instance().ReloadCurrentLevel();
}

void RegisterTutorialTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_Tutorial", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 500);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* tutorial = root.AddComponent<UITutorial>();
    auto& panel = ui::Panel(root, "Container", {0, 40}, {920, 1300});
    auto& title = ui::Element(panel, "Title", {0.5f, 1.0f}, {0, -90}, {860, 120});
    ui::AddText(title, "操作教学", 72, ui::colors::kInk);
    auto& screen = ui::Element(panel, "Video", {0.5f, 0.5f}, {0, 40}, {800, 900});
    auto* raw = screen.AddComponent<engine::RawImage>();
    raw->SetColor({0.12f, 0.14f, 0.22f, 1.0f});
    tutorial->rawImg = raw;
    tutorial->videoPlayer = screen.AddComponent<TutorialVideoPlayer>();
    auto& hint = ui::Element(screen, "Hint", {0.5f, 0.5f}, {0, 0}, {760, 200});
    ui::OutlinedText(hint, "按住拖动,收集同色方块", 56, ui::colors::kWhite);
    tutorial->closeButton =
        &ui::PressableButton(panel, "Close", {0, -540}, {440, 150}, "知道了", ui::colors::kGreen, 62);
    // The animator takes the finished panel and backdrop, so it is added after both are built.
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

void RegisterGameOverTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_GameOver", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 450);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* over = root.AddComponent<UIGameOver>();
    auto& panel = ui::Panel(root, "Container", {0, 60}, {880, 700});
    auto& title = ui::Element(panel, "Title", {0.5f, 0.5f}, {0, 180}, {840, 160});
    ui::OutlinedText(title, "boss逃跑了!", 84, ui::colors::kRed);
    over->restartButton =
        &ui::PressableButton(panel, "Restart", {0, -160}, {480, 170}, "重新开始", ui::colors::kGreen, 66);
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game
