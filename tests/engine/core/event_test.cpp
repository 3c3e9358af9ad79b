#include "engine/core/event.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Listener {
  std::vector<std::string>* out;
  std::string id;
  void OnValue(int v) { out->push_back(id + std::to_string(v)); }
  void Other(int v) { out->push_back(id + "o" + std::to_string(v)); }
};

TEST(EventTest, BehavesLikeADelegateList) {
  std::vector<std::string> out;
  Listener a{&out, "a"}, b{&out, "b"};
  engine::Event<int> ev;
  ev.Raise(1);  // nobody listens: nothing happens
  ev.Add(&a, &Listener::OnValue);
  ev.Add(&b, &Listener::OnValue);
  ev.Add(&a, &Listener::OnValue);  // twice: called twice
  ev.Add(&a, &Listener::Other);
  ev.Raise(1);
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "a1", "ao1"}));
  out.clear();
  ev.Remove(&a, &Listener::OnValue);  // removes the last match only
  ev.Raise(2);
  EXPECT_EQ(out, (std::vector<std::string>{"a2", "b2", "ao2"}));
  out.clear();
  ev.Remove(&b, &Listener::Other);  // no match: nothing changes
  ev.RemoveAll(&a);
  ev.Raise(3);
  EXPECT_EQ(out, (std::vector<std::string>{"b3"}));
}

TEST(EventTest, RaisingCallsASnapshot) {
  engine::Event<> ev;
  std::vector<int> calls;
  int owner = 0;
  ev.Add(&owner, [&] {
    calls.push_back(1);
    ev.RemoveAll(&owner);                         // removing during a raise does not skip others
    ev.Add(&calls, [&] { calls.push_back(3); });  // nor adds to this raise
  });
  ev.Add(&calls, [&] { calls.push_back(2); });
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST(EventTest, KeyedLambdasAreRemovedByOwnerAndKey) {
  engine::Event<const std::string&> ev;
  std::string got;
  int owner = 0;
  ev.Add(
      &owner, [&](const std::string& s) { got += "x" + s; }, 1);
  ev.Add(
      &owner, [&](const std::string& s) { got += "y" + s; }, 2);
  ev.Remove(&owner, 1);
  ev.Raise("!");
  EXPECT_EQ(got, "y!");
  EXPECT_EQ(ev.Count(), 1u);
  ev.Clear();
  EXPECT_TRUE(ev.Empty());
}

}  // namespace

// Static events outlive worlds; their subscribers do not. A list begun in a
// world calls nobody once that world is gone, and the next world's
// subscriptions start afresh.
TEST(EventTest, SubscriptionsLastAsLongAsTheirWorld) {
  static engine::Event<int> event;
  std::vector<int> heard;
  int owner = 0;
  {
    engine::World first;
    event.Add(&owner, [&](int v) { heard.push_back(v); });
    event.Raise(1);
  }
  engine::World second;
  EXPECT_TRUE(event.Empty());
  event.Raise(2);  // the first world's subscriber would be called here
  int other = 0;
  event.Add(&other, [&](int v) { heard.push_back(10 * v); });
  EXPECT_EQ(event.Count(), 1u);
  event.Raise(3);
  EXPECT_EQ(heard, (std::vector<int>{1, 30}));
}

// Outside any world (a plain test of a class) nothing is dropped.
TEST(EventTest, ListsBegunOutsideAWorldStay) {
  engine::Event<> event;
  int calls = 0;
  event.Add(&calls, [&] { ++calls; });
  {
    engine::World w;
    event.Raise();
  }
  event.Raise();
  EXPECT_EQ(calls, 2);
}
