#pragma once
// The tween system: value, transform, colour and fill tweens, punches and
// shakes, delayed calls and sequences, advanced once per frame by the world
// after routines (frame phase 3).
//
// Timing rules the game relies on:
//  - A tween created before the tween update of a frame (in a component's
//    per-frame hook or a routine) advances in that same frame; one created
//    during the tween update (in a callback) or later in the frame starts
//    advancing in the next frame.
//  - A tween whose delay and duration are both 0 completes in the first
//    tween update after its creation, whatever the time scale: its end value
//    is written and its completion runs. Completions of zero-length tweens
//    therefore always run, one update later and never inside the call that
//    made them (so callbacks can still be attached to the handle).
//  - Scaled tweens advance by the scaled frame time and stand still at time
//    scale 0; unscaled ones advance by real time.
//  - The final value is written exactly (not an eased approximation).
//  - Tweens are not tied to an object's active state and survive scene
//    loads; the game kills them explicitly. Transform tweens hold a Ref to
//    their object and end silently (no completion) once it is destroyed;
//    SetLink does the same for any other tween.
//  - Kill-by-target and kill-by-id act on the tweens that match when the
//    call is made; tweens started by completions during the call survive.
//
// Steady state costs no heap allocation per frame: storage for the capacity
// is made up front (SetCapacity), and a callback allocates only when it is
// attached.
//
// Tweens of other modules' properties (a material's named colour, a canvas
// group's alpha, an image's fill, a rectangle's anchored position) are thin
// helpers in those modules over To / Color / Alpha / Fill, with
// SetTarget(&thing) so kill-by-target finds them and SetLink(thing) when the
// thing can be destroyed while the tween runs.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

enum class Axis : unsigned char { X, Y, Z };

// The object a transform tween moves, given as the object, its transform or
// any of its components.
class TransformTarget {
 public:
  TransformTarget(SceneObject& o) : object_(&o) {}         // NOLINT(google-explicit-constructor)
  TransformTarget(Transform& t) : object_(&t.Object()) {}  // NOLINT(google-explicit-constructor)
  TransformTarget(Component& c) : object_(&c.Object()) {}  // NOLINT(google-explicit-constructor)
  SceneObject& Object() const { return *object_; }

 private:
  SceneObject* object_;
};

class Tweens final : public System {
 public:
  static constexpr std::size_t kDefaultCapacity = 512;

  explicit Tweens(World& world);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The world's tween system, added on first use.
  static Tweens& Of(World& world);
  // Of(World::Current()).
  static Tweens& Current();

  // Makes room for this many live tweens (tweens inside sequences count)
  // without growing storage later. More still works: storage then grows
  // when a tween is created, never during an update.
  void SetCapacity(std::size_t tweens);
  std::size_t Capacity() const;
  // Top-level tweens and sequences that are active (waiting, running or
  // paused); tweens inside sequences are not counted.
  std::size_t ActiveCount() const;

  // The ease of new tweens that name none (OutQuad unless changed).
  // Delayed calls, sequences, punches and shakes run linear.
  void SetDefaultEase(Ease ease) { default_ease_ = ease; }
  Ease DefaultEase() const { return default_ease_; }

  // ---- Values through a getter and a setter. The getter is read once, when
  // the tween starts (after its delay), unless From was used.
  Tween To(TweenFunction<float()> get, TweenFunction<void(float)> set, float end, float duration);
  Tween To(TweenFunction<glm::vec2()> get, TweenFunction<void(const glm::vec2&)> set, const glm::vec2& end,
           float duration);
  Tween To(TweenFunction<glm::vec3()> get, TweenFunction<void(const glm::vec3&)> set, const glm::vec3& end,
           float duration);
  // Colours (r, g, b, a) and any other four-component value.
  Tween To(TweenFunction<glm::vec4()> get, TweenFunction<void(const glm::vec4&)> set, const glm::vec4& end,
           float duration);
  // Rotations, along the shorter arc.
  Tween To(TweenFunction<glm::quat()> get, TweenFunction<void(const glm::quat&)> set, const glm::quat& end,
           float duration);
  // Rounded to the nearest whole number on every write.
  Tween ToInt(TweenFunction<int()> get, TweenFunction<void(int)> set, int end, float duration);
  // A colour tween; same as To with a vec4.
  Tween Color(TweenFunction<glm::vec4()> get, TweenFunction<void(const glm::vec4&)> set, const glm::vec4& end,
              float duration);
  // Tweens only the alpha of a colour: red, green and blue are read again on
  // every write, so a colour tween running beside it is not undone.
  Tween Alpha(TweenFunction<glm::vec4()> get, TweenFunction<void(const glm::vec4&)> set, float end, float duration);
  // A fill amount: writes are clamped to [0, 1] (overshooting eases land on
  // the bounds).
  Tween Fill(TweenFunction<float()> get, TweenFunction<void(float)> set, float end, float duration);

