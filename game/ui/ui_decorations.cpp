/*
 * Small independent screen widgets, most of them driven by being enabled. The cloud creator works
 * on a real-time clock: it takes a cloud from the pool, places it and calls Init, after which the
 * cloud fades in, drifts, fades out and returns itself to the pool. The hourglass is updated every
 * frame, and the indicator blinks through a routine. The others copy a value, a colour or a camera
 * into their element when shown or called, and cope with a data source that does not exist yet.
 */
#include "game/ui/ui_decorations.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/track/environment_generator.h"
#include "game/ui/ui_build.h"

namespace game {

// ---------------------------------------------------------------- Clouds

int UICloudCreator::RoundSize(int size) {
  // The remainder in C++ keeps the sign of a negative number, so it is brought into 0 to 9 first.
  // A rest of 5 rounds down: 25 gives 20, 26 gives 30 and -3 gives 0.
  const int rest = ((size % 10) + 10) % 10;
  return rest > 5 ? size - rest + 10 : size - rest;
}

// Larger clouds are more opaque: 20 gives 0.4, 40 gives 0.7 and 60 gives 1. Nothing is clamped
// here, so sizes should stay within that range.
float UICloudCreator::AlphaForSize(int size) { return 0.4f + static_cast<float>(size - 20) * 0.6f / 40.0f; }

// Due at once, so the first update already makes a cloud.
void UICloudCreator::OnStart() { nextCloudTime = engine::Time::RealtimeSinceStartup(); }

void UICloudCreator::OnUpdate() {
  const float now = engine::Time::RealtimeSinceStartup();
  if (now < nextCloudTime) return;
  lastCloudTime = now;
  // Set before the cloud is made: if the pool gives none, the next try waits a full interval
  // instead of coming every frame.
  nextCloudTime = now + engine::Random::Range(minInterval, maxInterval);
  MakeCloud();
}

void UICloudCreator::MakeCloud() {
  engine::SceneObject* made = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_Cloud");
  UICloud* cloud = made ? made->GetComponent<UICloud>() : nullptr;
  if (!cloud) return;
  engine::Transform& t = made->GetTransform();
  t.SetParent(&GetTransform(), false);
  // A pooled cloud may carry the scale and rotation of its last use.
  t.SetLocalScale(glm::vec3(1.0f));
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Both ends count: the largest size is a cloud too.
  const int size = RoundSize(engine::Random::Range(minSize, maxSize + 1));
  auto& rect = engine::RectTransform::Of(*made);
  rect.SetSizeDelta({static_cast<float>(size), static_cast<float>(size)});
  // Must come before Init, which measures the drift from the current local x.
  t.SetLocalPosition({0.0f, static_cast<float>(engine::Random::Range(-15, 45)), 0.0f});
  cloud->Init(engine::Random::Range(minLifetime, maxLifetime), engine::Random::Range(minMoveX, maxMoveX),
              AlphaForSize(size));
}

// A cloud marked as static starts itself with its own values; the others wait for MakeCloud to
// call Init.
void UICloud::OnEnable() {
  if (isStaticInstantiation) Init(lifetimeStatic, moveXStatic, alphaStatic);
}

void UICloud::ResetToDefaults() { isStaticInstantiation = false; }

void UICloud::Init(float lifetime, float moveX, float alpha) {
  engine::Tweens& tweens = engine::Tweens::Of(GetWorld());
  tweens.KillTarget(Object());
  engine::Ref<engine::Image> image = cloud;
  // Starts invisible, so a reused cloud does not flash up at its old alpha before fading in.
  if (image) image->SetAlpha(0.0f);
  auto getColor = [image] { return image ? image->Color() : glm::vec4(0.0f); };
  auto setColor = [image](const glm::vec4& c) {
    if (image) image->SetColor(c);
  };
  if (image) tweens.Alpha(getColor, setColor, alpha, kFadeSeconds).SetTarget(this).SetLink(*this);
  const float endX = GetTransform().LocalPosition().x + moveX;
  // The lifetime covers the drift alone. The fade-out begins when the drift ends and adds
  // kFadeSeconds before the cloud returns to the pool.
  tweens.LocalMoveX(GetTransform(), endX, lifetime)
      .SetTarget(this)
      .SetLink(*this)
      .OnComplete([this, getColor, setColor] {
        auto away = [this] { ObjectPool::Instance().ReturnItemToPool(&Object()); };
        // With no image there is nothing to fade, so the cloud leaves at once.
        if (!cloud) {
          away();
          return;
        }
        engine::Tweens::Of(GetWorld())
            .Alpha(getColor, setColor, 0.0f, kFadeSeconds)
            .SetTarget(this)
            .SetLink(*this)
            .OnComplete(away);
      });
}

void RegisterCloudTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_Cloud", [](engine::SceneObject& root) {
    root.SetTag("UI");
    auto& rect = engine::RectTransform::Of(root);
    rect.SetSizeDelta({40, 40});
    auto& image = ui::AddImage(root, {1, 1, 1, 0}, "cloud");
    image.SetRaycastTarget(false);
    root.AddComponent<UICloud>()->cloud = &image;
  });
}

