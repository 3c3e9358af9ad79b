// The view framework: view model readiness, service waiting and order,
// patches, views binding once the data store is ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "game/fabric/database.h"
#include "game/fabric/fabric.h"
#include "game/fabric/fabric_tailor.h"
#include "support/world_fixture.h"

namespace {

using game::FabricFacade;
using game::FabricRetailer;

// One log shared by the view models, services and patches below, so a test can compare the order
// of calls across objects. It outlives a single test, which is why the fixture clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Ready only when told (or at once when made so).
class ManualViewModel : public game::ViewModel {
 public:
  // Read during initialisation, so it must be set before the view model is registered.
  bool readyAtOnce = false;
  // Opens the protected readiness calls to the tests, which can then choose the moment a view
  // model becomes ready.
  void MakeReady() { OnInitializationComplete(); }
  void MakeUnready() { SetReady(false); }

 protected:
  // The journal entry comes before the readiness call, because becoming ready can complete a
  // waiting service, whose own entry then follows in the right order.
  void InitializeViewModel() override {
    Journal().push_back(Name() + ".Initialize");
    if (readyAtOnce) OnInitializationComplete();
  }
  void DisposeUnmanaged() override { Journal().push_back(Name() + ".Dispose"); }
  virtual std::string Name() const = 0;
};
// Two separate classes with the same behaviour are needed because the registry tells view models
// apart by their exact type.
class ScoreModel final : public ManualViewModel {
  std::string Name() const override { return "ScoreModel"; }
};
class WalletModel final : public ManualViewModel {
  std::string Name() const override { return "WalletModel"; }
};

// A service that waits for the view model types in its argument list and records what happens to
// it. With an empty list it has nothing to wait for.
template <typename... VMs>
class RecordingService : public game::TypedService<VMs...> {
 public:
  explicit RecordingService(std::string name) : name_(std::move(name)) {}
  // A count rather than a flag, so a second completion would be noticed.
  int completions = 0;
  int updates = 0;
  std::vector<bool> pauses;
  using game::TypedService<VMs...>::Get;

  void Update() override {
    ++updates;
    Journal().push_back(name_ + ".Update");
  }

 protected:
  // The entry is written before the base call because the base may complete the service on the
  // spot, and "Complete" must come after "Initialize". Leaving out the base call would leave out
  // the waiting too.
  void OnInitialize(FabricRetailer& r) override {
    Journal().push_back(name_ + ".Initialize");
    game::TypedService<VMs...>::OnInitialize(r);
  }
  void OnInitializationComplete() override {
    ++completions;
    Journal().push_back(name_ + ".Complete");
  }
  void Paused(bool paused) override { pauses.push_back(paused); }
  void DisposeUnmanaged() override { Journal().push_back(name_ + ".Dispose"); }

 private:
  std::string name_;
};
using BothService = RecordingService<ScoreModel, WalletModel>;
class ScoreService final : public RecordingService<ScoreModel> {
 public:
  ScoreService() : RecordingService("ScoreService") {}
};
class LoneService final : public RecordingService<> {
 public:
  LoneService() : RecordingService("LoneService") {}
};

// A patch with one view model and two services: one waits for the model, the other waits for
// nothing. The plain pointers let tests reach the parts after the patch itself has been handed to
// the fabric.
class ScorePatch final : public game::FabricPatch {
 public:
  ScoreModel* score = nullptr;
  ScoreService* scoreService = nullptr;
  LoneService* lone = nullptr;

 protected:
  void FillCollections() override {
    auto s = std::make_unique<ScoreService>();
    auto l = std::make_unique<LoneService>();
    auto m = std::make_unique<ScoreModel>();
    // Ready during its own initialisation, so the score service can complete while the patch is
    // still being attached.
    m->readyAtOnce = true;
    // Taken before the moves below, which leave the local owners empty.
    scoreService = s.get();
    lone = l.get();
    score = m.get();
    // Services listed first: the fabric still registers the view models
    // before any service.
    services.push_back(std::move(s));
    services.push_back(std::move(l));
    viewModels.push_back(std::move(m));
  }
};

class FabricTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override { Journal().clear(); }
  FabricRetailer& Retailer() { return FabricFacade::Retailer(); }
};

