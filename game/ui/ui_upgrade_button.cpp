/*
 * Sells upgrades from a row of four cards and flashes a card when its upgrade is bought. A tap
 * enters OnClickUpgrade, which either buys with coins or goes on through OfferVideo, OnConfirm and
 * OnVideoAnswer; Settle then unlocks and redraws the button. The flag pending_ is held from the
 * tap until that point, so a second tap cannot start another purchase. IncrementalManager's
 * upgrade event ties the cards together: enabled buttons redraw on it and the matching UIUpgradeFX
 * plays. BuildUpgradeGroup assembles the objects and fills in the references that both components
 * work on.
 */
#include "game/ui/ui_upgrade_button.h"

#include "engine/core/prefs.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "game/core/constants.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/data/incremental_manager.h"
#include "game/services/ab_test_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_confirm_menu.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_style.h"

namespace game {
namespace {

constexpr glm::vec4 kGreyTint{0.5f, 0.5f, 0.5f, 1.0f};

// SendStat("onVideoShow") sends that name with the value "bz_AD_level_up_mfzs". Without a
// TjManager the event is dropped.
void SendStat(const char* what) {
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance())
    tj->TJCustomEvent(what, std::string("bz_AD_") + UIUpgradeButton::kVideo);
}

void ShowFloatText(const std::string& text) {
  if (engine::SceneObject* o = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_FloatText"))
    if (auto* t = o->GetComponent<UIFloatText>()) t->Init(text);
}

}  // namespace

// A function-local static gives all buttons one shared event, built at first use, so no other
// static has to be initialised before it.
engine::Event<UpgradeType>& UIUpgradeButton::onUpgradeTabSelected() {
  static engine::Event<UpgradeType> e;
  return e;
}

// Prefs stores the counts under these names, so changing a prefix or an upgrade's name would leave
// the counts already stored behind.
std::string UIUpgradeButton::StreakKey(UpgradeType type) {
  if (ABTestManager::Instance().CounterVersion()) return std::string("RVUPG") + UpgradeTypeName(type);
  return "RVUPGSTREAK";
}

// Reads Type, so Type must be assigned before this runs; with the default KickForce neither test
// would hide anything.
void UIUpgradeButton::OnCreate() {
  const ABTestManager& ab = ABTestManager::Instance();
  if (Type == UpgradeType::Offline && !ab.IncrementalOfflineEarnings()) Object().SetActive(false);
  if (Type == UpgradeType::MaxScore && ab.MultiplierWall()) Object().SetActive(false);
}

void UIUpgradeButton::OnEnable() {
  // An offer left unanswered when the button was disabled must not keep it locked. A late answer
  // to that offer then finds pending_ false and is ignored.
  pending_ = false;
  Refresh();
  subscriptions_.Add(onUpgradeTabSelected(), this, [this](UpgradeType) { Refresh(); });
  subscriptions_.Add(IncrementalManager::onUpgradeType(), this, &UIUpgradeButton::OnUpgradeType);
  if (UpgradeBtn) subscriptions_.Add(UpgradeBtn->onClick, this, &UIUpgradeButton::OnClickUpgrade);
}

void UIUpgradeButton::OnDisable() {
  subscriptions_.Clear();
  // Cancels the delayed refresh from OnUpgradeType, which carries this component as its target.
  // The free level in OnVideoAnswer has no target and therefore still arrives.
  engine::Tweens::Of(GetWorld()).KillTarget(this);
}

void UIUpgradeButton::OnUpgradeType(UpgradeType type) {
  if (type == Type) {
    Refresh();
    return;
  }
  // Another upgrade was bought: the coins left may no longer cover this one.
  engine::Ref<UIUpgradeButton> self(this);
  engine::Tweens::Of(GetWorld())
      .DelayedCall(kOtherRefreshDelay,
                   [self] {
                     if (self) self->Refresh();
                   })
      .SetTarget(this);
}

// Redraws the whole card from IncrementalManager and pending_ alone, so it can be called at any
// time and as often as needed.
void UIUpgradeButton::Refresh() {
  IncrementalManager& m = IncrementalManager::Instance();
  if (UpgradeAmtText) UpgradeAmtText->SetText(std::to_string(m.GetNextUpgradeCostFor(Type)));
  if (TitleText) TitleText->SetText(m.GetUpgradeTextFor(Type));
  if (DefaultOption) DefaultOption->SetActive(true);
  if (RVOption) RVOption->SetActive(false);
  // Interactable depends on pending_ and not on the coins: a tap on a grey card has to get
  // through, because it leads to the video offer.
  if (UpgradeBtn) UpgradeBtn->SetInteractable(!pending_);
  const bool affordable = m.IsNextUpgradeAvailableFor(Type);
  if (AvailableFX) AvailableFX->SetActive(affordable);
  if (TapHint) TapHint->SetActive(affordable);
  if (UpgradeBtnImg) UpgradeBtnImg->SetColor(affordable ? m.GetColorForUpgrade(Type) : kGreyTint);
}

void UIUpgradeButton::OnClickTab() { onUpgradeTabSelected().Raise(Type); }

void UIUpgradeButton::OnClickUpgrade() {
  if (pending_) return;
  IncrementalManager& m = IncrementalManager::Instance();
  if (!m.IsNextUpgradeAvailableFor(Type)) {
    OfferVideo();
    return;
  }
  // Locked before the call, so that the order also holds if the callback runs inside UpgradeFor:
  // Settle must come after the lock, or the button would stay disabled.
  pending_ = true;
  if (UpgradeBtn) UpgradeBtn->SetInteractable(false);
  engine::Ref<UIUpgradeButton> self(this);
  // Copied out because the streak is counted even when the button no longer exists; only Settle
  // needs the living component.
  const UpgradeType type = Type;
  m.UpgradeFor(Type, false, [self, type](bool) {
    const std::string key = StreakKey(type);
    // A key not stored yet reads as 0, so the first coin upgrade stores 1 and the next one 2.
    engine::Prefs::SetInt(key, engine::Prefs::GetInt(key, 0) + 1);
    if (self) self->Settle();
  });
}

void UIUpgradeButton::OfferVideo() {
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  // Without a ready video there is nothing to offer, so the player is only told that the coins are
  // short and the button stays unlocked.
  if (!ads || !ads->IsAdReady(kVideo)) {
    ShowFloatText(kNoCoins);
    return;
  }
  engine::SceneObject* popup = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_ConfirmMenu");
  UIConfirmMenu* confirm = popup ? popup->GetComponent<UIConfirmMenu>() : nullptr;
  // Leaves before the statistic and the lock: without a dialog no answer would ever come to
  // release pending_.
  if (!confirm) return;
  SendStat("onVideoShow");
  pending_ = true;
  if (UpgradeBtn) UpgradeBtn->SetInteractable(false);
  engine::Ref<UIUpgradeButton> self(this);
  confirm->Init(kNoCoins, kVideoQuestion, [self](bool yes) {
    if (self) self->OnConfirm(yes);
  });
}

void UIUpgradeButton::OnConfirm(bool yes) {
  // Reported for either answer, since the offer was on screen in both cases.
  AnalyticsManager::Instance().OnRVButtonShowed(Constants::Tracking::RV::c_RVINCREMENTAL_ID);
  if (!yes) {
    Settle();
    return;
  }
  // Mended: the play is reported once the player has said yes; a declined
  // offer is no play.
  SendStat("onVideoPlay");
  engine::Ref<UIUpgradeButton> self(this);
  Brindle::ShowRewardedVideo(
      [self](bool watched) {
        if (self) self->OnVideoAnswer(watched);
      },
      kVideo);
}

void UIUpgradeButton::OnVideoAnswer(bool watched) {
  // One answer per offer: the bridge may answer the placement again for
  // another request.
  if (!pending_) return;
  // A video that was not watched to its reward grants nothing and leaves the streak as it was.
  if (!watched) {
    Settle();
    return;
  }
  // The type is copied so that the delayed call can grant the level without the button.
  const UpgradeType type = Type;
  engine::Ref<UIUpgradeButton> self(this);
  // The free level comes even when the menu has gone in the meantime.
  engine::Tweens::Of(GetWorld()).DelayedCall(kFreeLevelDelay, [self, type] {
    IncrementalManager::Instance().UpgradeFor(type, true, nullptr);
    // The free level ends the streak: after three coin upgrades the count goes from 3 to 0, and
    // the next coin upgrade makes it 1.
    engine::Prefs::SetInt(StreakKey(type), 0);
    if (self) self->Settle();
  });
}

void UIUpgradeButton::Settle() {
  // Cleared before Refresh, which derives the button's interactable state from it.
  pending_ = false;
  Refresh();
}

// ----------------------------------------------------------------- Flash

void UIUpgradeFX::OnCreate() {
  if (!fxImg) fxImg = GetComponent<engine::Image>();
  // The resting scale is taken once, here, because Flash enlarges the object and has to start each
  // time from the same size.
  defScale = GetTransform().LocalScale();
  // Existing() can give null; defCol then keeps its default, opaque white.
  if (IncrementalManager* m = IncrementalManager::Existing()) defCol = m->GetColorForUpgrade(type);
  if (fxImg) {
    fxImg->SetColor(defCol);
    fxImg->SetEnabled(false);
  }
}

void UIUpgradeFX::OnEnable() { subscriptions_.Add(IncrementalManager::onUpgradeType(), this, &UIUpgradeFX::Flash); }

void UIUpgradeFX::OnDisable() { subscriptions_.Clear(); }

// Plays one flash for a matching upgrade: the image doubles in size while it fades out over half a
// second, then is switched off again.
void UIUpgradeFX::Flash(UpgradeType t) {
  if (t != type || !fxImg) return;
  auto& tw = engine::Tweens::Of(GetWorld());
  // A purchase during a running flash stops the old tweens first; otherwise two sets would write
  // scale and alpha at once. The fade is given this object as its target below so that this call
  // finds it.
  tw.KillTarget(&Object());
  fxImg->SetEnabled(true);
  GetTransform().SetLocalScale(defScale);
  fxImg->SetColor(defCol);
  engine::Ref<engine::Image> img = fxImg;
  tw.Scale(Object(), defScale * 2.0f, kSeconds).SetEase(engine::Ease::OutCubic);
  tw.Value(1.0f, 0.0f, kSeconds,
           [img](float a) {
             // Only alpha is animated; the colour's other three parts are read back from the
             // image. The Ref guards against an image destroyed in mid-fade.
             if (img) img->SetColor({glm::vec3(img->Color()), a});
           })
      .SetEase(engine::Ease::OutCubic)
      .SetTarget(&Object())
      .OnComplete([img] {
        if (img) img->SetEnabled(false);
      });
}

// -------------------------------------------------------------- Template

namespace {

struct Look {
  UpgradeType type;
  const char* name;
  const char* icon;
};

// The order here is the order of the cards from left to right. BuildUpgradeGroup loops over
// exactly four entries, so its bound must change along with this table.
constexpr Look kLooks[] = {{UpgradeType::KickForce, "踢力", "arrow_up"},
                           {UpgradeType::MaxScore, "倍数", "star"},
                           {UpgradeType::Offline, "离线收益", "chest"},
                           {UpgradeType::Speed, "速度", "play"}};

}  // namespace

void BuildUpgradeGroup(engine::SceneObject& group) {
  constexpr float kWidth = 236.0f, kHeight = 250.0f, kGap = 18.0f;
  const IncrementalManager* m = IncrementalManager::Existing();
  // The row closes up around the buttons a cohort hides.
  auto* row = group.AddComponent<engine::HorizontalLayout>();
  row->SetSpacing(kGap);
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  for (int i = 0; i < 4; ++i) {
    const Look& look = kLooks[i];
    // Centres the four cards on the group: with a step of 236 + 18 = 254 the positions are -381,
    // -127, 127 and 381.
    const float x = (static_cast<float>(i) - 1.5f) * (kWidth + kGap);
    auto& slot = ui::Element(group, std::string("Upgrade") + UpgradeTypeName(look.type), {0.5f, 0.5f}, {x, 0},
                             {kWidth, kHeight});
    // Without a manager the card starts grey; the button's Refresh sets the face colour later,
    // while halo and flash are given this one.
    const glm::vec4 colour = m ? m->GetColorForUpgrade(look.type) : ui::colors::kGrey;
    // A soft halo behind the card while the next level is affordable.
    auto& glow = ui::Element(slot, "AvailableFX", {0.5f, 0.5f}, {0, 0}, {kWidth + 26, kHeight + 26});
    ui::AddImage(glow, {glm::vec3(colour), 0.45f}, "rounded").SetType(engine::Image::Type::Sliced);
    // Raycasts are switched off on every image and text of the card except the face, so that a tap
    // reaches the button's own graphic instead of a decoration.
    glow.GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto& lip = ui::Element(slot, "Lip", {0.5f, 0.5f}, {0, -10}, {kWidth, kHeight});
    auto& lipImage = ui::AddImage(lip, {0.18f, 0.16f, 0.22f, 0.55f}, "rounded");
    lipImage.SetType(engine::Image::Type::Sliced);
    lipImage.SetRaycastTarget(false);
    auto& face = ui::Element(slot, "Face", {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight});
    auto& faceImage = ui::AddImage(face, colour, "rounded");
    faceImage.SetType(engine::Image::Type::Sliced);
    auto* button = face.AddComponent<engine::Button>();
    button->SetTargetGraphic(&faceImage);
    auto& icon = ui::Element(face, "Icon", {0.5f, 1.0f}, {0, -58}, {76, 76});
    ui::AddImage(icon, ui::colors::kWhite, look.icon).SetRaycastTarget(false);
    auto& name = ui::Element(face, "Name", {0.5f, 1.0f}, {0, -124}, {kWidth - 16, 50});
    ui::OutlinedText(name, look.name, 38, ui::colors::kWhite).SetRaycastTarget(false);
    auto& title = ui::Element(face, "TitleText", {0.5f, 1.0f}, {0, -168}, {kWidth - 16, 48});
    auto& titleText = ui::OutlinedText(title, "Lv. 1", 40, ui::colors::kWhite);
    titleText.SetRaycastTarget(false);
    // The price: a dark strip along the card's foot with a coin.
    auto& costRow = ui::Element(face, "DefaultOption", {0.5f, 0.0f}, {0, 34}, {kWidth - 24, 56});
    ui::AddImage(costRow, {0.0f, 0.0f, 0.0f, 0.28f}, "rounded").SetRaycastTarget(false);
    costRow.GetComponent<engine::Image>()->SetType(engine::Image::Type::Sliced);
    auto& coin = ui::Element(costRow, "Coin", {0.0f, 0.5f}, {30, 0}, {40, 40});
    ui::AddImage(coin, ui::colors::kGold, "coin").SetRaycastTarget(false);
    auto& amount = ui::Element(costRow, "UpgradeAmtText", {0.5f, 0.5f}, {20, 0}, {kWidth - 80, 52});
    auto& amountText = ui::OutlinedText(amount, "0", 40, ui::colors::kWhite);
    amountText.SetRaycastTarget(false);
    // Has the same anchor, offset and size as DefaultOption, so the two are alternatives for one
    // place; Refresh shows the price and hides this one.
    auto& video = ui::Element(face, "RVOption", {0.5f, 0.0f}, {0, 34}, {kWidth - 24, 56});
    ui::AddImage(video, ui::colors::kGreen, "rounded").SetRaycastTarget(false);
    auto& videoIcon = ui::Element(video, "Video", {0.5f, 0.5f}, {0, 0}, {46, 46});
    ui::AddImage(videoIcon, ui::colors::kWhite, "video").SetRaycastTarget(false);
    video.SetActive(false);
    // A small arrow over the card tells that a tap buys.
    auto& hint = ui::Element(slot, "TapHint", {0.5f, 1.0f}, {0, 34}, {56, 56});
    ui::AddImage(hint, ui::colors::kGold, "arrow_down").SetRaycastTarget(false);
    // The flash of a purchase, over the card.
    auto& fx = ui::Element(slot, "UpgradeFX", {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight});
    ui::AddImage(fx, colour, "rounded").SetType(engine::Image::Type::Sliced);
    fx.GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto* flash = fx.AddComponent<UIUpgradeFX>();
    // Must be set for each flash, as the default KickForce would make all four react to the same
    // upgrade.
    flash->type = look.type;
    flash->fxImg = fx.GetComponent<engine::Image>();

    // Sits on the slot and not on the face, so that hiding the button's object in OnCreate also
    // takes away halo, lip, hint and flash.
    auto* b = slot.AddComponent<UIUpgradeButton>();
    b->Type = look.type;
    b->TitleText = &titleText;
    b->UpgradeAmtText = &amountText;
    b->UpgradeBtn = button;
    b->UpgradeBtnImg = &faceImage;
    b->AvailableFX = &glow;
    b->TapHint = &hint;
    b->RVOption = &video;
    b->DefaultOption = &costRow;
  }
}

}  // namespace game
