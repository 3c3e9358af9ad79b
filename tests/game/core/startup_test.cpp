// Start-up: the manager base, the splash screen's ordered initialisation,
// the persistent tree and the main-scene loader.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/core/persistent_object.h"
#include "game/core/tags.h"
#include "game/core/ui_splash_screen.h"
#include "game/services/ab_test_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_level_loading.h"
#include "support/world_fixture.h"

namespace {

using kesto_test::WorldTest;

struct Journal {
  std::vector<std::pair<std::string, long long>> inits;  // manager, frame of Init
  long long main_requested = -1;
};
Journal* g_journal = nullptr;

// A manager that calls back `delay` frames after its Init (0: inside it).
template <int Id>
class TestManager final : public game::KESTO_OSTREL_Singleton<TestManager<Id>>, public game::IInitCallBack {
 public:
  int delay = 0;
  void Init(std::function<void()> cb) override {
    g_journal->inits.emplace_back("M" + std::to_string(Id), this->GetWorld().GetTime().frame_count);
    if (delay == 0) {
      game::UISplashScreen::UnRegisterSingleton(this->Object());
      cb();
      return;
    }
    cb_ = std::move(cb);
    left_ = delay;
  }
  void OnUpdate() override {
    if (cb_ && --left_ == 0) {
      game::UISplashScreen::UnRegisterSingleton(this->Object());
      auto cb = std::move(cb_);
      cb_ = nullptr;
      cb();
    }
  }
  long long callback_frame = -1;

 private:
  std::function<void()> cb_;
  int left_ = 0;
};

class StartupTest : public WorldTest {
 protected:
  void SetUp() override {
    g_journal = &journal;
    world.RegisterTemplate(game::LevelLoader::kLoadingCanvasPath, [](engine::SceneObject& root) {
      auto* group = root.AddComponent<engine::CanvasGroup>();
      root.AddComponent<game::UILevelLoading>()->group = group;
    });
    world.RegisterScene("MainLevel", [](engine::World& w) { w.CreateObject("main"); });
    game::LevelLoader::beforeLevelLoad().Add(
        this, [this](const std::string&) { journal.main_requested = world.GetTime().frame_count; });
  }
  void TearDown() override {
    g_journal = nullptr;
    game::LevelLoader::beforeLevelLoad().RemoveAll(this);
    game::UISplashScreen::gameDataLoaded().RemoveAll(this);
  }

  // The start-up scene: a splash screen and a persistent tree whose children
  // get the components that add() puts on them, in order.
  void BuildStartup(std::vector<std::function<void(engine::SceneObject&)>> add) {
    world.RegisterScene("SplashScreen", [add](engine::World& w) {
      auto& ui = w.CreateObject("splash");
      auto& bar = w.CreateObject("bar", &ui.GetTransform());
      auto& txt = w.CreateObject("txt", &ui.GetTransform());
      auto* splash = ui.AddComponent<game::UISplashScreen>();
      splash->LoadingBarSlider = bar.AddComponent<engine::Slider>();
      splash->progressTxt = txt.AddComponent<engine::Text>();
      auto& root = w.CreateObject("PersistentObject");
      root.SetTag("PersistentObject");
      root.AddComponent<game::PersistentObject>();
      int i = 0;
      for (const auto& f : add) f(w.CreateObject("child" + std::to_string(i++), &root.GetTransform()));
    });
    world.LoadSceneNow("SplashScreen");
  }

  static void AddLoader(engine::SceneObject& o) { o.AddComponent<game::LevelLoader>(); }
  static void AddAudio(engine::SceneObject& o) { o.AddComponent<game::AudioManager>(); }
  static void AddPool(engine::SceneObject& o) { o.AddComponent<game::ObjectPool>(); }

