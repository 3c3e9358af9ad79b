#pragma once
// Handles to tweens and sequences. A handle is a small value (owner, slot,
// generation): once its tween completes or is killed the handle goes stale,
// and every call on a stale handle is a no-op, so keeping handles around
// after the tween is gone is safe. Handles must not outlive their world.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/small_function.h"
#include "engine/tween/ease.h"

namespace engine {

class Tweens;

// Callbacks and getters given to tweens. Callables of up to this many bytes
// (a few Refs and values) are kept in the tween's record, so making a tween
// in play allocates nothing.
inline constexpr std::size_t kTweenCallableBytes = 48;
template <typename Sig>
using TweenFunction = SmallFunction<Sig, kTweenCallableBytes>;

enum class LoopType : unsigned char {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every second loop runs backwards
  Incremental,  // each loop continues from where the last one ended
};

// What kill-by-target matches. Anything on a scene object (the object, its
// transform, any of its components) stands for the object itself, so
// "kill the tweens on the runner" reaches its moves, its delayed calls and
// the value tweens its components started with SetTarget(this). Other
// pointers (materials, audio sources) are keys as they are. Keys are only
// compared, never followed.
class TargetKey {
 public:
  TargetKey() = default;
  TargetKey(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <typename T>
  TargetKey(const T* p)  // NOLINT(google-explicit-constructor): keys are made from targets freely
      : key_(Resolve(p)) {}
  TargetKey(const SceneObject& o) : key_(&o) {}         // NOLINT(google-explicit-constructor)
  TargetKey(const Transform& t) : key_(&t.Object()) {}  // NOLINT(google-explicit-constructor)
  TargetKey(const Component& c) : key_(&c.Object()) {}  // NOLINT(google-explicit-constructor)

  const void* Get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }
  bool operator==(const TargetKey& o) const { return key_ == o.key_; }

 private:
  template <typename T>
  static const void* Resolve(const T* p) {
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Component, T> || std::is_same_v<T, Transform>) {
      return &p->Object();
    } else {
      return p;
    }
  }
  const void* key_ = nullptr;
};

// Calls shared by tweens and sequences that do not chain.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Waiting out its delay, running or paused (not completed or killed).
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

  // Stops the tween where it is; with complete, it first jumps to its end
  // value and runs its completion.
  void Kill(bool complete = false);
  // Jumps to the end (the end of the current loop for endless loops), runs
  // the completion and ends the tween.
  void Complete() { Kill(true); }
  void Pause();
  void Play();
  // Back to the start value and the start of the delay, playing.
  void Restart();

  // Length of one loop in seconds (a sequence: of its timeline).
  float Duration() const;
  // Seconds since the tween began, its delay included.
  float Elapsed() const;
  // Number of loops finished so far.
  int CompletedLoops() const;

  // A number unique to this tween for the life of its world; 0 for a null
  // handle. Two handles are equal when they refer to the same tween.
  std::uint64_t Id() const;
  bool operator==(const TweenHandle& o) const {
    return owner_ == o.owner_ && index_ == o.index_ && generation_ == o.generation_;
  }

 protected:
  friend class Tweens;
  TweenHandle(Tweens* owner, std::uint32_t index, std::uint32_t generation)
      : owner_(owner), index_(index), generation_(generation) {}

  void DoSetDelay(float seconds);
  void DoSetEase(Ease ease);
  void DoSetEase(std::string_view name);
  void DoSetEaseCurve(TweenFunction<float(float)> curve);
  void DoSetLoops(int loops, LoopType type);
  void DoSetUnscaled(bool unscaled);
  void DoSetTarget(TargetKey target);
  void DoSetId(int id);
  void DoSetId(std::string_view id);
  void DoSetLink(std::shared_ptr<LifeToken> token);
  void DoFrom(bool relative);
  void DoSetRelative(bool relative);
  void DoOnStart(TweenFunction<void()> fn);
  void DoOnUpdate(TweenFunction<void()> fn);
  void DoOnLoop(TweenFunction<void()> fn);
  void DoOnComplete(TweenFunction<void()> fn);

  Tweens* owner_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Chained settings, returning the handle's own type.