// A service awaiting two view models completes once both are ready, in
// either order and whether each was registered before or after it.
struct AwaitCase {
  const char* name;
  bool scoreFirst;        // which view model becomes ready first
  bool registerBefore;    // view models registered before the service
};
class ServiceAwaitTest : public FabricTest, public ::testing::WithParamInterface<AwaitCase> {};

TEST_P(ServiceAwaitTest, CompletesOnlyWhenBothViewModelsAreReady) {
  const AwaitCase c = GetParam();
  // The test owns these objects and registers them by reference.
  ScoreModel score;
  WalletModel wallet;
  BothService service("Both");
  if (c.registerBefore) {
    Retailer().AddViewModel(score);
    Retailer().AddViewModel(wallet);
  }
  Retailer().AddService(service);
  EXPECT_EQ(service.completions, 0);
  // Stays at two in both orders, since registered view models that are not ready still have to be
  // waited for.
  EXPECT_EQ(service.AwaitedViewModelCount(), 2);
  if (!c.registerBefore) {
    Retailer().AddViewModel(score);
    Retailer().AddViewModel(wallet);
  }
  // Kept as soon as they are registered, ready or not.
  EXPECT_EQ(service.Get<ScoreModel>(), &score);
  EXPECT_EQ(service.Get<WalletModel>(), &wallet);
  // The cast to the shared base gives both branches of the conditional one type; the two concrete
  // classes have no common type otherwise.
  ManualViewModel& first = c.scoreFirst ? static_cast<ManualViewModel&>(score) : wallet;
  ManualViewModel& second = c.scoreFirst ? static_cast<ManualViewModel&>(wallet) : score;
  first.MakeReady();
  EXPECT_EQ(service.completions, 0);
  // Losing and regaining readiness of the first changes nothing.
  first.MakeUnready();
  first.MakeReady();
  EXPECT_EQ(service.completions, 0);
  second.MakeReady();
  EXPECT_EQ(service.completions, 1);
  EXPECT_EQ(service.AwaitedViewModelCount(), 0);
  // Completed once: later readiness changes are not followed.
  second.MakeUnready();
  second.MakeReady();
  EXPECT_EQ(service.completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, ServiceAwaitTest,
                         ::testing::Values(AwaitCase{"ScoreFirstRegisteredBefore", true, true},
                                           AwaitCase{"WalletFirstRegisteredBefore", false, true},
                                           AwaitCase{"ScoreFirstRegisteredAfter", true, false},
                                           AwaitCase{"WalletFirstRegisteredAfter", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FabricTest, ServiceAwaitingAViewModelReadyOnArrivalCompletesAtRegistration) {
  ScoreService service;
  Retailer().AddService(service);
  EXPECT_EQ(service.completions, 0);
  ScoreModel score;
  score.readyAtOnce = true;
  // The view model becomes ready inside this call, and the service registered earlier completes
  // before it returns.
  Retailer().AddViewModel(score);
  EXPECT_EQ(service.completions, 1);
  EXPECT_EQ(service.Get<ScoreModel>(), &score);
}

TEST_F(FabricTest, ServiceWithNothingToAwaitCompletesInsideItsRegistration) {
  LoneService service;
  EXPECT_TRUE(Retailer().AddService(service));
  EXPECT_EQ(service.completions, 1);
}

TEST_F(FabricTest, ViewModelReadinessIsAnnouncedOnlyOnChange) {
  ScoreModel score;
  std::vector<bool> heard;
  score.readyStateChanged().Add(this, [&](game::IViewModel& vm, bool ready) {
    EXPECT_EQ(&vm, &score);
    heard.push_back(ready);
  });
  // Initialising puts the view model back to not ready. Here that changes nothing, while the same
  // call further down follows a ready state and is announced.
  score.Initialize();  // not ready before, so nothing to announce
  score.MakeReady();
  score.MakeReady();
  score.Initialize();  // back to not ready
  // Four calls but two changes: the first Initialize and the repeated MakeReady are silent.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(score.IsReady());
}

TEST_F(FabricTest, RegistryKeepsOneOfEachExactType) {
  ScoreModel a, b;
  WalletModel w;
  EXPECT_TRUE(Retailer().AddViewModel(a));
  // The second object of a type is refused and the first stays. The wallet is accepted although it
  // shares the same base class, because the exact type counts.
  EXPECT_FALSE(Retailer().AddViewModel(b));
  EXPECT_TRUE(Retailer().AddViewModel(w));
  EXPECT_EQ(Retailer().GetViewModel<ScoreModel>(), &a);
  // Looking up by object goes by its type and finds the registered one, a. HasViewModel asks about
  // the object itself, so it is false for b.
  EXPECT_EQ(Retailer().GetViewModel(b), &a);
  EXPECT_TRUE(Retailer().HasViewModel(a));
  EXPECT_FALSE(Retailer().HasViewModel(b));
  // The refused one was never initialised.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "ScoreModel.Initialize"), 1);
}

TEST_F(FabricTest, AttachingAPatchRegistersViewModelsBeforeServicesAndOnlyOnce) {
  auto patch = std::make_unique<ScorePatch>();
  ScorePatch* p = patch.get();
  ASSERT_TRUE(FabricFacade::AttachPatch(std::move(patch)));
  // The score model is ready before the services arrive, so each service completes right after its
  // own initialisation and before the next one starts.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ScoreModel.Initialize", "ScoreService.Initialize",
                                                 "ScoreService.Complete", "LoneService.Initialize",
                                                 "LoneService.Complete"}));
  EXPECT_EQ(Retailer().GetService<ScoreService>(), p->scoreService);
  Journal().clear();
  // A patch is refused by its type, even as a new object. The empty journal shows that none of the
  // second patch's parts were initialised.
  EXPECT_FALSE(FabricFacade::AttachPatch(std::make_unique<ScorePatch>()));
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(FabricFacade::PatchCount(), 1u);
  EXPECT_EQ(Retailer().Services().size(), 2u);
}