  Journal journal;
};

// The splash screen starts its routine in its first frame (frame 1): the
// half-second wait ends 30 frames later.
constexpr long long kWaitEnds = 31;

TEST_F(StartupTest, ManagersInitOnePerFrameInTreeOrder) {
  BuildStartup({[](auto& o) { o.template AddComponent<TestManager<1>>(); },
                [](auto& o) { o.template AddComponent<TestManager<2>>(); },
                [](auto& o) { o.template AddComponent<TestManager<3>>(); }, AddLoader, AddAudio, AddPool});
  Step(kWaitEnds - 1);
  EXPECT_TRUE(journal.inits.empty());
  Step();
  Step(5);
  ASSERT_EQ(journal.inits.size(), 3u);
  EXPECT_EQ(journal.inits[0], (std::pair<std::string, long long>{"M1", kWaitEnds}));
  EXPECT_EQ(journal.inits[1].second, kWaitEnds + 1);
  EXPECT_EQ(journal.inits[2].second, kWaitEnds + 2);
  // Loader, audio and pool follow at +3, +4, +5; the empty pool calls back
  // inside its Init, and the loading routine sees the empty registry in the
  // next frame.
  Step(10);
  EXPECT_EQ(journal.main_requested, kWaitEnds + 6);
  EXPECT_TRUE(game::UISplashScreen::singletonList().empty());
}

TEST_F(StartupTest, LateCallbackHoldsBackTheRestUntilTheFrameAfterItIsSeen) {
  BuildStartup({[](auto& o) { o.template AddComponent<TestManager<1>>()->delay = 3; },
                [](auto& o) { o.template AddComponent<TestManager<2>>(); }, AddLoader, AddAudio});
  Step(kWaitEnds + 10);
  ASSERT_GE(journal.inits.size(), 2u);
  // M1 calls back from its per-frame hook 3 frames on (before the routine
  // pass), the routine sees it that frame and M2 starts one frame later.
  EXPECT_EQ(journal.inits[1].second, journal.inits[0].second + 4);
}

// A manager destroyed before its turn, whether before start-up lists the
// managers or after, neither runs nor holds start-up.
struct DestroyedCase {
  const char* name;
  long long destroy_after;  // frames stepped before the destroy
  long long m3_init, main_requested;
};

class DestroyedManagerTest : public StartupTest, public ::testing::WithParamInterface<DestroyedCase> {};

TEST_P(DestroyedManagerTest, IsSkippedAndStartUpGoesOn) {
  const DestroyedCase c = GetParam();
  BuildStartup({[](auto& o) { o.template AddComponent<TestManager<1>>(); },
                [](auto& o) { o.template AddComponent<TestManager<2>>(); },
                [](auto& o) { o.template AddComponent<TestManager<3>>(); }, AddLoader, AddAudio});
  Step(static_cast<int>(c.destroy_after));
  world.Destroy(*world.Find("child1"));
  Step(static_cast<int>(kWaitEnds + 10 - c.destroy_after));
  ASSERT_EQ(journal.inits.size(), 2u);
  EXPECT_EQ(journal.inits[0], (std::pair<std::string, long long>{"M1", kWaitEnds}));
  EXPECT_EQ(journal.inits[1], (std::pair<std::string, long long>{"M3", c.m3_init}));
  // The main scene is asked for only once the registry is empty.
  EXPECT_EQ(journal.main_requested, c.main_requested);
}

INSTANTIATE_TEST_SUITE_P(StartupTest, DestroyedManagerTest,
                         ::testing::Values(DestroyedCase{"BeforeTheListIsMade", 0, kWaitEnds + 1, kWaitEnds + 4},
                                           DestroyedCase{"AfterTheListIsMade", kWaitEnds, kWaitEnds + 2,
                                                         kWaitEnds + 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, EmptyRegistryLoadsTheMainSceneWhenTheWaitEnds) {
  BuildStartup({});
  Step(kWaitEnds);
  // No loader in the tree: the lookup creates one on its own object.
  EXPECT_EQ(journal.main_requested, kWaitEnds);
  auto* loader_object = world.Find("(singleton) LevelLoader");
  ASSERT_NE(loader_object, nullptr);
  EXPECT_TRUE(loader_object->IsPersistent());
}

TEST_F(StartupTest, BarReachesOneHundredPercentAtTheLastUnregistration) {
  BuildStartup({[](auto& o) { o.template AddComponent<TestManager<1>>(); },
                [](auto& o) { o.template AddComponent<TestManager<2>>(); },
                [](auto& o) { o.template AddComponent<TestManager<3>>(); },
                [](auto& o) { o.template AddComponent<TestManager<4>>(); }, AddLoader, AddAudio});
  auto* splash = game::UISplashScreen::instance();
  ASSERT_NE(splash, nullptr);
  Step(kWaitEnds + 1);
  EXPECT_EQ(splash->LoadingBarSlider->MaxValue(), 6.0f - 1.0f);  // M1 was done before the maximum was set
  const std::string text = splash->progressTxt->GetText();
  EXPECT_EQ(text.back(), '%');
  Step(8);
  EXPECT_EQ(splash->Percent(), 100);
  EXPECT_EQ(splash->progressTxt->GetText(), "100%");
}

TEST_F(StartupTest, PercentOfABarWithoutRangeIsFull) {
  BuildStartup({});
  auto* splash = game::UISplashScreen::instance();
  splash->LoadingBarSlider->SetMaxValue(0.0f);
  EXPECT_EQ(splash->Percent(), 100);
}

TEST_F(StartupTest, AManagerThatNeverReportsIsNamedEveryFewSeconds) {
  BuildStartup({[](auto& o) { o.template AddComponent<TestManager<1>>()->delay = 1000000; }, AddLoader});
  StepSeconds(12);
  EXPECT_EQ(journal.main_requested, -1);
  int warnings = 0;
  for (const auto& l : log.Lines())
    if (l.level == engine::LogLevel::Warning && l.text.find("still waiting for: child0") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 2);
}

TEST_F(StartupTest, GameDataLoadedIsRaisedAfterTheLastCallback) {
  int raised = 0;
  game::UISplashScreen::gameDataLoaded().Add(this, [&] { ++raised; });
  BuildStartup({[](auto& o) { o.template AddComponent<TestManager<1>>(); }, AddLoader, AddAudio});
  Step(kWaitEnds + 2);
  EXPECT_EQ(raised, 0);
  Step();
  EXPECT_EQ(raised, 1);
  Step(60);
  EXPECT_EQ(raised, 1);
}

// ------------------------------------------------------------- Singletons

class Solo final : public game::KESTO_OSTREL_Singleton<Solo> {};

TEST_F(StartupTest, LookupFindsTheOneInstanceOrCreatesOne) {
  auto& o = world.CreateObject("holder");
  auto* solo = o.AddComponent<Solo>();
  EXPECT_EQ(&Solo::Instance(), solo);
  EXPECT_EQ(world.Objects().size(), 1u);
  // It registered with the start-up registry when it was created.
  EXPECT_EQ(game::UISplashScreen::singletonList().size(), 1u);
}

TEST_F(StartupTest, LookupWithoutInstanceCreatesAPersistentObject) {
  auto* solo = &Solo::Instance();
  ASSERT_NE(solo, nullptr);
  // The full type name; this test's class lives in an unnamed namespace.
  EXPECT_EQ(solo->Object().Name(), "(singleton) " + game::FullTypeName<Solo>());
  EXPECT_EQ(game::FullTypeName<game::ObjectPool>(), "ObjectPool");
  EXPECT_TRUE(solo->Object().IsPersistent());
  EXPECT_EQ(&Solo::Instance(), solo);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, solo->Object().Name()));
}

TEST_F(StartupTest, ASecondInstanceRemovesItsOwnObject) {
  auto* first = world.CreateObject("a").AddComponent<Solo>();
  auto& b = world.CreateObject("b");
  b.AddComponent<Solo>();
  EXPECT_FALSE(b.IsAlive());
  Step();
  EXPECT_EQ(&Solo::Instance(), first);
  EXPECT_EQ(game::UISplashScreen::singletonList().size(), 1u);
}

class Twin final : public game::KESTO_OSTREL_Singleton<Twin> {
 public:
  void OnCreate() override {}  // skips the base step, so duplicates can exist
};

TEST_F(StartupTest, MoreThanOneLiveInstanceLogsAndKeepsTheFirst) {
  auto* first = world.CreateObject("a").AddComponent<Twin>();
  world.CreateObject("b").AddComponent<Twin>();
  EXPECT_EQ(&Twin::Instance(), first);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                           "Reopenning the scene might fix it."));
}

