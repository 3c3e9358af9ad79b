// Lifecycle hook order, activation, destruction and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "support/world_fixture.h"

namespace {

using kesto_test::WorldTest;

std::vector<std::string>* g_calls = nullptr;

class Recorder : public engine::Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnStart() override { Log("start"); }
  void OnUpdate() override { Log("update"); }
  void OnLateUpdate() override { Log("late"); }
  void OnFixedUpdate() override { Log("fixed"); }
  void OnDisable() override { Log("disable"); }
  void OnDestroy() override { Log("destroy"); }
  void OnFocus(bool f) override { Log(f ? "focus" : "unfocus"); }
  void OnQuit() override { Log("quit"); }

 private:
  void Log(const std::string& what) {
    if (g_calls) g_calls->push_back(id_ + ":" + what);
  }
  std::string id_;
};

class LifecycleTest : public WorldTest {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> Take() {
    auto out = calls;
    calls.clear();
    return out;
  }
  std::vector<std::string> calls;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, AddComponentCreatesAndEnablesInsideTheCall) {
  auto& o = world.CreateObject("a");
  o.AddComponent<Recorder>("a");
  EXPECT_EQ(Take(), (V{"a:create", "a:enable"}));
  // 0.02 s fixed step and a 1/60 frame: no fixed step in the first frame.
  Step();
  EXPECT_EQ(Take(), (V{"a:start", "a:update", "a:late"}));
  Step();
  EXPECT_EQ(Take(), (V{"a:fixed", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationToFirstActivation) {
  auto& o = world.CreateObject("a");
  o.SetActive(false);
  o.AddComponent<Recorder>("a");
  Step();
  EXPECT_TRUE(Take().empty());
  o.SetActive(true);
  EXPECT_EQ(Take(), (V{"a:create", "a:enable"}));
  o.SetActive(false);
  EXPECT_EQ(Take(), (V{"a:disable"}));
  o.SetActive(true);
  EXPECT_EQ(Take(), (V{"a:enable"}));  // created once only
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndChildStateIsKept) {
  auto& p = world.CreateObject("p");
  auto& c = world.CreateObject("c", &p.GetTransform());
  c.AddComponent<Recorder>("c");
  Take();
  p.SetActive(false);
  EXPECT_FALSE(c.ActiveInHierarchy());
  EXPECT_TRUE(c.ActiveSelf());
  EXPECT_EQ(Take(), (V{"c:disable"}));
  c.SetActive(false);
  p.SetActive(true);
  EXPECT_TRUE(Take().empty());
  c.SetActive(true);
  EXPECT_EQ(Take(), (V{"c:enable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredButReadsAsGoneAtOnce) {
  auto& o = world.CreateObject("a");
  auto* r = o.AddComponent<Recorder>("a");
  auto& child = world.CreateObject("child", &o.GetTransform());
  child.AddComponent<Recorder>("child");
  engine::Ref<Recorder> handle(r);
  engine::Ref<engine::SceneObject> child_handle(&child);
  Step();
  Take();
  world.Destroy(o);
  EXPECT_FALSE(o.IsAlive());
  EXPECT_FALSE(handle);
  EXPECT_FALSE(child_handle);
  EXPECT_EQ(world.Find("a"), nullptr);
  EXPECT_TRUE(Take().empty());  // hooks run at the end of the frame
  Step();
  EXPECT_EQ(Take(), (V{"a:disable", "a:destroy", "child:disable", "child:destroy"}));
  EXPECT_TRUE(world.Objects().empty());
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
  auto& o = world.CreateObject("a");
  auto* r = o.AddComponent<Recorder>("a");
  Take();
  world.Destroy(*r);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  Step();
  EXPECT_EQ(Take(), (V{"a:disable", "a:destroy"}));
  EXPECT_TRUE(o.Components().empty());
  EXPECT_TRUE(o.IsAlive());
}

TEST_F(LifecycleTest, TemplatesRunCreationHooksAfterTheBuilder) {
  world.RegisterTemplate("Prefabs/Thing", [](engine::SceneObject& root) {
    root.AddComponent<Recorder>("root");
    auto& child = root.GetWorld().CreateObject("kid", &root.GetTransform());
    child.AddComponent<Recorder>("kid");
    // Nothing may be created while the tree is still being built.
    EXPECT_TRUE(g_calls->empty());
  });
  auto* copy = world.Instantiate("Thing");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Thing");
  EXPECT_EQ(Take(), (V{"root:create", "root:enable", "kid:create", "kid:enable"}));
  EXPECT_NE(world.Instantiate("Prefabs/Thing"), nullptr);
  EXPECT_EQ(world.Instantiate("Nope"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No template named \"Nope\""));
}

TEST_F(LifecycleTest, UpdatesRunInOrderOfFirstEnable) {
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  b.AddComponent<Recorder>("b");
  a.AddComponent<Recorder>("a");
  Step();
  Take();
  b.SetActive(false);
  b.SetActive(true);  // re-enabling keeps its place
  Take();
  Step();
  EXPECT_EQ(Take(), (V{"b:fixed", "a:fixed", "b:update", "a:update", "b:late", "a:late"}));
}

// Components with only some of the frame hooks, enabled in turn: each
// starts before its first hook, in the order of first enable, and a
// component enabled by a hook waits for the next pass.
class StartOnly : public engine::Component {
 public:
  explicit StartOnly(std::string id) : id_(std::move(id)) {}
  void OnStart() override { g_calls->push_back(id_ + ":start"); }

 private:
  std::string id_;
};

class UpdateOnly : public engine::Component {
 public:
  explicit UpdateOnly(std::string id, bool spawn = false) : id_(std::move(id)), spawn_(spawn) {}
  void OnStart() override { g_calls->push_back(id_ + ":start"); }
  void OnUpdate() override {
    g_calls->push_back(id_ + ":update");
    if (spawn_) {
      spawn_ = false;
      Object().GetWorld().CreateObject("spawned").AddComponent<UpdateOnly>("n");
    }
  }

 private:
  std::string id_;
  bool spawn_;
};

class LateOnly : public engine::Component {
 public:
  explicit LateOnly(std::string id) : id_(std::move(id)) {}
  void OnStart() override { g_calls->push_back(id_ + ":start"); }
  void OnLateUpdate() override { g_calls->push_back(id_ + ":late"); }

 private:
  std::string id_;
};

TEST_F(LifecycleTest, ComponentsWithSomeHooksStartInOrderOfFirstEnable) {
  world.CreateObject("s1").AddComponent<StartOnly>("s1");
  world.CreateObject("u1").AddComponent<UpdateOnly>("u1", /*spawn=*/true);
  world.CreateObject("l1").AddComponent<LateOnly>("l1");
  world.CreateObject("s2").AddComponent<StartOnly>("s2");
  world.CreateObject("u2").AddComponent<UpdateOnly>("u2");
  Take();
  Step();
  EXPECT_EQ(Take(), (V{"s1:start", "u1:start", "u1:update", "l1:start", "s2:start", "u2:start", "u2:update",
                       "l1:late"}));
  // The second frame has a fixed step, whose pass starts the new one.
  Step();
  EXPECT_EQ(Take(), (V{"n:start", "u1:update", "u2:update", "n:update", "l1:late"}));
}

// Wakes the objects it is given from its next update on, once.
class Waker : public engine::Component {
 public:
  void OnUpdate() override {
    g_calls->push_back("w:update");
    for (engine::SceneObject* o : wake) o->SetActive(true);
    wake.clear();
  }
  std::vector<engine::SceneObject*> wake;
};

// Objects put away before their first frame (a pool's copies) and woken by a
// hook many frames later start as if they had never been away: the one
// first enabled before the waking hook has been passed and starts in the next
// pass, the one after it starts in the same pass, and each starts once.
TEST_F(LifecycleTest, ComponentsPutAwayBeforeTheirStartStartInTheirOldPlaceWhenWoken) {
  auto& early = world.CreateObject("early");
  early.AddComponent<StartOnly>("early");
  auto* waker = world.CreateObject("w").AddComponent<Waker>();
  auto& late = world.CreateObject("late");
  late.AddComponent<StartOnly>("late");
  early.SetActive(false);
  late.SetActive(false);
  Step(5);
  Take();
  waker->wake = {&late, &early};
  Step();
  EXPECT_EQ(Take(), (V{"w:update", "late:start"}));
  Step();
  EXPECT_EQ(Take(), (V{"early:start", "w:update"}));
  // Away again and back: started already, nothing starts twice.
  early.SetActive(false);
  late.SetActive(false);
  Step();
  waker->wake = {&early, &late};
  Step(2);
  EXPECT_EQ(Take(), (V{"w:update", "w:update", "w:update"}));
}

// Started components put away for a while (a pool's copies back in the
// pool) and woken by a hook take their old place in every hook pass: the
// one first enabled before the waking hook has been passed and updates from
// the next frame, the one after it updates in the same pass.
TEST_F(LifecycleTest, ComponentsPutAwayAfterTheirStartUpdateInTheirOldPlaceWhenWoken) {
  auto& early = world.CreateObject("early");
  early.AddComponent<Recorder>("e");
  auto* waker = world.CreateObject("w").AddComponent<Waker>();
  auto& late = world.CreateObject("late");
  late.AddComponent<Recorder>("l");
  auto& last = world.CreateObject("last");
  last.AddComponent<Recorder>("z");
  Step();
  early.SetActive(false);
  late.SetActive(false);
  Step(4);
  // Fixed steps come and go with the frame times; the order is what counts.
  const auto without_fixed = [this] {
    V out;
    for (const std::string& c : Take())
      if (c.find(":fixed") == std::string::npos) out.push_back(c);
    return out;
  };
  without_fixed();
  waker->wake = {&late, &early};
  Step();
  EXPECT_EQ(without_fixed(), (V{"w:update", "l:enable", "e:enable", "l:update", "z:update", "e:late", "l:late",
                                "z:late"}));
  Step();
  EXPECT_EQ(without_fixed(), (V{"e:update", "w:update", "l:update", "z:update", "e:late", "l:late", "z:late"}));
  // Away and back within one frame, and away again for good.
  late.SetActive(false);
  late.SetActive(true);
  early.SetActive(false);
  Step(3);
  EXPECT_EQ(without_fixed(), (V{"l:disable", "l:enable", "e:disable", "w:update", "l:update", "z:update", "l:late",
                                "z:late", "w:update", "l:update", "z:update", "l:late", "z:late", "w:update",
                                "l:update", "z:update", "l:late", "z:late"}));
}

// A recorder that can leave the frame hook lists while it has no work.
class Idler : public Recorder {
 public:
  using Recorder::Recorder;
  void Idle(bool idle) { SetFrameHooksIdle(idle); }
};

// Sets the idle state of others from its update, once.
class IdleSetter : public engine::Component {
 public:
  void OnUpdate() override {
    g_calls->push_back("w:update");
    for (Idler* c : wake) c->Idle(false);
    for (Idler* c : sleep) c->Idle(true);
    wake.clear();
    sleep.clear();
  }
  std::vector<Idler*> wake, sleep;
};

// Idle components get no frame hooks (but do start, once, in their place)
// and, woken by a hook, take their old place in every pass: the one first
// enabled before the waking hook updates from the next frame, the one after
// it in the same pass; fixed and late hooks come back with them. Disabled
// and enabled again, an idle one stays idle; woken while disabled, it comes
// back with its enabling.
TEST_F(LifecycleTest, IdleComponentsSkipTheirFrameHooksAndComeBackInTheirOldPlace) {
  auto* early = world.CreateObject("early").AddComponent<Idler>("e");
  auto* setter = world.CreateObject("w").AddComponent<IdleSetter>();
  auto* late = world.CreateObject("late").AddComponent<Idler>("l");
  auto* last = world.CreateObject("last").AddComponent<Idler>("z");
  early->Idle(true);
  late->Idle(true);
  // Fixed steps come and go with the frame times: they are checked apart.
  V fixed;
  const auto without_fixed = [&] {
    V out;
    fixed.clear();
    for (const std::string& c : Take()) (c.find(":fixed") == std::string::npos ? out : fixed).push_back(c);
    return out;
  };
  Take();
  Step();
  EXPECT_EQ(without_fixed(), (V{"e:start", "w:update", "l:start", "z:start", "z:update", "z:late"}));
  Step(3);
  EXPECT_EQ(without_fixed(), (V{"w:update", "z:update", "z:late", "w:update", "z:update", "z:late", "w:update",
                                "z:update", "z:late"}));
  EXPECT_EQ(fixed, (V{"z:fixed", "z:fixed", "z:fixed"}));
  setter->wake = {late, early};
  Step();
  EXPECT_EQ(without_fixed(), (V{"w:update", "l:update", "z:update", "e:late", "l:late", "z:late"}));
  Step(3);
  EXPECT_EQ(without_fixed(), (V{"e:update", "w:update", "l:update", "z:update", "e:late", "l:late", "z:late",
                                "e:update", "w:update", "l:update", "z:update", "e:late", "l:late", "z:late",
                                "e:update", "w:update", "l:update", "z:update", "e:late", "l:late", "z:late"}));
  ASSERT_GE(fixed.size(), 3u);
  EXPECT_EQ(V(fixed.begin(), fixed.begin() + 3), (V{"e:fixed", "l:fixed", "z:fixed"}));
  // Idle, disabled and enabled again: still idle. Woken while disabled:
  // back when enabled.
  setter->sleep = {early, last};
  Step();
  Take();
  early->SetEnabled(false);
  early->SetEnabled(true);
  last->SetEnabled(false);
  last->Idle(false);
  Step(2);
  EXPECT_EQ(without_fixed(), (V{"e:disable", "e:enable", "z:disable", "w:update", "l:update", "l:late", "w:update",
                                "l:update", "l:late"}));
  for (const std::string& c : fixed) EXPECT_EQ(c, "l:fixed");
  last->SetEnabled(true);
  Take();
  Step();
  EXPECT_EQ(without_fixed(), (V{"w:update", "l:update", "z:update", "l:late", "z:late"}));
}

TEST_F(LifecycleTest, SceneLoadReplacesTheSceneButKeepsPersistentObjects) {
  std::vector<std::string> loaded;
  world.sceneLoaded.Add(this, [&](const std::string& n) {
    loaded.push_back(n);
    // The new scene's objects exist and are enabled when the event comes.
    EXPECT_EQ(calls.back(), "level:enable");
  });
  world.RegisterScene("Level", [](engine::World& w) { w.CreateObject("level").AddComponent<Recorder>("level"); });
  auto& keep = world.CreateObject("keep");
  keep.SetPersistent();
  auto& kid = world.CreateObject("kid", &keep.GetTransform());
  EXPECT_TRUE(kid.IsPersistent());
  world.CreateObject("old").AddComponent<Recorder>("old");
  Take();
  Step();
  Take();
  // Requested during frame 2; the swap happens at the end of frame 3.
  std::shared_ptr<engine::SceneLoadOperation> op;
  auto& requester = world.CreateObject("requester");
  struct Loader : engine::Component {
    std::shared_ptr<engine::SceneLoadOperation>* op;
    void OnUpdate() override {
      if (!*op) *op = GetWorld().LoadSceneAsync("Level");
    }
  };
  requester.SetPersistent();
  requester.AddComponent<Loader>()->op = &op;
  Step();
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->done);
  EXPECT_NE(world.Find("old"), nullptr);
  Take();
  Step();
  EXPECT_TRUE(op->done);
  EXPECT_EQ(loaded, (V{"Level"}));
  EXPECT_EQ(world.Find("old"), nullptr);
  EXPECT_NE(world.Find("keep"), nullptr);
  EXPECT_NE(world.Find("kid"), nullptr);
  EXPECT_NE(world.Find("level"), nullptr);
  EXPECT_EQ(world.ActiveSceneName(), "Level");
  // The old scene goes at the end of the frame, then the new one is built.
  EXPECT_EQ(Take(),
            (V{"old:fixed", "old:update", "old:late", "old:disable", "old:destroy", "level:create", "level:enable"}));
}

TEST_F(LifecycleTest, FocusAndQuitReachActiveComponentsOnly) {
  world.CreateObject("a").AddComponent<Recorder>("a");
  auto& b = world.CreateObject("b");
  b.AddComponent<Recorder>("b");
  b.SetActive(false);
  Take();
  world.SetFocus(false);
  world.Quit();
  world.Quit();
  EXPECT_EQ(Take(), (V{"a:unfocus", "a:quit"}));
  EXPECT_TRUE(world.QuitRequested());
}

TEST_F(LifecycleTest, LookUpsSkipInactiveUnlessAsked) {
  auto& a = world.CreateObject("a");
  a.SetTag("EnvBlock");
  a.AddComponent<Recorder>("a");
  auto& b = world.CreateObject("b");
  b.SetTag("EnvBlock");
  b.AddComponent<Recorder>("b");
  b.SetActive(false);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(world.FindObjectsWithTag("EnvBlock").size(), 1u);
  EXPECT_EQ(world.FindWithTag("EnvBlock"), &a);
  auto& child = world.CreateObject("c", &a.GetTransform());
  auto* rc = child.AddComponent<Recorder>("c");
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(), a.GetComponent<Recorder>());
  EXPECT_EQ(a.GetComponentsInChildren<Recorder>().size(), 2u);
  EXPECT_EQ(child.GetComponentInParent<Recorder>(), rc);
}

TEST_F(LifecycleTest, WorldPoseSurvivesReparenting) {
  auto& p = world.CreateObject("p");
  p.GetTransform().SetPosition({10, 0, 0});
  p.GetTransform().SetEulerAngles({0, 90, 0});
  auto& c = world.CreateObject("c");
  c.GetTransform().SetPosition({10, 0, 5});
  c.GetTransform().SetParent(&p.GetTransform(), true);
  const glm::vec3 world_pos = c.GetTransform().Position();
  EXPECT_NEAR(world_pos.x, 10, 1e-4);
  EXPECT_NEAR(world_pos.z, 5, 1e-4);
  EXPECT_NEAR(glm::length(c.GetTransform().LocalPosition()), 5, 1e-4);
  c.GetTransform().SetParent(nullptr, false);
  EXPECT_NEAR(glm::length(c.GetTransform().Position()), 5, 1e-4);
  // No cycles.
  p.GetTransform().SetParent(&c.GetTransform());
  c.GetTransform().SetParent(&p.GetTransform());
  EXPECT_EQ(c.GetTransform().Parent(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "own descendant"));
}

}  // namespace

namespace {

// Look-ups by a base or an interface keep each type's answer: the answer
// must still be right for every object of the type, with the interface at
// a non-zero offset inside it, and for types that are not one.
struct Handles {
  virtual ~Handles() = default;
  virtual int Id() const = 0;
};
class Plain : public engine::Component {};
class Handler final : public engine::Component, public Handles {
 public:
  explicit Handler(int id) : id_(id) {}
  int Id() const override { return id_; }

 private:
  int id_;
};
class LaterHandler : public Plain, public Handles {
 public:
  int Id() const override { return 7; }
};

TEST_F(LifecycleTest, LookUpsByAnInterfaceFindItInEveryObjectOfEachType) {
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < 3; ++i) {
    auto& o = world.CreateObject("o" + std::to_string(i));
    o.AddComponent<Plain>();
    o.AddComponent<Handler>(i);
    objects.push_back(&o);
  }
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 3; ++i) {
      const engine::SceneObject& o = *objects[static_cast<std::size_t>(i)];
      const Handles* h = o.GetComponent<Handles>();
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h, dynamic_cast<const Handles*>(o.Components()[1].get()));
      EXPECT_EQ(h->Id(), i);
      EXPECT_EQ(engine::SceneObject::ComponentAs<Handles>(o.Components()[0].get()), nullptr);
      EXPECT_EQ(o.GetComponent<Plain>(), o.Components()[0].get());
    }
  // A type met for the first time after the others: a Plain that handles.
  auto& late = world.CreateObject("late");
  late.AddComponent<LaterHandler>();
  ASSERT_NE(late.GetComponent<Handles>(), nullptr);
  EXPECT_EQ(late.GetComponent<Handles>()->Id(), 7);
  EXPECT_EQ(late.GetComponent<Plain>(), late.Components()[0].get());
  EXPECT_EQ(objects[0]->GetComponent<Handles>()->Id(), 0);
}

}  // namespace
