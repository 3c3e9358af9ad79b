// A listener's Subscriptions: every event it joined is left on Clear and on
// destruction, also by a raise that is already under way.
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using kesto_test::WorldTest;
using V = std::vector<std::string>;

// Stand-ins for a class's static events.
engine::Event<int>& Scored() {
  static engine::Event<int> e;
  return e;
}
engine::Event<>& Ended() {
  static engine::Event<> e;
  return e;
}

std::vector<std::string>* g_heard = nullptr;

// Listens while enabled, as most components do.
class Listener final : public engine::Component {
 public:
  void OnEnable() override {
    subscriptions_.Add(Scored(), this, &Listener::OnScored);
    subscriptions_.Add(Ended(), this, [] { g_heard->push_back("ended"); });
  }
  void OnDisable() override { subscriptions_.Clear(); }

 private:
  void OnScored(int n) { g_heard->push_back("scored" + std::to_string(n)); }
  engine::Subscriptions subscriptions_;
};

class SubscriptionsTest : public WorldTest {
 protected:
  void SetUp() override {
    g_heard = &heard;
    // Somebody else listens too and must keep listening.
    Scored().Add(&other, [this](int) { heard.push_back("other"); });
  }
  void TearDown() override {
    Scored().Clear();
    Ended().Clear();
    g_heard = nullptr;
  }
  V Raise() {
    heard.clear();
    Scored().Raise(1);
    Ended().Raise();
    return heard;
  }
  V heard;
  int other = 0;
};

TEST_F(SubscriptionsTest, ADestroyedListenerHasLeftEveryEvent) {
  auto& o = world.CreateObject("listener");
  o.AddComponent<Listener>();
  EXPECT_EQ(Raise(), (V{"other", "scored1", "ended"}));
  world.Destroy(o);
  Step();
  EXPECT_EQ(Raise(), (V{"other"}));
  EXPECT_EQ(Scored().Count(), 1u);
  EXPECT_TRUE(Ended().Empty());
}

TEST_F(SubscriptionsTest, DisablingLeavesAndEnablingJoinsOnceAgain) {
  auto& o = world.CreateObject("listener");
  Listener* l = o.AddComponent<Listener>();
  struct Toggle {
    const char* what;
    void (*set)(engine::SceneObject&, Listener&, bool);
  };
  const Toggle toggles[] = {
      {"component", [](engine::SceneObject&, Listener& c, bool on) { c.SetEnabled(on); }},
      {"object", [](engine::SceneObject& obj, Listener&, bool on) { obj.SetActive(on); }},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.what);
    t.set(o, *l, false);
    EXPECT_EQ(Raise(), (V{"other"}));
    t.set(o, *l, true);
    EXPECT_EQ(Raise(), (V{"other", "scored1", "ended"}));  // once each, not twice
  }
}

// Plain listeners, so the test controls when the memory goes.
struct Plain {
  Plain(std::vector<std::string>* o, std::string name) : out(o), id(std::move(name)) {}
  std::vector<std::string>* out;
  std::string id;
  std::function<void()> during;
  engine::Subscriptions subscriptions;
  void On(int) {
    out->push_back(id);
    if (during) during();
  }
};

TEST(SubscriptionsRaiseTest, AListenerDestroyedDuringARaiseIsNotCalled) {
  engine::Event<int> ev;
  V out;
  auto a = std::make_unique<Plain>(&out, "a");
  auto b = std::make_unique<Plain>(&out, "b");
  auto c = std::make_unique<Plain>(&out, "c");
  a->during = [&] { b.reset(); };
  a->subscriptions.Add(ev, a.get(), &Plain::On);
  b->subscriptions.Add(ev, b.get(), &Plain::On);
  c->subscriptions.Add(ev, c.get(), &Plain::On);
  ev.Raise(0);
  EXPECT_EQ(out, (V{"a", "c"}));
  EXPECT_EQ(ev.Count(), 2u);

  // Leaving without being destroyed keeps the delegate list's rule: the
  // raise under way still calls the one that left.
  out.clear();
  a->during = [&] { c->subscriptions.Clear(); };
  ev.Raise(0);
  EXPECT_EQ(out, (V{"a", "c"}));
  out.clear();
  ev.Raise(0);
  EXPECT_EQ(out, (V{"a"}));
}

}  // namespace
