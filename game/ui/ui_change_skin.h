#pragma once
// The skin shop ("UI_ChangeSkin") above the start screen: a row of
// "UI_SkinItem" tiles, one per character the player owns or can buy with
// coins. Tapping an owned skin puts it on the runner at once; a locked one
// shows its price and the buy button. A rewarded video ("skin_mfzs") gives
// coins.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/data/in_game_item.h"

namespace game {

class UICharacterIcon;

class UISkinItem final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Hightlight;
  engine::Ref<engine::Image> Icon;
  engine::Ref<UICharacterIcon> Portrait;
  engine::Ref<engine::SceneObject> Used;
  // The price badge of a skin not owned yet.
  engine::Ref<engine::SceneObject> Lock;
  engine::Ref<engine::Text> LockCost;
  engine::Ref<engine::Button> button;
  InGameItem item;

  static engine::Event<const InGameItem&>& OnClick();

  void Init(const InGameItem& role);
  void BtnClick();
  void Refresh(const InGameItem& a);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions subscriptions_;
};

class UIChangeSkin final : public engine::Component {
 public:
  static constexpr const char* kVideoName = "skin_mfzs";
  static constexpr int kVideoCoins = 500;
  static constexpr const char* kNotEnoughCoins = "金币不足!";

  engine::Ref<engine::SceneObject> ContentParent;
  engine::Ref<engine::ScrollView> Scroller;
  engine::Ref<engine::Button> BuyBtn;
  engine::Ref<engine::SceneObject> VideoBtn;
  engine::Ref<engine::Text> buyCount;
  engine::Ref<engine::Text> videoCount;
  engine::Ref<engine::Button> closeButton;
  // A large picture of the highlighted skin.
  engine::Ref<UICharacterIcon> preview;
  InGameItem CurItem;
  std::vector<engine::Ref<engine::SceneObject>> itemsList;

  static engine::Event<const InGameItem&>& BuySuccess();

  // Whether a "skin_mfzs" video was asked for and has not answered yet.
  static bool VideoPending();

  void Initialize();
  void ItemClick(const InGameItem& role);
  void BuyBtnClick();
  void VideoBtnClick();
  void CloseMenu();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Reset();
  void LoadItems();
  void VideoCheck();
  bool buying_ = false;
  engine::Subscriptions subscriptions_;
};

// Whether the saved unlock map marks the character as owned.
bool IsSkinOwned(const std::string& id);

void RegisterChangeSkinTemplates(engine::World& world);

}  // namespace game