  // ---- Plain values from a start to an end, handed to a callback.
  Tween Value(float from, float to, float duration, TweenFunction<void(float)> on_value);
  Tween Value(const glm::vec2& from, const glm::vec2& to, float duration,
              TweenFunction<void(const glm::vec2&)> on_value);
  Tween Value(const glm::vec3& from, const glm::vec3& to, float duration,
              TweenFunction<void(const glm::vec3&)> on_value);
  Tween Value(const glm::vec4& from, const glm::vec4& to, float duration,
              TweenFunction<void(const glm::vec4&)> on_value);

  // ---- Transforms. Target key: the object. Rotations in degrees.
  Tween Move(TransformTarget target, const glm::vec3& end, float duration);
  Tween MoveAxis(TransformTarget target, Axis axis, float end, float duration);
  Tween LocalMove(TransformTarget target, const glm::vec3& end, float duration);
  Tween LocalMoveAxis(TransformTarget target, Axis axis, float end, float duration);
  Tween LocalMoveX(TransformTarget t, float end, float duration) { return LocalMoveAxis(t, Axis::X, end, duration); }
  Tween LocalMoveY(TransformTarget t, float end, float duration) { return LocalMoveAxis(t, Axis::Y, end, duration); }
  Tween LocalMoveZ(TransformTarget t, float end, float duration) { return LocalMoveAxis(t, Axis::Z, end, duration); }
  // Local scale.
  Tween Scale(TransformTarget target, const glm::vec3& end, float duration);
  Tween Scale(TransformTarget target, float end, float duration) { return Scale(target, glm::vec3(end), duration); }
  Tween ScaleAxis(TransformTarget target, Axis axis, float end, float duration);
  // World / local rotation to Euler angles or a quaternion, along the
  // shorter arc.
  Tween Rotate(TransformTarget target, const glm::vec3& euler_degrees, float duration);
  Tween Rotate(TransformTarget target, const glm::quat& end, float duration);
  Tween LocalRotate(TransformTarget target, const glm::vec3& euler_degrees, float duration);
  Tween LocalRotate(TransformTarget target, const glm::quat& end, float duration);
  // Local Euler angles tweened one by one, so a turn of more than 180
  // degrees (a full spin to 360) is kept.
  Tween LocalRotateEuler(TransformTarget target, const glm::vec3& euler_degrees, float duration);
  // A turn by an angle about an axis: a world axis, or one of the object's
  // own axes as they point when the tween starts ({1,0,0} is its right).
  Tween RotateBy(TransformTarget target, const glm::vec3& world_axis, float degrees, float duration);
  Tween LocalRotateBy(TransformTarget target, const glm::vec3& own_axis, float degrees, float duration);

