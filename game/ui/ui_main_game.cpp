/*
 * Turns the events of a run into what the player sees: score labels, floating texts, a red flash,
 * flying coins and power-up badges. The template at the end builds the object tree and fills the
 * references; OnEnable subscribes and picks the normal or the endless panels, and Initialize
 * resets the numbers for a run. Event handlers mostly change a label or set a flag or an alpha,
 * and OnUpdate then ends the text throttles and fades the flash. Floating texts, coins and badges
 * come from the object pool, so their transform is set again at each use. At the end of a level
 * the multiplier text leads into the count-up, which then calls the caller back.
 */
#include "game/ui/ui_main_game.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/power_ups_manager.h"
#include "game/run/scoring_system.h"
#include "game/services/vibration_manager.h"
#include "game/track/color_changer.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_coin_dynamic.h"
#include "game/ui/ui_component_animator.h"
#include "game/ui/ui_currency_reader.h"
#include "game/ui/ui_dynamic_text_rich.h"
#include "game/ui/ui_fever_mode_bar.h"
#include "game/ui/ui_power_up.h"
#include "game/ui/ui_style.h"
#include "game/ui/ui_touch_control.h"

namespace game {
namespace {

// Canvas-space position of an element's pivot.
glm::vec2 CanvasPoint(engine::SceneObject& o) {
  // The w of 1 makes the matrix apply its translation to the local origin; with 0 the result would
  // lose the element's position.
  return glm::vec2(engine::RectTransform::Of(o).CanvasMatrix() * glm::vec4(0, 0, 0, 1));
}

}  // namespace

bool UIMainGame::Endless() const {
  // The pool's start-up copy is enabled once before the controller starts.
  const GameManager* gm = GameManager::Existing();
  // With no GameManager the answer is false, so the normal panels are the default.
  return gm && gm->battleType == BattleType::endless;
}

void UIMainGame::OnEnable() {
  subscriptions_.Add(ScoringSystem::onNormalScore(), this, &UIMainGame::OnNormalScore);
  subscriptions_.Add(PlayerController::onWrongStackPieceHit(), this, &UIMainGame::OnHurt);
  subscriptions_.Add(GameManager::onFeverMode(), this, &UIMainGame::OnFeverMode);
  subscriptions_.Add(Pickup::onPickup(), this, &UIMainGame::OnPickup);
  // An obstacle hit and a wrong piece share one handler, so both give the same flash.
  subscriptions_.Add(GameManager::onStackObstacleHit(), this, &UIMainGame::OnHurt);
  subscriptions_.Add(PlayerController::onBridgeTilePlaced(), this, &UIMainGame::OnBridgeTilePlaced);
  subscriptions_.Add(PowerUpsManager::onPowerUpStatus(), this, &UIMainGame::OnPowerUpStatus);
  subscriptions_.Add(PowerUp::onPowerUpTaken(), this, &UIMainGame::OnPowerUpTaken);
  subscriptions_.Add(ColorChanger::onTouch(), this, &UIMainGame::OnColorGateTouch);
  subscriptions_.Add(PlayerController::EventOnSpeedChange(), this, &UIMainGame::OnSpeedChange);
  // Chosen at each enable, since a pooled screen can serve a normal run and later an endless one.
  // The level and coin panels show exactly when the endless panel does not.
  const bool endless = Endless();
  if (VCUI) VCUI->SetActive(!endless);
  if (progressObj) progressObj->SetActive(!endless);
  if (endlessObj) endlessObj->SetActive(endless);
}

void UIMainGame::OnDisable() { subscriptions_.Clear(); }

// Brings the display to the start of a run. The score is read from the scoring system rather than
// set to zero, so a score already held for the session is shown from the first frame.
void UIMainGame::Initialize() {
  if (CG) {
    CG->SetAlpha(1.0f);
    CG->SetInteractable(true);
  }
  if (FXPanel) FXPanel->SetEnabled(false);
  if (FXPanelCG) FXPanelCG->SetAlpha(0.0f);
  // At zero OnUpdate returns before it touches the flash, so a flash left from earlier does not go
  // on fading.
  fxPanelAlpha = 0.0f;
  uiTextWait = false;
  const ScoringSystem* scoring = ScoringSystem::Existing();
  currScore = scoring ? scoring->SessionScore() : 0;
  if (Endless()) {
    // Both endless counters start from the same number; they part at the first colour gate, which
    // clears this one and leaves currScore.
    endlessCurScore = currScore;
    if (ScoreText) ScoreText->SetText(std::to_string(currScore));
    if (endlessScore) endlessScore->SetText(std::to_string(currScore));
  } else if (ScoreText) {
    ScoreText->SetText(std::to_string(currScore));
  }
  if (FeverModeText) FeverModeText->SetActive(false);
  activePowerupsDict.clear();
  if (progressText) progressText->SetText("关卡 " + std::to_string(CurrentGame::level));
}

// Runs fn once after the delay. The target and the link tie the waiting call to this component
// rather than leaving it free-standing.
void UIMainGame::Later(float seconds, std::function<void()> fn) {
  engine::Tweens::Of(GetWorld()).DelayedCall(seconds, std::move(fn)).SetTarget(this).SetLink(*this);
}

// In an endless run the panel shows the whole score and the large label the score since the last
// colour gate: with 40 in total, a gate and then 3 more points give 43 and 3.
void UIMainGame::OnNormalScore(int amt, bool notifyUI) {
  currScore += amt;
  if (Endless()) {
    endlessCurScore += amt;
    if (endlessScore) endlessScore->SetText(std::to_string(currScore));
    if (ScoreText) ScoreText->SetText(std::to_string(endlessCurScore));
  } else if (ScoreText) {
    ScoreText->SetText(std::to_string(currScore));
  }
  // The score above has already been counted; the throttle drops just the floating text. If +1
  // shows at 10.00 s, another at 10.05 s changes the labels but gets no text, and its amount is
  // not added to a later one.
  if (!notifyUI || uiTextWait) return;
  uiTextWait = true;
  textWaitEnd_ = engine::Time::TimeSinceStart() + kScoreTextWait;
  // A negative number brings its own sign, so the plus is added for zero and above: 5 gives "+5"
  // and -3 gives "-3".
  ShowGenericText2(amt >= 0 ? "+" + std::to_string(amt) : std::to_string(amt), kScoreTextSize, kScoreTextOffset);
}

// Clears the count since the last gate and its label. currScore stays, so the endless total goes
// on from where it was.
void UIMainGame::OnColorGateTouch(int) {
  endlessCurScore = 0;
  if (ScoreText) ScoreText->SetText("0");
}

// Maps speeds from 30 to 70 onto 0 to 100, rounding up at each step: 41.2 becomes 42, then 12 *
// 2.5 = 30; 43 gives 32.5, shown as 33. Slower than 30 stays at 0 and faster than 70 at 100. The
// value is already whole after the clamp, so the last ceil changes nothing.
int UIMainGame::SpeedPercent(float speed) {
  const float raw = std::ceil((std::ceil(speed) - 30.0f) * 2.5f);
  return static_cast<int>(std::ceil(std::clamp(raw, 0.0f, 100.0f)));
}

void UIMainGame::OnSpeedChange(float speed) {
  if (!Endless() || !endlessSpeed) return;
  endlessSpeed->SetText(std::to_string(SpeedPercent(speed)) + "%");
}

// Common path of the floating texts, which differ in their template. With no copy from the pool
// nothing is shown.
void UIMainGame::ShowText(const std::string& templateName, const std::string& msg, float fontSize, glm::vec2 offset) {
  engine::SceneObject* text = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, templateName);
  if (!text) return;
  engine::Transform& t = text->GetTransform();
  // The parent comes first, because the scale, position and rotation set below are local to it.
  // They are all written, as a reused copy may still hold those of its last use.
  t.SetParent(ScoreTextPos ? &ScoreTextPos->GetTransform() : &GetTransform(), false);
  t.SetLocalScale(glm::vec3(1.0f));
  t.SetLocalPosition({offset.x, offset.y, 0.0f});
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (auto* d = text->GetComponent<UIDynamicTextRich>()) d->Initialize(msg, "", fontSize, 35.0f);
}