// -------------------------------------------------------------- Indicator

void UIImageIndicator::OnEnable() {
  if (indicator) indicator->SetEnabled(false);
  StartRoutine(Blink());
}

// Waits 1 s, then goes off and on six times at 0.25 s each, 3 s in all, and ends switched off. The
// image is tested at each step because it may go away during a wait.
engine::Routine UIImageIndicator::Blink() {
  co_await engine::Seconds{1.0f};
  for (int i = 0; i < 6; ++i) {
    if (indicator) indicator->SetEnabled(false);
    co_await engine::Seconds{0.25f};
    if (indicator) indicator->SetEnabled(true);
    co_await engine::Seconds{0.25f};
  }
  if (indicator) indicator->SetEnabled(false);
}

// ------------------------------------------------------------ Stat labels

namespace {
// Reads 0 while no statistics object exists, so a label shows a number instead of staying blank.
int StatValue(const std::string& id) {
  const GameStatistics* stats = GameStatistics::Existing();
  return stats ? stats->GetStatValue(id) : 0;
}

void ShowStat(const std::string& id, const engine::Ref<engine::Text>& text) {
  if (text) text->SetText(std::to_string(StatValue(id)));
}
}  // namespace

void UIStatValue::OnEnable() { ShowStat(StatID, statValueText); }
void UIStatValueRich::OnEnable() { ShowStat(StatID, statValueText); }

// --------------------------------------------------------------- Hourglass

void UITimeIconAnim::OnEnable() {
  // Each showing starts with a full, unturned glass, wherever the last one stopped.
  emptying_ = true;
  if (FillImage) FillImage->SetFillAmount(1.0f);
  glm::vec3 s = GetTransform().LocalScale();
  s.x = 1.0f;
  GetTransform().SetLocalScale(s);
}

// Empties the fill to 0, mirrors the icon, fills it to 1 and mirrors it back, without end. A full
// round takes 2 / kFillPerSecond seconds of game time.
void UITimeIconAnim::OnUpdate() {
  if (!FillImage) return;
  const float step = kFillPerSecond * engine::Time::DeltaTime();
  float fill = FillImage->FillAmount();
  glm::vec3 s = GetTransform().LocalScale();
  if (emptying_) {
    fill -= step;
    // A step can overshoot: 0.01 less a step of 0.03 is -0.02, which is set to 0 before the
    // direction changes.
    if (fill <= 0.0f) {
      // Turned over: the sand runs the other way.
      fill = 0.0f;
      emptying_ = false;
      s.x = -1.0f;
    }
  } else {
    fill += step;
    if (fill >= 1.0f) {
      fill = 1.0f;
      emptying_ = true;
      s.x = 1.0f;
    }
  }
  FillImage->SetFillAmount(fill);
  GetTransform().SetLocalScale(s);
}

// -------------------------------------------------------------- Background

void UIBGEnvColor::OnEnable() {
  const EnvironmentGenerator* env = EnvironmentGenerator::Existing();
  // Without an environment the background keeps the colour it has.
  if (bg && env) bg->SetColor(env->GetColorForBlockColor(env->CurrentActiveColor));
}

// ----------------------------------------------------------------- Cameras

void UIScreenSpaceCamera::OnCreate() {
  if (canvas) canvas->SetPlaneDistance(2.0f);
}

// Taken anew on each showing, since the main camera may have changed while the element was hidden.
void UIScreenSpaceCamera::OnEnable() { TakeMainCamera(); }
void UIScreenSpaceCamera::OnStart() { TakeMainCamera(); }

void UIScreenSpaceCamera::TakeMainCamera() {
  if (canvas) canvas->SetWorldCamera(engine::Camera::Main());
}

// Uses the camera handed in instead of the main one, and writes the high score, or 0 when there is
// no game data.
void UIScreenshot::Inititalize(engine::Camera* renderCam) {
  if (canvas) canvas->SetWorldCamera(renderCam);
  if (scoreText) {
    const GameDataManager* data = GameDataManager::Existing();
    scoreText->SetText(std::to_string(data ? data->GetHighscore() : 0));
  }
}

}  // namespace game