  // ---- Punches swing the local value out by the punch and back, `vibrato`
  // swings over the duration, dying away; elasticity in [0, 1] scales the
  // swings past the start (0: never goes below it). Shakes jitter it by up
  // to `strength` per axis through `vibrato` random points, fading when
  // asked. Both end exactly on the value they started from.
  Tween PunchPosition(TransformTarget target, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
  Tween PunchScale(TransformTarget target, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
  Tween PunchRotation(TransformTarget target, const glm::vec3& punch_degrees, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
  Tween ShakePosition(TransformTarget target, const glm::vec3& strength, float duration, int vibrato = 10,
                      bool fade = true);
  Tween ShakeScale(TransformTarget target, const glm::vec3& strength, float duration, int vibrato = 10,
                   bool fade = true);
  Tween ShakeRotation(TransformTarget target, const glm::vec3& strength_degrees, float duration, int vibrato = 10,
                      bool fade = true);

  // ---- Delayed calls: a tween of `seconds` whose completion is fn.
  Tween DelayedCall(float seconds, TweenFunction<void()> fn, bool unscaled = false);

  // ---- Sequences.
  Sequence CreateSequence();

  // ---- Killing. Each returns how many tweens matched. With complete, every
  // match jumps to its end and runs its completion.
  int KillAll(bool complete = false);
  int KillTarget(TargetKey target, bool complete = false);
  int KillId(int id, bool complete = false);
  int KillId(std::string_view id, bool complete = false);
  // Active tweens on the target (paused ones included).
  int CountOf(TargetKey target) const;
  bool IsTweening(TargetKey target) const { return CountOf(target) > 0; }

  // ---- Frame.
  void OnUpdate() override;
  // One update with the given scaled and unscaled frame times.
  void Advance(float scaled_dt, float unscaled_dt);

 private:
  friend class TweenHandle;
  friend class Sequence;
  struct Record;
  enum class Status { Running, Finished, Gone };

  Record& At(std::uint32_t index) const;
  Record* Find(const TweenHandle& h) const;
  Record* FindTopLevel(const TweenHandle& h, const char* what) const;
  std::uint32_t Allocate();
  void Grow();
  Tween HandleOf(std::uint32_t index) const;
  // Getters and setters as a record keeps them: room for an adapter around
  // one of the callables given to To (which converts the value type).
  static constexpr std::size_t kAccessorBytes = sizeof(TweenFunction<void()>) + sizeof(void*);
  using Getter = SmallFunction<glm::vec4(), kAccessorBytes>;
  using Setter = SmallFunction<void(const glm::vec4&), kAccessorBytes>;
  Tween MakeCustom(Getter get, Setter set, const glm::vec4& end, float duration, int shape, bool alpha_only = false);
  Tween MakeTransform(SceneObject& object, int prop, int shape, const glm::vec4& end, float duration);
  void InitWobble(std::uint32_t index, const glm::vec3& amount, int vibrato);

  bool Alive(std::uint32_t index, std::uint32_t generation) const;
  void Retire(std::uint32_t index);
  void Free(std::uint32_t index);
  void Compact();
  bool RunCallback(std::uint32_t index, TweenFunction<void()> Record::*which);
  void Capture(Record& r);
  void Write(Record& r, const glm::vec4& v);
  glm::vec4 Read(const Record& r) const;
  void ApplyAt(Record& r, long long loop, float u);
  void ApplyFinal(Record& r);
  double SpanOf(const Record& r) const;
  Status Seek(std::uint32_t index, double t, bool fire);
  void DriveSequence(std::uint32_t index, long long to_loop, double to_pos, bool fire);
  bool SequenceForward(std::uint32_t index, double pos, bool fire);
  void SequenceBackward(std::uint32_t index, double from_pos, double to_pos);
  void SequenceRewind(std::uint32_t index);
  void AddToSequence(const Sequence& seq, const TweenHandle& item, int where, float time);
  void AddCallbackToSequence(const Sequence& seq, TweenFunction<void()> fn, float time, bool at_end);
  void FinishTopLevel(std::uint32_t index);
  void CompleteNow(std::uint32_t index);
  template <typename Pred>
  int KillWhere(Pred pred, bool complete);

  World& world_;
  std::vector<std::unique_ptr<Record[]>> blocks_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;  // creation order; dead and nested entries leave at compaction
  std::vector<std::uint32_t> pending_free_;
  std::uint32_t kill_epoch_ = 0;
  std::uint64_t next_serial_ = 1;
  Ease default_ease_ = Ease::OutQuad;
  int updating_ = 0;
  bool needs_compaction_ = false;
};
}  // namespace engine