void UIMainGame::ShowGenericText(const std::string& msg, float fontSize, glm::vec2 offset) {
  static const std::string kTemplate = "UI_GenericText";
  ShowText(kTemplate, msg, fontSize, offset);
}

void UIMainGame::ShowStyledText(const std::string& msg, float fontSize, glm::vec2 offset) {
  // Spelt once: a name this long would be a new string on every score.
  static const std::string kTemplate = "UI_ComboScoreText";
  ShowText(kTemplate, msg, fontSize, offset);
}

void UIMainGame::ShowGenericText2(const std::string& msg, float fontSize, glm::vec2 offset) {
  static const std::string kTemplate = "UI_GenericText2";
  ShowText(kTemplate, msg, fontSize, offset);
}

void UIMainGame::OnBridgeTilePlaced() {
  // Has its own flag and end time, so a score text does not silence a bridge text, nor the other
  // way round.
  if (uiTextWait2) return;
  uiTextWait2 = true;
  bridgeWaitEnd_ = engine::Time::TimeSinceStart() + kBridgeTextWait;
  ShowGenericText("+Bridge!", 60.0f, {0.0f, -20.0f});
}

// Sets the strength alone; OnUpdate enables the image and fades it. A hit during the fade starts
// it again at full, and a whole fade takes 1 / 3 s.
void UIMainGame::OnHurt() { fxPanelAlpha = 1.0f; }

