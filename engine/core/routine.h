#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame
// loop. Inside a routine:
//   co_await NextFrame{};          resume in the next frame's routine pass
//   co_await Seconds{t};           t seconds of scaled time
//   co_await RealSeconds{t};       t seconds of unscaled time
//   co_await Until{[&]{...}};      each frame until true (no wait if true now)
//   co_await EndOfFrame{};         at the end of this frame
//   co_await FixedStep{};          after the next fixed step
//   co_await other_routine();      runs it as a child; resumes when it ends
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class Component;
class World;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame, FixedStep, Child };

struct RoutineState;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Routine frames come from free lists by size: a level starts routines
    // all the time, and a finished routine's frame serves the next one.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Takes ownership of the coroutine frame away from this object.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a child of the awaiting one.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  Handle handle_;
};

// Per-routine bookkeeping, owned by the world's scheduler.
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::shared_ptr<bool> running;  // shared with RoutineHandle
  WaitKind wait = WaitKind::None;
  double wake_time = 0.0;
  long long frame = 0;       // frame in which the wait began
  long long fixed_step = 0;  // fixed steps done when the wait began
  std::function<bool()> until;
  RoutineState* parent = nullptr;  // waiting for this child
  RoutineState* child = nullptr;
  bool executing = false;
  bool stop_requested = false;
  bool done = false;
};

// Refers to a started routine; tells whether it is still running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const { return running_ && *running_; }
  explicit operator bool() const { return IsRunning(); }
  void Reset() {
    running_.reset();
    state_ = nullptr;
  }

 private:
  friend class World;
  friend class Component;
  std::shared_ptr<bool> running_;
  RoutineState* state_ = nullptr;  // valid only while *running_
};

namespace detail {
RoutineState* StateOf(std::coroutine_handle<Routine::promise_type> h);
void BeginWait(RoutineState* s, WaitKind kind, double seconds);
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(detail::StateOf(h), WaitKind::NextFrame, 0); }
  void await_resume() const noexcept {}
};
struct Seconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(detail::StateOf(h), WaitKind::Seconds, seconds); }
  void await_resume() const noexcept {}
};
struct RealSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(detail::StateOf(h), WaitKind::RealSeconds, seconds); }
  void await_resume() const noexcept {}
};
struct Until {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) {
    RoutineState* s = detail::StateOf(h);
    s->until = std::move(predicate);
    detail::BeginWait(s, WaitKind::Until, 0);
  }
  void await_resume() const noexcept {}
};
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(detail::StateOf(h), WaitKind::EndOfFrame, 0); }
  void await_resume() const noexcept {}
};
struct FixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(detail::StateOf(h), WaitKind::FixedStep, 0); }
  void await_resume() const noexcept {}
};

}  // namespace engine
