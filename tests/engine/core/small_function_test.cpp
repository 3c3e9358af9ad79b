// The small-buffer callable: where it keeps a callable, what copies and
// moves do with the callable's state, and that a reused one keeps nothing
// of what it held before.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/small_function.h"

namespace {

using engine::SmallFunction;

// Counts the copies of itself alive, so a test sees every copy destroyed
// exactly once.
struct Counted {
  explicit Counted(int* live, int value) : live(live), value(value) { ++*live; }
  Counted(const Counted& o) : live(o.live), value(o.value) { ++*live; }
  Counted(Counted&& o) noexcept : live(o.live), value(o.value) { ++*live; }
  Counted& operator=(const Counted&) = delete;
  ~Counted() { --*live; }
  int* live;
  int value;
};

TEST(SmallFunction, KeepsSmallCallablesInsideAndLargeOnesOnTheHeap) {
  // A Ref and two floats: a tween getter's usual capture.
  struct Capture {
    engine::Ref<engine::SceneObject> ref;
    float a, b;
  };
  SmallFunction<float(), 48> small = [c = Capture{{}, 1.5f, 2.0f}] { return c.a + c.b; };
  EXPECT_FALSE(small.OnHeap());
  EXPECT_EQ(small(), 3.5f);

  std::array<char, 200> big{};
  big[199] = 7;
  SmallFunction<int(), 48> large = [big] { return static_cast<int>(big[199]); };
  EXPECT_TRUE(large.OnHeap());
  EXPECT_EQ(large(), 7);
  // Copies of a heap callable are copies, not shared.
  SmallFunction<int(), 48> copy = large;
  large = nullptr;
  EXPECT_EQ(copy(), 7);
}

TEST(SmallFunction, EmptyFunctionsMakeEmptyOnes) {
  std::function<void()> none;
  void (*null_pointer)() = nullptr;
  SmallFunction<void()> a = none;
  SmallFunction<void()> b = null_pointer;
  SmallFunction<void()> c = nullptr;
  SmallFunction<void()> d;
  for (const auto* f : {&a, &b, &c, &d}) {
    EXPECT_FALSE(*f);
    EXPECT_TRUE(*f == nullptr);
  }
  EXPECT_THROW(a(), std::bad_function_call);
  std::function<int(int)> twice = [](int x) { return 2 * x; };
  SmallFunction<int(int)> wrapped = twice;
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped(21), 42);
}

TEST(SmallFunction, CopiesMovesAndReassignmentsDestroyEveryCaptureOnce) {
  int live = 0;
  for (bool on_heap : {false, true}) {
    SCOPED_TRACE(on_heap ? "on the heap" : "inline");
    {
      std::array<char, 128> padding{};
      SmallFunction<int(), 48> f;
      if (on_heap)
        f = [c = Counted(&live, 5), padding] { return c.value + padding[0]; };
      else
        f = [c = Counted(&live, 5)] { return c.value; };
      EXPECT_EQ(f.OnHeap(), on_heap);
      EXPECT_EQ(live, 1);
      SmallFunction<int(), 48> copy = f;
      EXPECT_EQ(live, 2);
      SmallFunction<int(), 48> moved = std::move(f);
      EXPECT_FALSE(f);  // NOLINT(bugprone-use-after-move): a moved-from function is empty
      EXPECT_EQ(live, 2);
      EXPECT_EQ(moved(), 5);
      EXPECT_EQ(copy(), 5);
      // Reused for another callable: the old capture is gone, the new one
      // answers.
      moved = [c = Counted(&live, 9)] { return c.value; };
      EXPECT_EQ(live, 2);
      EXPECT_EQ(moved(), 9);
      copy = moved;
      EXPECT_EQ(live, 2);
      EXPECT_EQ(copy(), 9);
      const auto& same = copy;
      copy = same;  // self-assignment keeps the callable
      EXPECT_EQ(copy(), 9);
    }
    EXPECT_EQ(live, 0);
  }
}

TEST(SmallFunction, CallsTheHeldCallableWithItsOwnState) {
  // A mutable capture changes from call to call, as with std::function.
  SmallFunction<int()> counter = [n = 0]() mutable { return ++n; };
  EXPECT_EQ(counter(), 1);
  EXPECT_EQ(counter(), 2);
  SmallFunction<int()> copy = counter;
  EXPECT_EQ(copy(), 3);
  EXPECT_EQ(counter(), 3);  // the copy went on alone
  std::string text;
  SmallFunction<void(const std::string&)> append = [&text](const std::string& s) { text += s; };
  append("ab");
  append("c");
  EXPECT_EQ(text, "abc");
}

TEST(SmallFunction, ACallbackMayAssignItsOwnCaptureToItsHolder) {
  // A one-shot callback that replaces itself with what it carries: the
  // capture must be taken before the callback holding it is destroyed.
  engine::SmallFunction<int()> f;
  engine::SmallFunction<int()> next = [] { return 7; };
  f = [&f, next]() mutable {
    f = std::move(next);
    return 1;
  };
  EXPECT_EQ(f(), 1);
  EXPECT_EQ(f(), 7);
}

}  // namespace
