/*
 * Runs the start screen and the video offer that can stand between it and a run. OnEnable opens
 * the gate and subscribes, then Initialize fills the screen for the current level and may shut the
 * gate again for a boss. A tap on the play area passes through PlayGame, which starts the run or
 * puts the offer in front of it. Two flags carry the state: m_CanStart says whether play is
 * allowed now, and closing_ lets the screen be handed back to the pool once per opening. The
 * templates at the end stack the buttons over a full-screen play area, so creation order decides
 * which of them gets a tap.
 */
#include "game/ui/ui_main_menu.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/data/incremental_manager.h"
#include "game/run/boss_events.h"
#include "game/run/game_manager.h"
#include "game/services/ab_test_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/services/ostrel_mgr.h"
#include "game/track/environment_generator.h"
#include "game/ui/shop_button.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_endless.h"
#include "game/ui/ui_change_skin.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_rv_button.h"
#include "game/ui/ui_settings_menu.h"
#include "game/ui/ui_style.h"
#include "game/ui/ui_upgrade_button.h"

namespace game {
// True on levels 5, 10, 15 and so on, when the ad is ready and the level is neither a boss nor a
// bonus one. Zero needs its own test, as 0 % 5 is 0 too. Without an ad manager there is no offer.
bool UIMainMenu::OffersFeverStart(int level) {
  if (level <= 0 || level % 5 != 0) return false;
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  return ads && ads->IsAdReady("buff_mfzs") && !ABTestManager::Instance().BossLevel() && !CurrentGame::isBonusLevel;
}

void UIMainMenu::OnCreate() {
  if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
}

void UIMainMenu::OnEnable() {
  // A pooled screen comes back with the flags of its last use, where Close has shut the gate and
  // set closing_. Both must be reset here or the reopened screen could neither start nor close.
  m_CanStart = true;
  closing_ = false;
  subscriptions_.Add(UIFeverRVStart::EventOnFeverRVStart(), this, &UIMainMenu::PlayGame);
  subscriptions_.Add(UIStackRVStart::EventOnStackRVStart(), this, &UIMainMenu::OnStackRVStart);
  // Counterpart of OnStackRVStart: play is held from that event until this one, so a run cannot
  // start while the stack is still being set up.
  subscriptions_.Add(EnvironmentGenerator::EventOnStackRVStartFinished(), this, [this] { m_CanStart = true; });
  subscriptions_.Add(GameManager::EventOnPlayerSpawn(), this, &UIMainMenu::OnPlayerSpawn);
  subscriptions_.Add(ShopButton::EventOnShopStateChanged(), this, &UIMainMenu::OnShopStateChanged);
  if (playButton) subscriptions_.Add(playButton->onClick, this, &UIMainMenu::PlayGame);
  if (endlessButton) subscriptions_.Add(endlessButton->onClick, this, &UIMainMenu::EndlessChallenge);
  // The offline reward's pop-up takes over; it opens the menu again.
  subscriptions_.Add(IncrementalManager::EventOnOfflineEarnings(), this, &UIMainMenu::Close);
  if (skinButton) subscriptions_.Add(skinButton->onClick, this, &UIMainMenu::OpenCharacterSelectMenu);
  if (settingsButton) subscriptions_.Add(settingsButton->onClick, this, &UIMainMenu::OpenSettingsMenu);
  subscriptions_.Add(BossControllerEvents::EventOnApparitionComplete(), this, [this] { m_CanStart = true; });
  // A boss run starts by itself: the screen then leaves as it does after
  // play.
  subscriptions_.Add(GameManager::onGameStart(), this, &UIMainMenu::Close);
}

void UIMainMenu::OnDisable() {
  // Shut here as well, since the screen can be disabled without passing through Close.
  m_CanStart = false;
  subscriptions_.Clear();
}

void UIMainMenu::ResetToDefaults() { Brindle::HideCrossPromo(); }

void UIMainMenu::OnStackRVStart(int, ColorBlockHeight) { m_CanStart = false; }

void UIMainMenu::OnShopStateChanged(bool open) {
  if (open) Close();
}

void UIMainMenu::OnPlayerSpawn() {
  if (m_FeverRVStartButton) m_FeverRVStartButton->SetActive(false);
}

void UIMainMenu::Initialize() {
  GameManager& gm = GameManager::Instance();
  if (LevelText) LevelText->SetText(gm.GetLevelText());
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  if (ads) ads->OpenAd("banner", nullptr);
  OSTRELMgr::ShowPushItem(!OSTRELMgr::commonPackage);
  if (!CurrentGame::isBossLevel) Brindle::ShowCrossPromo();
  Brindle::ShowGDPRBanner();
  ABTestManager& ab = ABTestManager::Instance();
  // The two hints stand in the same place and answer one question about the controls, so exactly
  // one of them is shown.
  if (SlideHint) SlideHint->SetActive(!ab.SpiralRollControl());
  if (TapHint) TapHint->SetActive(ab.SpiralRollControl());
  if (m_Upgrades) m_Upgrades->SetActive(!CurrentGame::isBossLevel);
  if (m_BossLevelTxt) m_BossLevelTxt->SetActive(CurrentGame::isBossLevel);
  // Both bars are built at the same spot. The hidden one is switched off and gets no Init, so it
  // takes no tiles from the pool for this opening.
  UILevelsBar* shown = ab.Stages() ? m_StageUILevelBar.Get() : m_UILevelBar.Get();
  UILevelsBar* hidden = ab.Stages() ? m_UILevelBar.Get() : m_StageUILevelBar.Get();
  if (hidden) hidden->Object().SetActive(false);
  if (shown) {
    shown->Object().SetActive(true);
    shown->Init();
  }
  // Play waits for the boss's apparition.
  if (CurrentGame::isBossLevel) m_CanStart = false;
  AudioManager::Instance().PlayMusic("bgMusic", 0.75f, 1.0f, true);
  // Back from an endless run: the challenge opens again by itself.
  if (gm.LastBattleType == BattleType::endless) EndlessChallenge();
}

// A missing screen and a screen without its component end the same way, in a logged error with the
// menu still open.
void UIMainMenu::EndlessChallenge() {
  engine::SceneObject* screen = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_Endless");
  if (UIEndless* endless = screen ? screen->GetComponent<UIEndless>() : nullptr)
    endless->init();
  else
    engine::Log::Error("No \"UI_Endless\" screen: the endless challenge cannot open");
}

void UIMainMenu::PlayGame() {
  // The alpha is compared with exactly 1 so that taps during a fade do nothing. The gate covers
  // the waits for the stack and the boss.
  if (!m_CanStart || !canvasGroup || canvasGroup->Alpha() != 1.0f) return;
  GameManager& gm = GameManager::Instance();
  // Play also needs a spawned player, and a run already going is not started twice.
  if (gm.isGameInProgress || !gm.LocalPlayerController()) return;
  // With the offer on screen the run does not start here; closing the offer starts it. If the pool
  // has no such screen, control falls through and the run starts at once, so a missing template
  // does not block play.
  if (OffersFeverStart(ui::SavedPlayerLevel())) {
    if (ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_VideoBegin")) {
      Close();
      return;
    }
  }
  gm.StartGame();
  // The start of the run may already have closed the menu through onGameStart. This second call
  // then stops at closing_, and the screen is handed back once.
  Close();
}

void UIMainMenu::OpenCharacterSelectMenu() {
  // The shop opens on top; the start screen stays open below it.
  engine::SceneObject* shop = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_ChangeSkin");
  if (UIChangeSkin* s = shop ? shop->GetComponent<UIChangeSkin>() : nullptr) s->Initialize();
}

void UIMainMenu::OpenSettingsMenu() {
  // Taps while the screen fades in or out are ignored, as for play: one
  // tap, one settings screen.
  if (!Object().ActiveSelf() || !canvasGroup || canvasGroup->Alpha() != 1.0f) return;
  ObjectPool& pool = ObjectPool::Instance();
  // A screen on its way back to the pool can still be active, so the test above does not catch a
  // second tap by itself.
  if (pool.IsLeaving(Object())) return;
  m_CanStart = false;
  // The settings screen is opened by the callback given to the return, not beside it, so the
  // menu's leaving comes first. The callback captures nothing and so does not depend on this menu
  // still being there.
  pool.ReturnItemToPool(&Object(), [] {
    engine::SceneObject* settings = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_SettingsMenu");
    if (UISettingsMenu* menu = settings ? settings->GetComponent<UISettingsMenu>() : nullptr) menu->Initialize();
    if (Ostrel::ADManager* ads = Ostrel::ADManager::Instance()) ads->CloseAd("banner");
    OSTRELMgr::ShowPushItem(false);
  });
}

void UIMainMenu::Close() {
  // Set before the early return, so play is shut on each call, including one that finds the screen
  // already closing.
  m_CanStart = false;
  // Once: the run's start closes it as well as play does.
  if (closing_) return;
  closing_ = true;
  // An inactive screen is not handed back again, but the push item is hidden in either case.
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
  OSTRELMgr::ShowPushItem(false);
}

// ---------------------------------------------------------- Video begin

void UIVideoBegin::OnEnable() {
  // Makes a reused offer ready: the close button works again and the video button is visible,
  // whatever the last use left.
  closing_ = false;
  if (btn) btn->SetActive(true);
  if (closeButton) subscriptions_.Add(closeButton->onClick, this, &UIVideoBegin::CloseObj);
}

void UIVideoBegin::OnDisable() { subscriptions_.Clear(); }

// Declining the video still starts the run. The flag keeps a double tap from returning the screen
// and starting the run twice.
void UIVideoBegin::CloseObj() {
  if (closing_) return;
  closing_ = true;
  ObjectPool::Instance().ReturnItemToPool(&Object());
  GameManager::Instance().StartGame();
}

// ------------------------------------------------------------ Templates

void RegisterMainMenuTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_MainMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 10);
    auto* group = root.AddComponent<engine::CanvasGroup>();
    auto* menu = root.AddComponent<UIMainMenu>();
    menu->canvasGroup = group;
    auto& label = ui::Element(root, "LevelText", {0.5f, 1.0f}, {0, -260}, {900, 160});
    menu->LevelText = &ui::OutlinedText(label, "关卡 1", 96, ui::colors::kWhite);
    menu->m_UILevelBar = &UILevelsBar::Build(root, "LevelsBar", {0.5f, 1.0f}, {0, -420}, 760.0f);
    // Same place and width as the plain bar; Initialize decides which of the two is seen.
    menu->m_StageUILevelBar = &UILevelsBar::Build(root, "StageLevelsBar", {0.5f, 1.0f}, {0, -420}, 760.0f);
    auto& boss = ui::Element(root, "BossLevelTxt", {0.5f, 1.0f}, {0, -560}, {700, 120});
    ui::OutlinedText(boss, "BOSS关卡", 72, ui::colors::kRed);
    boss.SetActive(false);
    menu->m_BossLevelTxt = &boss;
    auto& upgrades = ui::Element(root, "Upgrades", {0.5f, 0.0f}, {0, 220}, {1000, 260});
    menu->m_Upgrades = &upgrades;

    auto& slide = ui::Element(root, "SlideHint", {0.5f, 0.0f}, {0, 620}, {900, 200});
    ui::OutlinedText(slide, "按住左右滑动", 70, ui::colors::kWhite);
    menu->SlideHint = &slide;
    auto& tapHint = ui::Element(root, "TapHint", {0.5f, 0.0f}, {0, 620}, {900, 200});
    ui::OutlinedText(tapHint, "点击屏幕", 70, ui::colors::kWhite);
    // A neutral start until Initialize knows which controls are in use.
    tapHint.SetActive(false);
    menu->TapHint = &tapHint;
    auto& start = ui::Element(root, "StartText", {0.5f, 0.0f}, {0, 480}, {900, 120});
    ui::OutlinedText(start, "点击开始", 60, ui::colors::kGold);

    auto& fever = ui::Element(root, "FeverRVStart", {1.0f, 0.5f}, {-170, 0}, {260, 140});
    fever.SetActive(false);
    menu->m_FeverRVStartButton = &fever;

    // Anywhere on the screen is play, as in most one-finger games: the
    // area lies over the labels so none of them takes the tap.
    auto& tap = ui::Stretched(root, "PlayArea");
    // The invisible image is what receives the tap; without a graphic the button would have
    // nothing to hit.
    ui::AddImage(tap, {0.0f, 0.0f, 0.0f, 0.0f});
    menu->playButton = tap.AddComponent<engine::Button>();

    // The endless challenge, across from the skin button and above the play
    // area, so play does not take its tap.
    menu->endlessButton =
        &ui::PressableButton(root, "EndlessButton", {340, 60}, {320, 130}, "无尽挑战", ui::colors::kPanelEdge, 52);
    // The upgrade buttons, over the play area so that their taps buy.
    BuildUpgradeGroup(upgrades);
    // The group was made before the play area and would lie under it. Moving it to the end puts it
    // on top, so its buttons get their taps.
    upgrades.GetTransform().SetAsLastSibling();
    // The skin button lies over the play area, so its tap opens the shop
    // rather than the run.
    auto& skin = ui::PressableButton(root, "SkinButton", {0, 0}, {200, 200}, "", ui::colors::kPanelEdge, 40);
    auto& skinRect = engine::RectTransform::Of(skin.Object());
    // The button is moved from its default anchors to the middle of the left edge. The position is
    // set afterwards, because it is measured from the anchors.
    skinRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    skinRect.SetAnchoredPosition({140, 60});
    auto& skinIcon = ui::Element(skin.Object(), "Icon", {0.5f, 0.5f}, {0, 18}, {120, 120});
    // Icon and label leave the pointer to the button underneath them.
    ui::AddImage(skinIcon, ui::colors::kWhite, "skin").SetRaycastTarget(false);
    auto& skinLabel = ui::Element(skin.Object(), "Label", {0.5f, 0.5f}, {0, -62}, {190, 60});
    ui::OutlinedText(skinLabel, "皮肤", 44, ui::colors::kWhite).SetRaycastTarget(false);
    menu->skinButton = &skin;
    // Over the play area, so its tap opens the settings and starts nothing.
    auto& settings = ui::Element(root, "SettingsButton", {1.0f, 1.0f}, {-110, -110}, {150, 150});
    // This circle keeps its raycasts, unlike the gear above it, because it is the tap area of the
    // settings button.
    ui::AddImage(settings, ui::colors::kBackdrop, "circle");
    auto& gear =
        ui::AddImage(ui::Element(settings, "Icon", {0.5f, 0.5f}, {0, 0}, {100, 100}), ui::colors::kWhite, "gear");
    gear.SetPreserveAspect(true);
    gear.SetRaycastTarget(false);
    menu->settingsButton = settings.AddComponent<engine::Button>();
    settings.AddComponent<UIPlayClickSound>();

    auto* anim = root.AddComponent<UIAnimator>();
    // PlayGame and OpenSettingsMenu wait for the group's alpha to reach 1, so taps count once the
    // screen has faded in.
    anim->openType = UIAnimator::OpenType::Fade;
  });
}

void RegisterVideoBeginTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_VideoBegin", [](engine::SceneObject& root) {
    root.SetTag("UI");
    // Sorted at 350 against the menu's 10, so the offer covers the menu while that is still
    // leaving.
    ui::MakeCanvas(root, 350);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* offer = root.AddComponent<UIVideoBegin>();
    auto& panel = ui::Panel(root, "Container", {0, 80}, {880, 820});
    auto& header = ui::Panel(panel, "Header", {0, 330}, {880, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {840, 140});
    ui::OutlinedText(title, "狂暴开局", 80, ui::colors::kWhite);
    auto& msg = ui::Element(panel, "Message", {0.5f, 0.5f}, {0, 110}, {780, 200});
    ui::AddText(msg, "观看视频,以狂暴模式开始", 56, ui::colors::kInk);
    // Tapping this leads to CloseObj, which starts an ordinary run without the video.
    offer->closeButton = &ui::PressableButton(panel, "Close", {0, -300}, {360, 110}, "直接开始", ui::colors::kGrey, 50);
    // The video button sits directly under the panel's root: its watched
    // step returns that root.
    engine::Button& video =
        ui::PressableButton(root, "FeverRVStart", {0, -100}, {560, 170}, "观看视频", ui::colors::kGreen, 66);
    auto* fever = video.Object().AddComponent<UIFeverRVStart>();
    fever->button = &video;
    // The offer keeps the button's object so that OnEnable can show it again on the next use.
    offer->btn = &video.Object();
    // Comes last, as it needs the finished panel and the backdrop.
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game
