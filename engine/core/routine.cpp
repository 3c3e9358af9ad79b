#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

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