TEST_F(FabricTest, DetachingAPatchDisposesAndRemovesItsParts) {
  auto patch = std::make_unique<ScorePatch>();
  ScorePatch* p = patch.get();
  FabricFacade::AttachPatch(std::move(patch));
  Journal().clear();
  FabricFacade::DettachPatch(*p);
  // The services go before the view model they use, the reverse of the groups' order at
  // attachment.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ScoreService.Dispose", "LoneService.Dispose", "ScoreModel.Dispose"}));
  EXPECT_TRUE(Retailer().Services().empty());
  EXPECT_TRUE(Retailer().ViewModels().empty());
  EXPECT_EQ(FabricFacade::PatchCount(), 0u);
  // The type can be attached again.
  EXPECT_TRUE(FabricFacade::AttachPatch(std::make_unique<ScorePatch>()));
}

TEST_F(FabricTest, ServiceLeavesAViewModelWhoseWaitIsOverWhenDisposed) {
  auto patch = std::make_unique<ScorePatch>();
  FabricFacade::AttachPatch(std::move(patch));
  BothService waiting("Both");
  // The score model is already registered and ready, so only the wallet is left to wait for.
  Retailer().AddService(waiting);
  EXPECT_EQ(waiting.AwaitedViewModelCount(), 1);  // the wallet
  waiting.Dispose();
  WalletModel wallet;
  wallet.readyAtOnce = true;
  // The wallet is ready on arrival and would have completed the service, had disposing it not
  // ended the wait.
  Retailer().AddViewModel(wallet);
  EXPECT_EQ(waiting.completions, 0);
  // Detaching the score model's patch while a disposed waiter is around
  // reaches nothing that is gone.
  FabricFacade::Dispose();
  EXPECT_TRUE(Retailer().ViewModels().empty());
}

// The boot: the data store is read when the tailor is made, every patch
// type is attached, services run after every frame in registration order
// while the application has focus.
class CountingComponent final : public engine::Component {
 public:
  int frames = 0;
  void OnUpdate() override { ++frames; }
};

// Notes the component's frame count at each service update. A service that ran ahead of the
// frame's OnUpdate would see 0 first instead of 1.
class FrameService final : public game::Service {
 public:
  explicit FrameService(const CountingComponent* c) : counter(c) {}
  const CountingComponent* counter;
  std::vector<int> seen;
  void Update() override { seen.push_back(counter ? counter->frames : -1); }

