/*
 * Runs the shared part of a coin reward panel around one CoinDetails, held in cd_ from KeepDetails
 * until OnDisable. Init adds a timed wait that ends in the opener's callback and, if a video may
 * be offered, in the subclass's OnRVButtonShowed. The coin flight is a separate routine which
 * borrows coins from the pool and leaves their return to UICoinDynamic. BuildLayout creates the
 * elements and fills the references that the other methods test before use.
 */
#include "game/ui/ui_coins_panel.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_coin_dynamic.h"
#include "game/ui/ui_currency_reader.h"

namespace game {
namespace {

// The pivot of an element in another element's own space.
glm::vec2 PositionIn(const engine::RectTransform& space, const engine::SceneObject& element) {
  // Goes through canvas space because the two elements may have different parents. An element
  // without a RectTransform yields zero, which is the pivot of the space itself.
  const auto* rt = element.GetComponent<engine::RectTransform>();
  if (!rt) return glm::vec2(0.0f);
  const glm::vec4 pivot = rt->CanvasMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  return space.CanvasToLocal({pivot.x, pivot.y});
}

}  // namespace

void UICoinsPanel::ResetToDefaults() {
  if (ScoreText) ScoreText->Object().SetActive(false);
  if (CoinsText) CoinsText->Object().SetActive(false);
}

void UICoinsPanel::KeepDetails(std::shared_ptr<CoinDetails> cd) {
  cd_ = std::move(cd);
  // Null details are stored too, but texts and offer stay as they were, and Init then starts no
  // wait.
  if (!cd_) return;
  if (ScoreText) {
    ScoreText->SetText(cd_->ScoreText);
    ScoreText->Object().SetActive(true);
  }
  if (CoinsText) {
    CoinsText->SetText(cd_->CoinsText);
    CoinsText->Object().SetActive(true);
  }
  if (RVObj) RVObj->SetActive(false);
}

void UICoinsPanel::Init(std::shared_ptr<CoinDetails> cd) {
  KeepDetails(std::move(cd));
  if (!cd_) return;
  engine::Ref<UICoinsPanel> self(this);
  engine::Tweens::Of(GetWorld())
      .DelayedCall(kCallbackDelay,
                   [self] {
                     if (self) self->OnWaitOver();
                   })
      .SetTarget(&Object());
}

void UICoinsPanel::OnWaitOver() {
  // Held across the call: the opener may return the panel inside it.
  std::shared_ptr<CoinDetails> held = cd_;
  if (held && held->onAnimCompleteCB) held->onAnimCompleteCB();
  // cd_ is read again because the callback may have disabled the panel and so cleared it. Reading
  // canShowRV only now also lets a video that loaded during the wait count.
  if (cd_ && cd_->canShowRV) OnRVButtonShowed();
}

// From the end of initDelay to OnComplete takes about 1.25 to 2.75 s: 0.25 s after the burst,
// thirty gaps of up to 0.05 s, then 1 s.
engine::Routine UICoinsPanel::ProcessCoinsCollect(float initDelay, std::function<void()> OnComplete) {
  co_await engine::Seconds{initDelay};
  if (CoinsBurstFX) CoinsBurstFX->Play(true);
  co_await engine::Seconds{0.25f};
  auto& space = engine::RectTransform::Of(Object());
  // Both ends are measured once, in the panel's own space, and shared by all the coins. A missing
  // element falls back to the panel's pivot.
  const glm::vec2 origin = CoinsText ? PositionIn(space, CoinsText->Object()) : glm::vec2(0.0f);
  const glm::vec2 destination = VCUI ? PositionIn(space, *VCUI) : glm::vec2(0.0f);
  for (int i = 0; i < kFlyingCoins; ++i) {
    engine::SceneObject* coin = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, UICoinDynamic::kPoolName);
    // A pool that has no coin to give costs only that coin; the gaps and the final callback still
    // happen.
    if (coin) {
      coin->GetTransform().SetParent(&GetTransform(), false);
      auto& rt = engine::RectTransform::Of(*coin);
      // Anchored at the panel's pivot, an anchored position is a position
      // in the panel's own space.
      rt.SetAnchors(space.Pivot(), space.Pivot());
      const glm::vec2 jitter{static_cast<float>(engine::Random::Range(-200, 200)),
                             static_cast<float>(engine::Random::Range(-10, 10))};
      rt.SetAnchoredPosition(origin + jitter);
      // Scale and rotation are set on each launch because a pooled coin may still carry values
      // from its last use.
      coin->GetTransform().SetLocalScale(glm::vec3(1.0f) * engine::Random::Range(1.0f, 1.25f));
      coin->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      if (auto* flying = coin->GetComponent<UICoinDynamic>()) flying->AnimTo(destination);
    }
    co_await engine::Seconds{engine::Random::Range(0.0f, 0.05f)};
  }
  // Longer than the longest flight of 0.55 s, so the last coin has time to land before OnComplete.
  co_await engine::Seconds{1.0f};
  if (OnComplete) OnComplete();
}