void UIMainGame::OnUpdate() {
  // The throttles end after their time in game time. Kept as times rather
  // than delayed calls: a score event comes with every piece, and a call
  // each time would allocate in play.
  const double now = engine::Time::TimeSinceStart();
  // The small slack lets a frame that lands on the end time count in spite of rounding: 0.1f
  // widened to double is slightly more than 0.1, so a frame exactly 0.1 s later could otherwise
  // miss it.
  if (uiTextWait && now >= textWaitEnd_ - 1e-6) uiTextWait = false;
  if (uiTextWait2 && now >= bridgeWaitEnd_ - 1e-6) uiTextWait2 = false;
  // The frame that brings the alpha to zero still writes it to the panel below; the frames after
  // it stop here.
  if (fxPanelAlpha <= 0.0f) return;
  if (FXPanel && !FXPanel->Enabled()) FXPanel->SetEnabled(true);
  fxPanelAlpha = std::max(0.0f, fxPanelAlpha - kFlashFadePerSecond * engine::Time::DeltaTime());
  if (FXPanelCG) FXPanelCG->SetAlpha(fxPanelAlpha);
}

void UIMainGame::OnFeverMode(bool on) {
  if (FeverModeText) FeverModeText->SetActive(on);
}

// Sends one coin from the pickup's place in the world to the balance. The type and the amount play
// no part, so a pickup of 10 sends one coin as well.
void UIMainGame::OnPickup(PickupType, int, glm::vec3 position) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam || !VCUI) return;
  const glm::vec3 screen = cam->WorldToScreenPoint(position);
  auto* canvas = engine::FindCanvasOf(Object());
  const glm::vec2 reference = canvas ? canvas->ReferenceResolution() : engine::Canvas::kDefaultReferenceResolution;
  // World, then screen, then canvas: the scaling to the reference resolution is needed because the
  // UI is laid out in those units, not in pixels.
  const glm::vec2 at =
      engine::ScreenToCanvasSpace(glm::vec2(screen), engine::Input::Of(GetWorld()).Viewport(), reference);
  engine::RectTransform& own = engine::RectTransform::Of(Object());
  // Both ends of the flight are brought into this screen's local space, the space of the coin's
  // parent. Mixing spaces would send the coin to the wrong place.
  const glm::vec2 from = own.CanvasToLocal(at);
  const glm::vec2 to = own.CanvasToLocal(CanvasPoint(*VCUI));
  engine::SceneObject* coin = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_CoinDynamic");
  if (!coin) return;
  engine::Transform& t = coin->GetTransform();
  t.SetParent(&GetTransform(), false);
  auto& rt = engine::RectTransform::Of(*coin);
  // With both anchors in the middle, the anchored position is an offset from the parent's centre,
  // whatever anchors the pooled copy had before.
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetAnchoredPosition3D({from.x, from.y, 0.0f});
  t.SetLocalScale(glm::vec3(1.0f));
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (auto* c = coin->GetComponent<UICoinDynamic>()) c->AnimTo(to);
}

