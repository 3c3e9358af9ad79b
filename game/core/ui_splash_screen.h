#pragma once
// The start-up scene's splash screen: waits half a second, initialises the
// persistent managers one after another in tree order, moves the loading bar
// and loads the main scene once every manager has reported back.
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/init_callback.h"

namespace game {

class UISplashScreen final : public engine::Component {
 public:
  engine::Ref<engine::Slider> LoadingBarSlider;
  engine::Ref<engine::Text> progressTxt;
  engine::Ref<engine::SceneObject> norLogo;
  engine::Ref<engine::SceneObject> huaweilogo;

  static UISplashScreen* instance();
  // The start-up registry; keeps duplicates.
  static std::vector<engine::Ref<engine::SceneObject>>& singletonList();
  // Raised once, after the last manager's Init has called back.
  static engine::Event<>& gameDataLoaded();

  static void RegisterSingleton(engine::SceneObject& object);
  static void UnRegisterSingleton(engine::SceneObject& object);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // Whole percent shown under the bar: ceil(value / max * 100). A bar
  // without a range counts as full rather than dividing by zero.
  int Percent() const;
  // Registered objects still waiting, for the start-up watchdog.
  static std::string PendingNames();

 private:
  engine::Routine LoadGame();
  engine::Routine LoadScriptsInOrder();
  engine::Routine Watchdog();
  void ShowPercent();

  struct Entry {
    engine::Ref<engine::Component> component;
    // Kept beside the component: once the entry is gone, its registration
    // can only be found through the object's identity.
    engine::Ref<engine::SceneObject> object;
    IInitCallBack* manager = nullptr;
  };
  static void DropRegistration(const engine::Ref<engine::SceneObject>& object);
  std::vector<Entry> managers_;
};

}  // namespace game