void UICoinsPanel::ShowRewardedVideoOption() {
  if (!cd_ || !RVObj) return;
  if (RVMsg) RVMsg->SetText(cd_->RVMsg);
  RVObj->SetActive(true);
  // Without a filler there is no countdown, and the offer stays up until something else hides it.
  if (!RVFiller) return;
  RVFiller->SetFillAmount(1.0f);
  engine::Ref<engine::Image> filler = RVFiller;
  engine::Ref<engine::SceneObject> offer = RVObj;
  engine::Tweens::Of(GetWorld())
      .Fill([filler] { return filler ? filler->FillAmount() : 0.0f; },
            [filler](float f) {
              if (filler) filler->SetFillAmount(f);
            },
            0.0f, cd_->RVTimer)
      .SetEase(engine::Ease::OutSine)
      .SetTarget(RVObj.Get())
      .OnComplete([offer] {
        if (offer) offer->SetActive(false);
      });
}

void UICoinsPanel::OnRVLoaded(bool loaded) {
  // The flag can only go from false to true: a later failed load does not withdraw an offer
  // already allowed. A report that comes while no details are held is dropped.
  if (cd_ && !cd_->canShowRV) cd_->canShowRV = loaded;
}

void UICoinsPanel::OnDisable() {
  auto& tw = engine::Tweens::Of(GetWorld());
  tw.KillTarget(&Object());
  if (RVObj) tw.KillTarget(RVObj.Get());
  cd_.reset();
}

void UICoinsPanel::BuildLayout(engine::SceneObject& root, UICoinsPanel& panel) {
  auto& card = ui::Element(root, "Card", {0.5f, 0.5f}, {0, 40}, {920, 820});
  ui::AddImage(card, {0.16f, 0.20f, 0.36f, 0.94f}, "rounded").SetType(engine::Image::Type::Sliced);
  // A ribbon across the card's top edge with three stars.
  auto& ribbon = ui::Element(card, "Ribbon", {0.5f, 1.0f}, {0, 20}, {620, 120});
  ui::AddImage(ribbon, {1.0f, 0.62f, 0.18f, 1.0f}, "rounded").SetType(engine::Image::Type::Sliced);
  for (int i = -1; i <= 1; ++i) {
    // The middle star is larger and sits 8 units higher; the outer two stand 130 units to either
    // side.
    auto& star = ui::Element(ribbon, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {i * 130.0f, i == 0 ? 8.0f : 0.0f},
                             i == 0 ? glm::vec2(110, 110) : glm::vec2(86, 86));
    ui::AddImage(star, {1.0f, 0.95f, 0.55f, 1.0f}, "star").SetPreserveAspect(true);
  }
  auto& score = ui::Element(root, "ScoreText", {0.5f, 0.5f}, {0, 250}, {860, 260});
  auto& scoreText = ui::AddText(score, "", 84, {1, 1, 1, 1});
  scoreText.SetLineSpacing(1.1f);

  auto& coinIcon = ui::Element(root, "CoinIcon", {0.5f, 0.5f}, {-262, -20}, {150, 150});
  ui::AddImage(coinIcon, {1.0f, 0.80f, 0.18f, 1.0f}, "coin").SetPreserveAspect(true);
  auto& coins = ui::Element(root, "CoinsText", {0.5f, 0.5f}, {60, -20}, {460, 170});
  auto& coinsText = ui::AddText(coins, "", 120, {1.0f, 0.86f, 0.30f, 1.0f}, engine::TextAnchor::MiddleLeft);

  auto& burst = ui::Element(root, "CoinsBurstFX", {0.5f, 0.5f}, {0, -20}, {10, 10});
  UIBurstFX& fx = UIBurstFX::Build(burst, 14, "coin", {1.0f, 0.80f, 0.18f, 1.0f}, 60);
  fx.radius = 300.0f;

  // Exactly over the in-run display's balance, which stays open under this
  // panel: two pills a few pixels apart read as a glitch.
  UICurrencyReader& balance =
      UICurrencyReader::Build(root, "CoinsBalance", UICurrencyReader::VID::Coins, {1.0f, 1.0f}, {-190, -80});

  auto& offer = ui::Element(root, "RVObj", {0.5f, 0.5f}, {0, -290}, {460, 130});
  ui::AddImage(offer, {0.30f, 0.75f, 0.30f, 1.0f}, "rounded").SetType(engine::Image::Type::Sliced);
  auto& filler = ui::Element(offer, "RVFiller", {0.5f, 0.0f}, {0, 10}, {400, 14});
  auto& fill = ui::AddImage(filler, {1.0f, 1.0f, 1.0f, 0.85f});
  // ShowRewardedVideoOption drives the fill amount, which needs the Filled type to show as a
  // shrinking bar.
  fill.SetType(engine::Image::Type::Filled);
  fill.SetFillMethod(engine::Image::FillMethod::Horizontal);
  auto& videoIcon = ui::Element(offer, "Video", {0.0f, 0.5f}, {80, 6}, {80, 80});
  ui::AddImage(videoIcon, {1, 1, 1, 1}, "video");
  auto& msg = ui::Element(offer, "RVMsg", {0.5f, 0.5f}, {40, 6}, {300, 110});
  auto& msgText = ui::AddText(msg, "", 72, {1, 1, 1, 1});
  offer.SetActive(false);

  panel.ScoreText = &scoreText;
  panel.CoinsText = &coinsText;
  panel.VCUI = &balance.Object();
  panel.CoinsBurstFX = &fx;
  panel.RVObj = &offer;
  panel.RVMsg = &msgText;
  panel.RVFiller = &fill;
}

}  // namespace game