template <typename Self>
class TweenOptions : public TweenHandle {
 public:
  // Seconds to wait before the tween starts (in the tween's own time).
  Self& SetDelay(float seconds) {
    DoSetDelay(seconds);
    return Me();
  }
  Self& SetEase(Ease ease) {
    DoSetEase(ease);
    return Me();
  }
  // By name, as authored data gives it; an unknown name logs and keeps the
  // current ease.
  Self& SetEase(std::string_view name) {
    DoSetEase(name);
    return Me();
  }
  // Any curve over [0, 1] (an authored animation curve).
  Self& SetEaseCurve(TweenFunction<float(float)> curve) {
    DoSetEaseCurve(std::move(curve));
    return Me();
  }
  // loops: 1 plays once, -1 (any negative) loops for ever, 0 counts as 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    DoSetLoops(loops, type);
    return Me();
  }
  // Unscaled tweens run on real time and keep going at time scale 0.
  Self& SetUnscaled(bool unscaled = true) {
    DoSetUnscaled(unscaled);
    return Me();
  }
  Self& SetTarget(TargetKey target) {
    DoSetTarget(target);
    return Me();
  }
  Self& SetId(int id) {
    DoSetId(id);
    return Me();
  }
  Self& SetId(std::string_view id) {
    DoSetId(id);
    return Me();
  }
  // Ends the tween silently (no completion) once the object is destroyed.
  Self& SetLink(const SceneObject& o) {
    DoSetLink(o.LifeTokenPtr());
    return Me();
  }
  Self& SetLink(const Component& c) {
    DoSetLink(c.LifeTokenPtr());
    return Me();
  }
  template <typename T>
  Self& SetLink(const Ref<T>& ref) {
    DoSetLink(ref.Token());
    return Me();
  }
  // Turns the tween around: it runs from the given value to the current one
  // (from the current value plus the given one when relative). The start
  // value is written at once. Only before the tween has started.
  Self& From(bool relative = false) {
    DoFrom(relative);
    return Me();
  }
  // The end value is an offset from the start value (read when the tween
  // starts). Rotations compose: end = start * offset.
  Self& SetRelative(bool relative = true) {
    DoSetRelative(relative);
    return Me();
  }
  // Once, when the delay is over and the start value has been read.
  Self& OnStart(TweenFunction<void()> fn) {
    DoOnStart(std::move(fn));
    return Me();
  }
  // After every update that wrote a value.
  Self& OnUpdate(TweenFunction<void()> fn) {
    DoOnUpdate(std::move(fn));
    return Me();
  }
  // In an update that finished one or more loops (the last one included).
  Self& OnLoop(TweenFunction<void()> fn) {
    DoOnLoop(std::move(fn));
    return Me();
  }
  // When the tween completes, after its end value has been written. The
  // tween is already inactive here, so the callback may start new tweens
  // on the same target and kill any tween.
  Self& OnComplete(TweenFunction<void()> fn) {
    DoOnComplete(std::move(fn));
    return Me();
  }

 protected:
  TweenOptions() = default;
  TweenOptions(Tweens* owner, std::uint32_t index, std::uint32_t generation) : TweenHandle(owner, index, generation) {}

 private:
  Self& Me() { return static_cast<Self&>(*this); }
};

class Tween final : public TweenOptions<Tween> {
 public:
  Tween() = default;

 private:
  friend class Tweens;
  friend class Sequence;
  Tween(Tweens* owner, std::uint32_t index, std::uint32_t generation) : TweenOptions<Tween>(owner, index, generation) {}
};

// A timeline of tweens, intervals and callbacks. Items are added before the
// sequence starts (it starts on the first update after its creation); the
// tweens inside belong to it: their own time scale and pause flags do not
// count, endless loops inside count as one loop, and they are not reached
// by kill-by-target or kill-by-id (the sequence is: its target is its own or
// else the first target among its items).
class Sequence final : public TweenOptions<Sequence> {
 public:
  Sequence() = default;

  // At the end of the timeline.
  Sequence& Append(const TweenHandle& tween);
  // At the start of the item added last.
  Sequence& Join(const TweenHandle& tween);
  // At a time on the timeline.
  Sequence& Insert(float time, const TweenHandle& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(TweenFunction<void()> fn);
  Sequence& InsertCallback(float time, TweenFunction<void()> fn);

  Tween AsTween() const { return Tween(owner_, index_, generation_); }
  operator Tween() const { return AsTween(); }  // NOLINT(google-explicit-constructor)

 private:
  friend class Tweens;
  Sequence(Tweens* owner, std::uint32_t index, std::uint32_t generation)
      : TweenOptions<Sequence>(owner, index, generation) {}
};

}  // namespace engine
