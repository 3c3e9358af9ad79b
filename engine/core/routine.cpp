#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Frames up to kLargest bytes, in steps of kStep, are kept for reuse on the
// thread that freed them (routines live on the main thread).
constexpr std::size_t kStep = 64;
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kStep;

struct FreeFrame {
  FreeFrame* next;
};

FreeFrame*& FreeList(std::size_t cls) {
  thread_local FreeFrame* lists[kClasses] = {};
  return lists[cls];
}

// Frames of the smaller sizes made before the first routine (at start-up):
// a level's busiest moment (a sound per stacked piece, the blinking tiles of
// the end zone) has this many routines of one size going, and play then
// makes no frame.
constexpr std::size_t kFramesUpFront = 48;
constexpr std::size_t kLargestUpFront = 1024;
void FillFreeLists() {
  thread_local bool filled = false;
  if (filled) return;
  filled = true;
  for (std::size_t cls = 0; (cls + 1) * kStep <= kLargestUpFront; ++cls)
    for (std::size_t i = 0; i < kFramesUpFront; ++i) {
      auto* f = static_cast<FreeFrame*>(::operator new((cls + 1) * kStep));
      f->next = FreeList(cls);
      FreeList(cls) = f;
    }
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  FillFreeLists();
  const std::size_t cls = (size - 1) / kStep;
  FreeFrame*& head = FreeList(cls);
  if (FreeFrame* f = head) {
    head = f->next;
    return f;
  }
  return ::operator new((cls + 1) * kStep);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(p);
    return;
  }
  const std::size_t cls = (size - 1) / kStep;
  auto* f = static_cast<FreeFrame*>(p);
  f->next = FreeList(cls);
  FreeList(cls) = f;
}

void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::ErrorF("A routine stopped on an exception: {}", e.what());
  } catch (...) {
    Log::Error("A routine stopped on an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  RoutineState* ps = parent.promise().state;
  if (!ps) {
    // Awaited outside the scheduler: run nothing rather than leak.
    child.destroy();
    return false;
  }
  return World::Current().StartChildRoutine(ps, child);
}

namespace detail {

RoutineState* StateOf(std::coroutine_handle<Routine::promise_type> h) { return h.promise().state; }

void BeginWait(RoutineState* s, WaitKind kind, double seconds) {
  if (!s) return;
  World& w = World::Current();
  const TimeState& t = w.GetTime();
  s->wait = kind;
  s->frame = t.frame_count;
  s->fixed_step = w.FixedStepCount();
  switch (kind) {
    case WaitKind::Seconds: s->wake_time = t.time + seconds; break;
    case WaitKind::RealSeconds: s->wake_time = t.unscaled_time + seconds; break;
    default: break;
  }
}

}  // namespace detail
}  // namespace engine