void UIMainGame::OnPowerUpTaken(const PowerUpData& data) {
  auto it = activePowerupsDict.find(data.type);
  // A type whose badge is still running restarts that badge instead of getting a second one. An
  // entry can exist and be empty, so both the key and the reference are checked.
  if (it != activePowerupsDict.end() && it->second) {
    // The callback can outlive this screen, so it goes through a reference that it checks first.
    engine::Ref<UIMainGame> self(this);
    const PowerUpType type = data.type;
    it->second->Init(data, [self, type] {
      if (self) self->activePowerupsDict[type] = nullptr;
    });
    return;
  }
  engine::SceneObject* badge = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_PowerUp");
  if (!badge) return;
  badge->GetTransform().SetParent(PowerUpsContainer ? &PowerUpsContainer->GetTransform() : &GetTransform(), false);
  badge->GetTransform().SetLocalScale(glm::vec3(1.0f));
  auto* ui = badge->GetComponent<UIPowerUp>();
  // Stored even when the copy has no badge component; the empty entry then counts as no badge, and
  // the next pickup of the type takes a new copy.
  activePowerupsDict[data.type] = ui;
  if (ui) ui->Init(data, nullptr);
}

void UIMainGame::OnPowerUpStatus(const PowerUpData& data, bool active) {
  if (active) return;
  auto it = activePowerupsDict.find(data.type);
  if (it == activePowerupsDict.end() || !it->second) return;
  // The local reference keeps hold of the badge while the entry is emptied. Emptying comes before
  // Finish, so that anything reacting to the badge's end already finds the type without one.
  engine::Ref<UIPowerUp> badge = it->second;
  it->second = nullptr;
  badge->Finish();
}

// Rounding is done in double: 2.8000002 becomes 280.00002, then 280, then 2.8, and prints as
// "2.8". Left in float, the nearest value to 2.8 would bring the noise back once widened.
std::string UIMainGame::MultiplierText(float mult) {
  // A multiplier summed from tile steps carries float noise (2.8000002):
  // shown to the hundredth, as the tiles show theirs.
  return fmt::format("{}", std::round(static_cast<double>(mult) * 100.0) / 100.0);
}

// Shows the multiplier, waits half a second, then plays the impact and counts up to finalScore.
// The callback runs when the count ends, about 2.5 s after this call. The delayed part stands
// outside the text's block, so a missing text does not hold it up.
void UIMainGame::ProcessFinalScoreMultUX(float mult, int finalScore, std::function<void()> callback) {
  if (engine::SceneObject* text = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_ImpactText")) {
    engine::Transform& t = text->GetTransform();
    t.SetParent(&GetTransform(), false);
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    glm::vec2 at{0.0f};
    if (ScoreText) at = engine::RectTransform::Of(Object()).CanvasToLocal(CanvasPoint(ScoreText->Object()));
    auto& rt = engine::RectTransform::Of(*text);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // 200 units below the score label, or below this screen's own origin when there is no label.
    rt.SetAnchoredPosition(at - glm::vec2(0.0f, 200.0f));
    if (auto* d = text->GetComponent<UIDynamicTextRich>())
      d->Initialize(MultiplierText(mult) + "米", "", 100.0f, 35.0f);
  }
  engine::Ref<UIMainGame> self(this);
  // The lambda is mutable so that the callback can be moved on into AnimateScore. If the screen is
  // gone by then, the count and the callback are both dropped.
  Later(0.5f, [self, finalScore, cb = std::move(callback)]() mutable {
    if (!self) return;
    if (VibrationManager* haptics = VibrationManager::Existing()) haptics->Vibrate();
    if (self->impactFX) self->impactFX->Play();
    self->AnimateScore(finalScore, std::move(cb));
  });
}

void UIMainGame::AnimateScore(int toScore, std::function<void()> cb) {
  // Starts from the number the large label is showing, which in an endless run is the count since
  // the last gate.
  const int from = Endless() ? endlessCurScore : currScore;
  engine::Ref<engine::Text> label = ScoreText;
  engine::Tweens::Of(GetWorld())
      .Value(static_cast<float>(from), static_cast<float>(toScore), kCountUpSeconds,
             [label](float v) {
               // The cast cuts off the fraction, so the label shows whole points on the way. Just
               // the text changes; currScore keeps its value.
               if (label) label->SetText(std::to_string(static_cast<int>(v)));
             })
      .SetEase(engine::Ease::Linear)
      .SetTarget(this)
      .SetLink(*this)
      .OnComplete([cb = std::move(cb)] {
        if (cb) cb();
      });
}

// ------------------------------------------------------------------ template

