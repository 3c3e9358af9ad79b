/*
 * Runs the skin shop and its pooled tiles, which talk through two static events. A tap on a tile
 * raises OnClick: every enabled tile refreshes its marks and the shop makes that skin its current
 * item, which decides the buy and video buttons. A purchase raises BuySuccess into the same
 * handlers, so the bought skin is shown as owned and put on without another tap. Ownership is read
 * from the saved data each time and not cached in the tiles. The templates at the end build the
 * object trees and fill the handles these methods use.
 */
#include "game/ui/ui_change_skin.h"


#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/data/character_data_manager.h"
#include "game/data/game_data_manager.h"
#include "game/data/virtual_storage.h"
#include "game/run/game_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/ui/sprites_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_character_icon.h"
#include "game/ui/ui_currency_reader.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_scroll_row.h"
#include "game/ui/ui_style.h"

namespace game {
namespace {

// Shared by every copy of the shop and kept when one closes, so a reopened shop still knows that a
// video is running. Only the video's answer clears it.
bool videoPending = false;

// The video's answer may come to another copy of the shop than the one that
// asked (closed and opened again meanwhile): every open shop checks again.
engine::Event<>& VideoAnswered() {
  static engine::Event<> e;
  return e;
}

void Stat(const std::string& id, const std::string& label) {
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->TJCustomEvent(id, label);
}

void FloatText(const std::string& text) {
  engine::SceneObject* o = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_FloatText");
  // With no pooled object, or one lacking the component, the message is dropped silently.
  if (UIFloatText* f = o ? o->GetComponent<UIFloatText>() : nullptr) f->Init(text);
}

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// Also false when the manager, the character data or the entry for this id is missing. An entry
// that holds false counts as not owned.
bool IsSkinOwned(const std::string& id) {
  GameDataManager* data = GameDataManager::Existing();
  auto chars = data ? data->GetPlayerCharacterData() : nullptr;
  const bool* owned = chars ? chars->UnlockDict.Find(id) : nullptr;
  return owned != nullptr && *owned;
}

// ------------------------------------------------------------- Skin tile

engine::Event<const InGameItem&>& UISkinItem::OnClick() {
  static engine::Event<const InGameItem&> e;
  return e;
}

// Paired with the clear in OnDisable: a disabled tile ignores clicks on other tiles, and a reused
// one does not end up subscribed twice.
void UISkinItem::OnEnable() {
  subscriptions_.Add(OnClick(), this, &UISkinItem::Refresh);
  subscriptions_.Add(UIChangeSkin::BuySuccess(), this, &UISkinItem::Refresh);
  if (button) subscriptions_.Add(button->onClick, this, &UISkinItem::BtnClick);
}

void UISkinItem::OnDisable() { subscriptions_.Clear(); }

void UISkinItem::Init(const InGameItem& role) {
  item = role;
  if (Portrait) Portrait->Show(role._ID);
  if (Icon) {
    const SpritesManager* sprites = SpritesManager::Existing();
    Icon->SetSprite(sprites ? sprites->GetUIIconFor(role._ID) : std::string(SpritesManager::kEmptyIcon));
  }
  const bool owned = IsSkinOwned(role._ID);
  Show(Lock, !owned);
  if (LockCost) LockCost->SetText(std::to_string(role._Cost));
  // A pooled tile can still carry the marks of the skin it showed before, so both are switched off
  // first.
  Show(Hightlight, false);
  Show(Used, false);
  GameDataManager* data = GameDataManager::Existing();
  // The skin in use announces itself as if tapped, which marks its tile and fills the shop's
  // preview and price. Tiles set up later miss this event but need nothing from it, since their
  // marks start switched off.
  if (data && data->GetCurrentSelectedCharacter() == role._ID) OnClick().Raise(item);
}

void UISkinItem::BtnClick() { OnClick().Raise(item); }

// Runs on every enabled tile for each tap and each purchase. The tile whose id matches takes the
// highlight and the others drop theirs, so one skin is marked at a time. A skin not owned can be
// highlighted for a look, but the method returns before it would be put on.
void UISkinItem::Refresh(const InGameItem& a) {
  if (a._ID != item._ID) {
    Show(Hightlight, false);
    Show(Used, false);
    return;
  }
  Show(Hightlight, true);
  const bool owned = IsSkinOwned(item._ID);
  Show(Used, owned);
  Show(Lock, !owned);
  if (!owned) return;
  GameDataManager* data = GameDataManager::Existing();
  // Passes on real changes only: when Init announces the skin already in use, the ids are equal
  // and the character is not changed again.
  if (data && data->GetCurrentSelectedCharacter() != item._ID) GameManager::Instance().ChangePlayerCharacter(item._ID);
}

// ------------------------------------------------------------- Skin shop

engine::Event<const InGameItem&>& UIChangeSkin::BuySuccess() {
  static engine::Event<const InGameItem&> e;
  return e;
}

bool UIChangeSkin::VideoPending() { return videoPending; }

void UIChangeSkin::OnEnable() {
  subscriptions_.Add(UISkinItem::OnClick(), this, &UIChangeSkin::ItemClick);
  // A purchase is handled like a tap on the bought skin, which by then is owned, so the buy and
  // video buttons disappear.
  subscriptions_.Add(BuySuccess(), this, &UIChangeSkin::ItemClick);
  if (BuyBtn) subscriptions_.Add(BuyBtn->onClick, this, &UIChangeSkin::BuyBtnClick);
  if (VideoBtn)
    if (auto* b = VideoBtn->GetComponent<engine::Button>()) subscriptions_.Add(b->onClick, this, &UIChangeSkin::VideoBtnClick);
  if (closeButton) subscriptions_.Add(closeButton->onClick, this, &UIChangeSkin::CloseMenu);
  subscriptions_.Add(VideoAnswered(), this, [this] {
    // Skipped while no skin is chosen or the chosen one is owned, as VideoCheck does not look at
    // ownership and could bring the button back.
    if (!CurItem._ID.empty() && !IsSkinOwned(CurItem._ID)) VideoCheck();
  });
  if (videoCount) videoCount->SetText("+" + std::to_string(kVideoCoins));
  buying_ = false;
}

void UIChangeSkin::OnDisable() { subscriptions_.Clear(); }

// The old tiles go back to the pool first, so calling this again does not double the row.
void UIChangeSkin::Initialize() {
  Reset();
  LoadItems();
}

void UIChangeSkin::Reset() {
  ObjectPool* pool = ObjectPool::Existing();
  for (auto& tile : itemsList)
    if (tile && pool) pool->ReturnItemToPool(tile.Get());
  itemsList.clear();
}

void UIChangeSkin::LoadItems() {
  const CharacterDataManager* catalogue = CharacterDataManager::Existing();
  if (!catalogue) return;
  ObjectPool& pool = ObjectPool::Instance();
  for (const InGameItem& item : catalogue->GetAllCharactersData()) {
    // Skins won elsewhere (progress, the endless challenge) are never sold
    // here: they show once they are owned.
    if (item._CostType != InGameItem::CostType::Gems && !IsSkinOwned(item._ID)) continue;
    engine::SceneObject* tile = pool.GetItemFromPool(Tags::GameTags::UI, "UI_SkinItem");
    if (!tile) continue;
    if (ContentParent) ui::PlaceInRow(*tile, *ContentParent);
    itemsList.emplace_back(tile);
    // Init may raise OnClick while the row is only partly built, so ItemClick must not rely on a
    // complete itemsList.
    if (auto* skin = tile->GetComponent<UISkinItem>()) skin->Init(item);
  }
  if (Scroller) {
    // Stopped first, so movement left from an earlier drag does not carry the row away from its
    // start.
    Scroller->StopMovement();
    Scroller->SetHorizontalNormalizedPosition(0.0f);
  }
}

void UIChangeSkin::ItemClick(const InGameItem& role) {
  CurItem = role;
  if (preview) preview->Show(role._ID);
  // Owned skins hide both ways of paying. For the others the buy button shows even when the
  // balance is too low; that is checked only on the press.
  if (IsSkinOwned(role._ID)) {
    if (BuyBtn) BuyBtn->Object().SetActive(false);
    Show(VideoBtn, false);
  } else {
    if (BuyBtn) {
      BuyBtn->Object().SetActive(true);
      BuyBtn->SetInteractable(true);
    }
    VideoCheck();
  }
  if (buyCount) buyCount->SetText(std::to_string(role._Cost));
}

void UIChangeSkin::VideoCheck() {
  // A video asked for keeps its button away until it answers: a second
  // request would be paid by the same answer a second time.
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  const bool ready = !videoPending && ads && ads->IsAdReady(kVideoName);
  Show(VideoBtn, ready);
  // Sent at each check that finds a video ready, so tapping three locked skins in turn reports
  // three times.
  if (ready) Stat("onVideoShow", std::string("bz_AD_") + kVideoName);
}

void UIChangeSkin::BuyBtnClick() {
  // One tap, one purchase: the button stays off from the press until the
  // purchase is through, and an owned skin is never paid again.
  if (buying_ || CurItem._ID.empty() || IsSkinOwned(CurItem._ID)) return;
  // Checked before anything changes: with a price of 300 and a balance of 200 the player gets the
  // message, and buying_ is still false for the next try.
  if (!CurrencyManager::CanPay(CurrencyType::Coins, CurItem._Cost)) {
    FloatText(kNotEnoughCoins);
    return;
  }
  buying_ = true;
  if (BuyBtn) BuyBtn->SetInteractable(false);
  CurrencyManager::ConsumeVirtualCurrency(CurrencyType::Coins, CurItem._Cost);
  // Ownership is stored before the event is raised, because its listeners ask IsSkinOwned and
  // would otherwise still treat the skin as locked.
  GameDataManager::Instance().SetCharacterBought(CurItem._ID);
  // A copy, because ItemClick assigns to CurItem while the event is running. Listeners given
  // CurItem itself would hold a reference to the object being overwritten.
  const InGameItem bought = CurItem;
  BuySuccess().Raise(bought);
  buying_ = false;
  if (BuyBtn) BuyBtn->SetInteractable(true);
}

void UIChangeSkin::VideoBtnClick() {
  if (videoPending) return;
  // Set before the request, so that an answer arriving within the call clears it and is not
  // overwritten afterwards.
  videoPending = true;
  Show(VideoBtn, false);
  Stat("onVideoPlay", std::string("bz_AD_") + kVideoName);
  // The callback captures nothing of this shop, so it can run after the shop has closed, and the
  // coins are still given.
  Brindle::ShowRewardedVideo(
      [](bool watched) {
        // Cleared before the event below, since the listening shops run VideoCheck, which keeps
        // the button hidden while this is set.
        videoPending = false;
        if (watched) GameManager::GiveVirtualCurrency(CurrencyType::Coins, kVideoCoins);
        VideoAnswered().Raise();
      },
      kVideoName);
}

void UIChangeSkin::CloseMenu() {
  // A shop already switched off is not returned to the pool a second time.
  if (!Object().ActiveSelf()) return;
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

// ------------------------------------------------------------- Templates

void RegisterChangeSkinTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_ChangeSkin", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 250);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* shop = root.AddComponent<UIChangeSkin>();
    auto& panel = ui::Panel(root, "Container", {0, 20}, {980, 1460});
    auto& header = ui::Panel(panel, "Header", {0, 650}, {980, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {700, 140});
    ui::OutlinedText(title, "更换皮肤", 80, ui::colors::kWhite);
    shop->closeButton = &ui::HeaderCloseButton(header, 400);

    // The balance, so a price can be read against it.
    auto& wallet = ui::Panel(panel, "Wallet", {0, 500}, {360, 90}, {0.25f, 0.22f, 0.30f, 0.9f});
    auto& coin = ui::Element(wallet, "Coin", {0.5f, 0.5f}, {-120, 0}, {70, 70});
    ui::AddImage(coin, ui::colors::kWhite, "coin");
    auto& balance = ui::Element(wallet, "Coins", {0.5f, 0.5f}, {40, 0}, {240, 80});
    auto& coinsText = ui::AddText(balance, "0", 52, ui::colors::kGold);
    // The balance shows itself when the storage's balance changes.
    balance.SetActive(false);
    // Added while the object is off, so Amount and CurrencyID are filled in before the reader is
    // first enabled.
    auto* reader = balance.AddComponent<UICurrencyReader>();
    reader->Amount = &coinsText;
    reader->CurrencyID = UICurrencyReader::VID::Coins;
    balance.SetActive(true);

    auto& stage = ui::Element(panel, "Stage", {0.5f, 0.5f}, {0, 210}, {460, 460});
    shop->preview = &UICharacterIcon::Build(stage, "Preview", {0, 0}, 440.0f);

    auto& well = ui::Panel(panel, "Well", {0, -210}, {920, 360}, {0.93f, 0.89f, 0.82f, 1.0f});
    const ui::ScrollRowParts row = ui::ScrollRow(well, "Scroller", {0, 0}, {900, 340}, 24.0f);
    shop->Scroller = &row.scroller;
    shop->ContentParent = &row.content;

    engine::Button& buy = ui::PressableButton(panel, "BuyBtn", {0, -500}, {520, 150}, "", ui::colors::kGreen, 60);
    auto& buyCoin = ui::Element(buy.Object(), "Coin", {0.5f, 0.5f}, {-150, 4}, {80, 80});
    // Pictures and texts laid over a button are not pointer targets, so a press on them hits the
    // button itself.
    ui::AddImage(buyCoin, ui::colors::kWhite, "coin").SetRaycastTarget(false);
    auto& price = ui::Element(buy.Object(), "Price", {0.5f, 0.5f}, {40, 4}, {300, 110});
    shop->buyCount = &ui::OutlinedText(price, "0", 64, ui::colors::kWhite);
    shop->buyCount->SetRaycastTarget(false);
    shop->BuyBtn = &buy;
    auto& hint = ui::Element(panel, "Hint", {0.5f, 0.5f}, {0, -395}, {900, 60});
    ui::AddText(hint, "点击皮肤即可更换", 42, ui::colors::kGrey);
    // Stays hidden until ItemClick has a skin to sell.
    buy.Object().SetActive(false);

    engine::Button& video = ui::PressableButton(panel, "VideoBtn", {0, -650}, {420, 120}, "", ui::colors::kPanelEdge, 50);
    auto& play = ui::Element(video.Object(), "Video", {0.5f, 0.5f}, {-130, 4}, {70, 70});
    ui::AddImage(play, ui::colors::kWhite, "video").SetRaycastTarget(false);
    auto& reward = ui::Element(video.Object(), "Reward", {0.5f, 0.5f}, {40, 4}, {260, 100});
    // Only a starting text; OnEnable replaces it with the amount from kVideoCoins.
    shop->videoCount = &ui::OutlinedText(reward, "+500", 54, ui::colors::kWhite);
    shop->videoCount->SetRaycastTarget(false);
    auto& videoCoin = ui::Element(video.Object(), "Coin", {0.5f, 0.5f}, {150, 4}, {56, 56});
    ui::AddImage(videoCoin, ui::colors::kWhite, "coin").SetRaycastTarget(false);
    shop->VideoBtn = &video.Object();
    video.Object().SetActive(false);
    ui::PopUpAnimator(root, panel, backdrop);
  });