 protected:
  void OnInitialize(FabricRetailer&) override {}
  void OnViewModelAdded(FabricRetailer&, game::IViewModel&) override {}
  void OnInitializationComplete() override {}
};

TEST_F(FabricTest, TailorReadsTheStoreAttachesEveryPatchTypeAndUpdatesServicesInOrderAfterEachFrame) {
  game::FabricTailor::RegisterPatchType<ScorePatch>();
  // Registering the same type again must not add a second entry, or the tailor would be asked to
  // attach that patch twice.
  game::FabricTailor::RegisterPatchType<ScorePatch>();
  EXPECT_EQ(game::FabricTailor::PatchTypes().size(), 1u);
  EXPECT_FALSE(game::Database::IsInit());
  auto& counter = *world.CreateObject("Counter").AddComponent<CountingComponent>();
  // Adding the component does the whole boot: the checks below find the object persistent, the
  // store ready and the patch attached before a single frame has run.
  auto* tailor = world.CreateObject("FabricTailor").AddComponent<game::FabricTailor>();
  EXPECT_TRUE(tailor->Object().IsPersistent());
  EXPECT_TRUE(game::Database::IsInit());
  ASSERT_EQ(FabricFacade::PatchCount(), 1u);
  FrameService frames(&counter);
  // Registered after the patch's services. It does not write to the journal, so the expected
  // sequence below names only the other two.
  Retailer().AddService(frames);
  Journal().clear();
  Step(3);
  // Each frame's per-frame hooks ran before the services' update.
  EXPECT_EQ(frames.seen, (std::vector<int>{1, 2, 3}));
  const std::vector<std::string> one = {"ScoreService.Update", "LoneService.Update"};
  std::vector<std::string> three;
  for (int i = 0; i < 3; ++i) three.insert(three.end(), one.begin(), one.end());
  EXPECT_EQ(Journal(), three);

  // Focus lost: nothing updates, each service hears it is paused once.
  world.SetFocus(false);
  // The repeated call is deliberate: the state has not changed, so the service must hear of one
  // pause and not two.
  world.SetFocus(false);
  Journal().clear();
  Step(2);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(frames.seen.size(), 3u);
  auto* score = Retailer().GetService<ScoreService>();
  EXPECT_EQ(score->pauses, (std::vector<bool>{true}));
  world.SetFocus(true);
  EXPECT_EQ(score->pauses, (std::vector<bool>{true, false}));
  // One frame after focus returns gives one round of updates; the two frames without focus are not
  // made up for.
  Step(1);
  EXPECT_EQ(Journal(), one);
}

TEST_F(FabricTest, TailorQuitDisposesTheFabricAndWritesTheStoreIdCounter) {
  game::FabricTailor::RegisterPatchType<ScorePatch>();
  auto* tailor = world.CreateObject("FabricTailor").AddComponent<game::FabricTailor>();
  EXPECT_EQ(game::Database::UniqueId(), 0);
  EXPECT_EQ(game::Database::UniqueId(), 1);
  Journal().clear();
  // Quitting tears down in one call: the tailor and its patches are disposed, the store is closed
  // and its id counter is written.
  world.Quit();
  EXPECT_TRUE(tailor->IsDisposed());
  EXPECT_EQ(FabricFacade::PatchCount(), 0u);
  EXPECT_FALSE(game::Database::IsInit());
  // Ids 0 and 1 were handed out, so the saved counter is 2, the next free one.
  EXPECT_EQ(engine::Prefs::GetInt(game::Database::kIdCounterKey), 2);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "ScoreModel.Dispose"), 1);
  // Destruction after the quit does not dispose again.
  world.Destroy(tailor->Object());
  Step(1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "ScoreModel.Dispose"), 1);
}

TEST_F(FabricTest, StoreSubscribersWaitForInitialisationAndLaterOnesRunAtOnce) {
  std::vector<int> order;
  game::Database::Subscribe([&] { order.push_back(1); });
  EXPECT_TRUE(order.empty());
  // Subscribers that came earlier run before the callback given to Initialize, hence 1 and then 2.
  game::Database::Initialize([&] { order.push_back(2); });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // The store is ready by now, so this callback runs inside Subscribe rather than waiting for
  // another initialisation.
  game::Database::Subscribe([&] { order.push_back(3); });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
