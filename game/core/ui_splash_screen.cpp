#include "game/core/ui_splash_screen.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/core/game_levels.h"
#include "game/core/level_loader.h"
#include "game/core/persistent_object.h"
#include "game/services/crash_reporter.h"
#include "game/services/ostrel_mgr.h"

namespace game {
namespace {
UISplashScreen* g_instance = nullptr;
// How often start-up names the managers it is still waiting for.
constexpr double kWatchdogSeconds = 5.0;
}  // namespace

void RegisterSingletonObject(engine::SceneObject& object) { UISplashScreen::RegisterSingleton(object); }

UISplashScreen* UISplashScreen::instance() { return g_instance; }

std::vector<engine::Ref<engine::SceneObject>>& UISplashScreen::singletonList() {
  static std::vector<engine::Ref<engine::SceneObject>> list;
  return list;
}

engine::Event<>& UISplashScreen::gameDataLoaded() {
  static engine::Event<> e;
  return e;
}

void UISplashScreen::RegisterSingleton(engine::SceneObject& object) { singletonList().emplace_back(&object); }

void UISplashScreen::UnRegisterSingleton(engine::SceneObject& object) {
  auto& list = singletonList();
  if (UISplashScreen* s = g_instance; s && s->LoadingBarSlider && s->Percent() < 100) {
    engine::Slider& bar = *s->LoadingBarSlider;
    bar.SetValue(bar.MaxValue() - static_cast<float>(list.size()) + 1.0f);
    s->ShowPercent();
  }
  DropRegistration(engine::Ref<engine::SceneObject>(&object));
}

void UISplashScreen::DropRegistration(const engine::Ref<engine::SceneObject>& object) {
  auto& list = singletonList();
  // Compare by identity token, so a registration is found even when the
  // object has been destroyed since.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->Token() == object.Token()) {
      list.erase(it);
      return;
    }
  }
}

int UISplashScreen::Percent() const {
  if (!LoadingBarSlider) return 100;
  const engine::Slider& bar = *LoadingBarSlider;
  if (bar.MaxValue() <= 0.0f) return 100;
  return static_cast<int>(std::ceil(bar.Value() / bar.MaxValue() * 100.0f));
}

void UISplashScreen::ShowPercent() {
  if (progressTxt) progressTxt->SetText(std::to_string(Percent()) + "%");
}

std::string UISplashScreen::PendingNames() {
  std::string names;
  for (const auto& r : singletonList()) {
    if (!names.empty()) names += ", ";
    names += r ? r->Name() : std::string("(destroyed object)");
  }
  return names;
}

void UISplashScreen::OnCreate() {
  g_instance = this;
  if (LoadingBarSlider) LoadingBarSlider->SetValue(0.0f);
  // The engine's background loading priority has no meaning here.
  const bool huawei = OSTRELMgr::channel() == OSTRELMgr::Channel::huawei;
  if (huaweilogo) huaweilogo->SetActive(huawei);
  if (norLogo) norLogo->SetActive(!huawei);
}

void UISplashScreen::OnStart() {
  StartRoutine(LoadGame());
  CrashReporter::Setup(/*debug_mode=*/false);
}

void UISplashScreen::OnDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

engine::Routine UISplashScreen::LoadGame() {
  co_await engine::Seconds{0.5};
  StartRoutine(LoadScriptsInOrder());
  StartRoutine(Watchdog());
  if (LoadingBarSlider) {
    LoadingBarSlider->SetMinValue(0.0f);
    LoadingBarSlider->SetMaxValue(static_cast<float>(singletonList().size()));
  }
  while (true) {
    // A registered object destroyed before its manager's turn can never
    // unregister; waiting for it would hold start-up for good.
    if (std::erase_if(singletonList(), [](const engine::Ref<engine::SceneObject>& r) { return !r; }) > 0)
      engine::Log::Warning("Start-up lets go of a manager that was destroyed before it reported back");
    if (singletonList().empty()) {
      LevelLoader::Instance().LoadLevel(GameLevels::MainLevel, true, nullptr);
      co_return;
    }
    if (LoadingBarSlider) LoadingBarSlider->SetValue(LoadingBarSlider->Value() + engine::Time::DeltaTime());
    ShowPercent();
    co_await engine::NextFrame{};
  }
}

engine::Routine UISplashScreen::LoadScriptsInOrder() {
  PersistentObject* root = GetWorld().FindObjectOfType<PersistentObject>();
  if (!root) co_return;
  managers_.clear();
  std::vector<engine::Component*> found;
  root->Object().GetComponentsInChildren<engine::Component>(found);
  for (engine::Component* c : found)
    if (auto* m = dynamic_cast<IInitCallBack*>(c); m && c->IsActiveAndEnabled())
      managers_.push_back({c, &c->Object(), m});

  // The flag outlives this routine: a late callback must not touch a dead frame.
  auto loaded = std::make_shared<bool>(false);
  for (std::size_t i = 0; i < managers_.size(); ++i) {
    *loaded = false;
    engine::Component* c = managers_[i].component.Get();
    if (!c) {
      // Destroyed before its turn: nobody will call back or unregister it,
      // so skip it after its frame and let go of its registration.
      engine::Log::Warning("Start-up skips a manager that was destroyed before its turn");
      DropRegistration(managers_[i].object);
      co_await engine::NextFrame{};
      continue;
    }
    const std::string name = c->Object().Name();
    managers_[i].manager->Init([loaded, name] {
      *loaded = true;
      engine::Trace::Emit("init", {{"manager", name}});
    });
    co_await engine::NextFrame{};
    if (!*loaded) {
      while (!*loaded) co_await engine::NextFrame{};
      co_await engine::NextFrame{};
    }
  }
  gameDataLoaded().Raise();
}

engine::Routine UISplashScreen::Watchdog() {
  // A manager that never reports back holds start-up for good; say who.
  while (!singletonList().empty()) {
    co_await engine::RealSeconds{kWatchdogSeconds};
    if (!singletonList().empty()) engine::Log::WarningF("Start-up is still waiting for: {}", PendingNames());
  }
}

}  // namespace game