  // A small pooled element: no animator of its own, so a return is at once.
  world.RegisterTemplate("Prefabs/_UI/UI_SkinItem", [](engine::SceneObject& root) {
    auto* tile = root.AddComponent<UISkinItem>();
    const ui::RowTileParts parts = ui::RowTile(root, "Hightlight", {230, 290});
    tile->Hightlight = &parts.frame;
    tile->button = &parts.button;
    auto& card = parts.card;
    tile->Portrait = &UICharacterIcon::Build(card, "Portrait", {0, 14}, 190.0f);
    // The portrait's own image, so in Init the sprite set through Icon comes after Portrait->Show
    // and has the last word on it.
    tile->Icon = tile->Portrait->Icon;
    auto& used = ui::Element(card, "Used", {0.5f, 0.5f}, {0, -104}, {170, 50});
    ui::RoundedImage(used, ui::colors::kGreen);
    auto& usedText = ui::Element(used, "Text", {0.5f, 0.5f}, {0, 0}, {170, 50});
    ui::AddText(usedText, "使用中", 36, ui::colors::kWhite).SetRaycastTarget(false);
    used.SetActive(false);
    tile->Used = &used;
    // Shares its place on the card with the Used badge. Refresh sets the two from opposite values
    // of ownership, so they do not cover each other.
    auto& lock = ui::Element(card, "Lock", {0.5f, 0.5f}, {0, -104}, {180, 50});
    ui::RoundedImage(lock, {0.25f, 0.22f, 0.30f, 0.9f});
    auto& coin = ui::Element(lock, "Coin", {0.5f, 0.5f}, {-62, 0}, {40, 40});
    ui::AddImage(coin, ui::colors::kWhite, "coin").SetRaycastTarget(false);
    auto& cost = ui::Element(lock, "Cost", {0.5f, 0.5f}, {20, 0}, {120, 50});
    tile->LockCost = &ui::AddText(cost, "0", 36, ui::colors::kGold);
    tile->LockCost->SetRaycastTarget(false);
    // Under the badge, so it hides with it: the card's top right corner.
    auto& padlock = ui::Element(lock, "Padlock", {0.5f, 0.5f}, {72, 208}, {44, 44});
    // The badge sits at y -104, so an offset of 208 puts the padlock at 104, as far above the
    // card's middle as the badge is below it.
    ui::AddImage(padlock, ui::colors::kGrey, "lock").SetRaycastTarget(false);
    tile->Lock = &lock;
  });
}

}  // namespace game