// ------------------------------------------------- Persistent tree, loader

TEST_F(StartupTest, OnlyOnePersistentTreeSurvivesASceneLoad) {
  world.RegisterTemplate("Tree", [](engine::SceneObject& root) {
    root.SetTag("PersistentObject");
    root.AddComponent<game::PersistentObject>();
  });
  world.RegisterScene("Empty", [](engine::World&) {});
  world.Instantiate("Tree");
  world.Instantiate("Tree");
  world.LoadSceneNow("Empty");
  Step();
  EXPECT_EQ(world.FindObjectsWithTag("PersistentObject").size(), 1u);
}

TEST_F(StartupTest, MainSceneStartedAloneMakesWhatStartUpWouldHave) {
  world.RegisterTemplate("Managers", [](engine::SceneObject& root) {
    root.GetWorld().CreateObject("ab", &root.GetTransform()).AddComponent<game::ABTestManager>();
  });
  auto build = [](engine::World& w) {
    w.CreateObject("loader").AddComponent<game::MainSceneLoader>()->m_UnloadedObjects = {"Managers"};
  };
  world.RegisterScene("Main", build);
  world.LoadSceneNow("Main");
  EXPECT_NE(world.Find("Managers"), nullptr);
  // Started through start-up (an ABTestManager exists), it makes nothing.
  world.Find("Managers")->SetPersistent();
  world.LoadSceneNow("Main");
  Step();
  int trees = 0;
  for (const auto& o : world.Objects()) trees += o->IsAlive() && o->Name() == "Managers";
  EXPECT_EQ(trees, 1);
  EXPECT_EQ(world.Find("loader"), nullptr);
}

}  // namespace