namespace {

engine::SceneObject& Pill(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size) {
  auto& p = ui::Element(parent, name, anchor, pos, size);
  auto& bg = ui::AddImage(p, {0.10f, 0.10f, 0.18f, 0.55f}, "rounded");
  bg.SetType(engine::Image::Type::Sliced);
  // The background must not take the pointer, or drags that begin on it would not reach the touch
  // surface behind.
  bg.SetRaycastTarget(false);
  return p;
}

void SlideIn(engine::SceneObject& o, UIComponentAnimator::AnimType kind, float delay) {
  auto* a = o.AddComponent<UIComponentAnimator>();
  a->animType = kind;
  // The position at this moment becomes the resting place of the slide, so the element must be
  // placed before SlideIn is called.
  a->defaultPos = engine::RectTransform::Of(o).AnchoredPosition3D();
  a->animSpeed = UIComponentAnimator::AnimSpeed::Fast;
  a->animDelay = delay;
}

engine::Text& HudText(engine::SceneObject& o, const std::string& s, float size, const glm::vec4& c,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  engine::Text& t = ui::OutlinedText(o, s, size, c, align);
  t.SetRaycastTarget(false);
  return t;
}

}  // namespace

void RegisterMainGameTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_MainGame", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 10);
    auto* cg = root.AddComponent<engine::CanvasGroup>();
    auto* display = root.AddComponent<UIMainGame>();
    display->CG = cg;

    // The drag surface under everything; nothing drawn over it takes the
    // pointer.
    auto& surface = ui::Stretched(root, "TouchControl");
    // Fully transparent, yet still an image, which gives the surface something for the pointer to
    // hit.
    ui::AddImage(surface, {0.0f, 0.0f, 0.0f, 0.0f});
    surface.AddComponent<UITouchControl>();

    // The red flash over the whole screen.
    auto& flash = ui::Stretched(root, "FXPanel");
    auto& flashImage = ui::AddImage(flash, {0.95f, 0.08f, 0.08f, 0.38f});
    flashImage.SetRaycastTarget(false);
    // Off until a hit: OnUpdate switches it on when the alpha rises above zero.
    flashImage.SetEnabled(false);
    auto* flashGroup = flash.AddComponent<engine::CanvasGroup>();
    flashGroup->SetAlpha(0.0f);
    flashGroup->SetBlocksRaycasts(false);
    display->FXPanel = &flashImage;
    display->FXPanelCG = flashGroup;

    // Top row: the level on the left, the coins on the right.
    auto& progress = Pill(root, "LevelProgress", {0.0f, 1.0f}, {190, -80}, {300, 96});
    auto& progressLabel = ui::Stretched(progress, "Label");
    display->progressText = &HudText(progressLabel, "关卡 1", 50, ui::colors::kWhite);
    display->progressObj = &progress;
    SlideIn(progress, UIComponentAnimator::AnimType::SlideRight, 0.0f);

    auto& coins = Pill(root, "VCUI", {1.0f, 1.0f}, {-190, -80}, {300, 96});
    auto& coinIcon = ui::Element(coins, "Icon", {0.0f, 0.5f}, {52, 0}, {76, 76});
    ui::AddImage(coinIcon, ui::colors::kWhite, "coin").SetRaycastTarget(false);
    auto& coinLabel = ui::Element(coins, "Amount", {0.5f, 0.5f}, {30, 0}, {200, 90});
    auto& coinAmount = HudText(coinLabel, "0", 52, ui::colors::kGold);
    // The balance counts up by itself when the storage pays the coins.
    coins.SetActive(false);
    // Added while the panel is inactive, so that its label and currency are set before the panel
    // is switched on again below.
    auto* reader = coins.AddComponent<UICurrencyReader>();
    reader->Amount = &coinAmount;
    reader->CurrencyID = UICurrencyReader::VID::Coins;
    coins.SetActive(true);
    display->VCUI = &coins;
    SlideIn(coins, UIComponentAnimator::AnimType::SlideLeft, 0.0f);

    // The endless panel in the same row.
    auto& endless = Pill(root, "Endless", {0.0f, 1.0f}, {250, -90}, {420, 120});
    auto& endlessTotal = ui::Element(endless, "Score", {0.5f, 0.5f}, {0, 22}, {400, 60});
    display->endlessScore = &HudText(endlessTotal, "0", 46, ui::colors::kGold);
    auto& speed = ui::Element(endless, "Speed", {0.5f, 0.5f}, {0, -28}, {400, 50});
    display->endlessSpeed = &HudText(speed, "0%", 38, ui::colors::kWhite);
    display->endlessObj = &endless;
    // Shares the top left corner with the level pill; OnEnable shows one or the other.
    endless.SetActive(false);

    // The score under the row.
    auto& score = ui::Element(root, "ScoreText", {0.5f, 1.0f}, {0, -230}, {700, 150});
    display->ScoreText = &HudText(score, "0", 120, ui::colors::kWhite);
    SlideIn(score, UIComponentAnimator::AnimType::SlideDown, 0.1f);
    // A child of the score, so the burst stays centred on the number and moves with its slide.
    auto& burst = ui::Element(score, "ImpactFX", {0.5f, 0.5f}, {0, 0}, {260, 260});
    ui::AddImage(burst, ui::colors::kGold, "star").SetRaycastTarget(false);
    display->impactFX = burst.AddComponent<UIEffect>();

    // The fever meter below the score.
    auto& barRoot = ui::Element(root, "FeverBar", {0.5f, 1.0f}, {0, -370}, {720, 60});
    auto* bar = barRoot.AddComponent<UIFeverModeBar>();
    auto& container = ui::Element(barRoot, "MainContainer", {0.5f, 0.5f}, {0, 0}, {720, 60});
    // Made before the track so that it lies behind it. It is 60 wider and 50 taller, leaving a rim
    // of 30 at the sides and 25 above and below.
    auto& glow = ui::Element(container, "FeverFX", {0.5f, 0.5f}, {0, 0}, {780, 110});
    auto& glowImage = ui::AddImage(glow, {1.0f, 0.85f, 0.3f, 1.0f}, "rounded");
    glowImage.SetType(engine::Image::Type::Sliced);
    glowImage.SetRaycastTarget(false);
    auto* fx = glow.AddComponent<UIEffect>();
    fx->kind = UIEffect::Kind::Pulse;
    fx->seconds = 0.35f;
    auto& track = ui::Element(container, "Track", {0.5f, 0.5f}, {0, 0}, {720, 60});
    auto& trackImage = ui::AddImage(track, {0.08f, 0.08f, 0.14f, 0.7f}, "rounded");
    trackImage.SetType(engine::Image::Type::Sliced);
    trackImage.SetRaycastTarget(false);
    auto& fill = ui::Element(container, "Filler", {0.5f, 0.5f}, {0, 0}, {700, 40});
    // The colour is read from the bar component, which therefore has to be added before this. The
    // fill is 20 smaller than the track both ways, a margin of 10 all round.
    auto& fillImage = ui::AddImage(fill, bar->feverModeFillUpCol);
    fillImage.SetType(engine::Image::Type::Filled);
    fillImage.SetFillAmount(0.0f);
    fillImage.SetRaycastTarget(false);
    auto& flame = ui::Element(container, "Icon", {0.0f, 0.5f}, {-20, 0}, {90, 90});
    ui::AddImage(flame, ui::colors::kGold, "star").SetRaycastTarget(false);
    bar->FillerBar = &fillImage;
    bar->MainContainer = &container;
    bar->FeverFX = fx;

    // The power-up badges in a row under the meter.
    auto& badges = ui::Element(root, "PowerUps", {0.5f, 1.0f}, {0, -520}, {900, 190});
    // OnPowerUpTaken parents the badges here and sets no position for them; the row lays them out.
    auto* row = badges.AddComponent<engine::HorizontalLayout>();
    row->SetSpacing(24);
    row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    display->PowerUpsContainer = &badges;

    // Fever mode's own words, pulsing.
    auto& fever = ui::Element(root, "FeverModeText", {0.5f, 1.0f}, {0, -680}, {900, 150});
    HudText(fever, "狂热模式!", 100, {1.0f, 0.55f, 0.12f, 1.0f});
    auto* pulse = fever.AddComponent<UIComponentAnimator>();
    pulse->animType = UIComponentAnimator::AnimType::Continuous;
    pulse->contAnimType = UIComponentAnimator::ContinuousAnimType::SinScale;
    pulse->ScaleFactor = 1.12f;
    pulse->animSpeed = UIComponentAnimator::AnimSpeed::Normal;
    fever.SetActive(false);
    display->FeverModeText = &fever;

    // Where the floating texts start: a little above the runner.
    auto& anchor = ui::Element(root, "ScoreTextPos", {0.5f, 0.42f}, {0, 0}, {0, 0});
    display->ScoreTextPos = &anchor;
  });
}

}  // namespace game
