#pragma once
// The older skin pickers beside the skin shop, priced in gems or unlocked by
// progress: the item list ("UI_InGameItemsMenu") with its tabs and tiles
// ("UI_InGameItem"), the cycler that steps through owned items and opens the
// list, the gem-priced character list with its entries ("UI_BallSelector")
// and its inert current icon, and the one-by-one character browser. Only the
// cycler opens anything; the others work wherever a screen places them.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/core/init_callback.h"
#include "game/data/in_game_item.h"

namespace game {

class UICharacterIcon;

// The cycler's kind: Ball means characters.
enum class InGameItemType : int { Ball = 0, Platform = 1 };

// The gem balance and a gem payment (with its "ChaChing").
std::int64_t GetGemsBalance();
void PayGems(int amount);

class UIInGameItem final : public engine::Component {
 public:
  static constexpr const char* kUnlockFirst = "UNLOCK FIRST";
  static constexpr const char* kNotEnoughGems = "NOT ENOUGH GEMS!";
  static constexpr glm::vec4 kTickOn{0.24f, 0.76f, 0.30f, 1.0f};
  static constexpr glm::vec4 kTickOff{0.62f, 0.62f, 0.66f, 1.0f};

  // (item id, item type): the player picked an item.
  static engine::Event<const std::string&, InGameItem::ItemType>& onItemSelected();

  engine::Ref<engine::Image> ItemImage;
  engine::Ref<UICharacterIcon> Portrait;  // the picture of a character item
  engine::Ref<engine::Text> GemsCostText;
  engine::Ref<engine::SceneObject> GemsCostObj;
  engine::Ref<engine::Text> WordsCostText;
  engine::Ref<engine::SceneObject> WordsCostObj;
  engine::Ref<engine::Image> WordCostFiller;
  engine::Ref<engine::SceneObject> UnlockedObj;
  engine::Ref<engine::Image> UnlockedTickMark;
  engine::Ref<engine::SceneObject> Selector;
  engine::Ref<engine::SceneObject> NewItemIndicator;
  engine::Ref<engine::Button> selectButton;
  engine::Ref<engine::Button> buyButton;
  InGameItem item;

  void Init(const InGameItem& it);
  void Refresh();
  void Select();
  void Buy();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions subscriptions_;
};

class UITab final : public engine::Component {
 public:
  static engine::Event<InGameItem::ItemType>& onTabSelected();

  InGameItem::ItemType tabType = InGameItem::ItemType::Character;
  engine::Ref<engine::Image> baseImage;
  glm::vec4 enabledColor{48.0f / 255.0f, 167.0f / 255.0f, 49.0f / 255.0f, 1.0f};
  glm::vec4 disabledColor{142.0f / 255.0f, 142.0f / 255.0f, 142.0f / 255.0f, 1.0f};
  engine::Ref<engine::SceneObject> NewIndicator;
  engine::Ref<engine::Button> button;

  void Select();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnAnyTab(InGameItem::ItemType t);
  void CheckNew();
  engine::Subscriptions subscriptions_;
};

class UIInGameItemsLoader final : public engine::Component, public IResetToDefaults {
 public:
  InGameItem::ItemType itemsType = InGameItem::ItemType::Character;
  engine::Ref<engine::SceneObject> ContentParent;
  engine::Ref<engine::ScrollView> Scroller;
  engine::Ref<engine::Button> closeButton;
  std::vector<engine::Ref<engine::SceneObject>> itemsList;

  void Initialize();
  void OnTabSelected(InGameItem::ItemType t);
  void CloseMenu();
  void ResetToDefaults() override { ReturnItems(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ReturnItems();
  void LoadItems();
  engine::Subscriptions subscriptions_;
};

class UIInGameItemCycler final : public engine::Component {
 public:
  InGameItemType itemType = InGameItemType::Ball;
  engine::Ref<engine::Text> UnlockCounter;
  engine::Ref<engine::Image> CurrSelectedIcon;
  engine::Ref<engine::SceneObject> NewItemIndicator;
  int currIndex = 0;
  std::string currId;

  void CycleThrough();
  void OpenSelectorMenu();
  InGameItem::ItemType GetItemType() const;
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateUI();
  engine::Subscriptions subscriptions_;
};

class UIBallSelector final : public engine::Component {
 public:
  static engine::Event<const std::string&>& onBallSelected();

  engine::Ref<engine::Image> BallIcon;
  engine::Ref<UICharacterIcon> Portrait;
  engine::Ref<engine::SceneObject> BoughtIcon;
  engine::Ref<engine::SceneObject> SelectedIndicator;
  engine::Ref<engine::SceneObject> BuyButtonObj;
  engine::Ref<engine::Button> BuyButton;
  engine::Ref<engine::Text> BallCostText;
  engine::Ref<engine::Button> selectButton;
  InGameItem bd;
  bool isUnlocked = false;

  void Initialize(const InGameItem& item);
  void SelectBall();
  void UnlockBall();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void ShowOwned();
  engine::Subscriptions subscriptions_;
};

class UIBallSelectMenu final : public engine::Component, public IResetToDefaults {
 public:
  engine::Ref<engine::SceneObject> BallsTransform;
  std::vector<engine::Ref<engine::SceneObject>> Balls;

  void Initialize();
  void CloseMenu();
  void ResetToDefaults() override;
};

// Follows the character list's selection and does nothing with it; its icon
// cycle is never started.
class UICurrentBallIcon final : public engine::Component {
 public:
  engine::Ref<engine::Image> BallIcon;
  bool ballcyclecr = false;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBallSelected(const std::string&) {}
  engine::Subscriptions subscriptions_;
};

class UICharacterSelector final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> UINextButton;
  engine::Ref<engine::SceneObject> UIPrevButton;
  engine::Ref<engine::SceneObject> CostObj;
  engine::Ref<engine::Text> CostText;
  std::vector<std::string> charactersList;
  std::string currCharacter;

  void Initialize();
  void LoadNextCharacter();
  void LoadPrevCharacter();
  void UnlockCharacter();
  void CloseMenu();

 private:
  void Step(int by);
  void UpdateButtons();
  void UpdateDetails();
};

void RegisterInGameItemTemplates(engine::World& world);

}  // namespace game
