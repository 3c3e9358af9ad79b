// The tween system and the handle calls (which need its records).
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine {
namespace {

// Runs timed animations of values and transforms: a record in pooled storage says what to read,
// what to write and how to get there. Factories fill a record and hand back a handle, whose index
// and generation are checked on each use. Advance moves the top-level records on by one frame
// through Seek, which captures the start, writes the value and runs callbacks; a sequence's Seek
// in turn seeks its items. Ended records are first only marked by Retire. Compact frees their
// slots once no update is running, so callbacks may kill or start tweens at any point.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Storage comes in blocks of 1 << 8 = 256 records, so an index splits into a block number and a
// slot with a shift and a mask.
constexpr std::uint32_t kBlockShift = 8;
constexpr std::uint32_t kBlockSize = 1u << kBlockShift;
// A sequence crosses at most this many of its own loops in one update; a
// near-zero-length endless sequence must not stall the frame.
constexpr int kMaxSequenceLoopsPerUpdate = 1000;

// Value tweens write something, Call records exist for their completion callback, and Sequence
// records drive other records along a timeline.
enum class Kind : unsigned char { Value, Call, Sequence };

// Where a value tween reads and writes.
enum Prop : int {
  kCustom,
  kPosition,
  kPositionAxis,
  kLocalPosition,
  kLocalPositionAxis,
  kLocalScale,
  kLocalScaleAxis,
  kRotation,
  kLocalRotation,
  kLocalEuler,
};

// How a value tween gets from its start to its end.
enum Shape : int {
  kLerp,       // start + (end - start) * eased
  kSlerp,      // quaternions along the shorter arc
  kPunch,      // swings around the start
  kShake,      // random jitter around the start
  kAxisAngle,  // start turned by end.x degrees about param
};

// Punches and shakes ask this to decide whether their offset is multiplied on as a turn or added
// as a vector.
bool IsRotationProp(int prop) { return prop == kRotation || prop == kLocalRotation; }

// Packs x, y, z, w in that order so rotations fit the same vec4 storage as other values; ToQuat
// must undo exactly this, as the quaternion constructor it uses takes w first.
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// Stored rotations are unit quaternions already (read from transforms or
// normalised when given), and the transform normalises what it is set to.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// NaN and negative times become 0 with a warning, so a bad duration makes a tween that finishes on
// its first step instead of one whose progress cannot be computed.
float SanitizeSeconds(float seconds, const char* what) {
  if (std::isnan(seconds) || seconds < 0.0f) {
    Log::WarningF("Tween {} of {} seconds is not valid; using 0", what, seconds);
    return 0.0f;
  }
  return seconds;
}

// Swings out to the punch, back past the start (scaled by elasticity) and
// so on, `swings` half waves in all; full size until the first peak, then
// dying away linearly to rest at t = 1.
float PunchCurve(float t, int swings, float elasticity) {
  // With 10 swings the first peak is at t = 0.05. At t = 0.15 the sine is -1, so the result is
  // -elasticity times a decay of 0.85 / 0.95, about -0.89 at full elasticity.
  const int n = std::max(1, swings);
  const float first_peak = 0.5f / static_cast<float>(n);
  const float decay = t <= first_peak ? 1.0f : (1.0f - t) / (1.0f - first_peak);
  float s = std::sin(std::numbers::pi_v<float> * static_cast<float>(n) * t);
  if (s < 0.0f) s *= elasticity;
  return s * std::max(0.0f, decay);
}

// Mixes seed and counter into a number without keeping any generator state, so the same pair gives
// the same result whenever it is asked for. The top 24 bits are used because a float holds 24-bit
// integers exactly.
float HashUnit(std::uint64_t seed, std::uint64_t n) {
  std::uint64_t z = seed + n * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24) * 2.0f - 1.0f;  // [-1, 1)
}

// `points` random points between a rest at each end, joined by straight
// lines; scaled per axis by the strength.
glm::vec3 ShakeOffset(float t, std::uint64_t seed, int points, const glm::vec3& strength, bool fade) {
  // With 10 points there are 11 straight segments. At t = 0.5, x is 5.5, so the result lies
  // halfway between points 5 and 6. At t = 1, k is held at 10 and f becomes 1, which lands on the
  // closing rest.
  const int n = std::max(1, points);
  const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n + 1);
  const int k = std::min(static_cast<int>(x), n);
  const float f = x - static_cast<float>(k);
  auto point = [&](int j) {
    if (j <= 0 || j > n) return glm::vec3(0.0f);
    // Three consecutive hash counters per point, one for each axis, so no two points or axes share
    // a number.
    const auto base = static_cast<std::uint64_t>(j) * 3u;
    return glm::vec3(HashUnit(seed, base), HashUnit(seed, base + 1), HashUnit(seed, base + 2));
  };
  glm::vec3 o = glm::mix(point(k), point(k + 1), f) * strength;
  if (fade) o *= 1.0f - t;
  return o;
}

}  // namespace

// One entry of a sequence's timeline: the second at which the item begins, measured in a single
// loop of the sequence, and the item's record index.
struct SequenceItem {
  double start;
  std::uint32_t index;
};

// Fields read every frame come first, so an update touches few cache lines.
struct Tweens::Record {
  // Raised by Retire, which makes every handle to the ended tween stale at once. Zero is kept for
  // handles that refer to nothing, so counting starts at 1.
  std::uint32_t generation = 1;
  // in_use means the slot has not been freed yet, while alive means the tween still counts.
  // Between Retire and Compact a record is in use but not alive.
  bool in_use = false;
  bool alive = false;
  bool paused = false;
  bool unscaled = false;
  bool captured = false;     // start value read (or given)
  bool start_fired = false;  // delay over, OnStart run
  bool relative = false;
  bool done = false;  // inside a sequence: finished in the current loop
  Kind kind = Kind::Value;
  Axis axis = Axis::X;
  Ease ease = Ease::Linear;
  LoopType loop_type = LoopType::Restart;
  int prop = kCustom;
  int shape = kLerp;
  int loops = 1;  // -1: for ever
  // Waited out once, before the first loop, and not repeated between loops.
  float delay = 0.0f;
  float duration = 0.0f;
  // Index of the owning sequence, or kNone for a top-level tween. A record with a parent is
  // skipped by Advance and moved by its sequence instead.
  std::uint32_t parent = kNone;
  long long completed_loops = 0;
  // Seconds since the tween began, delay included. For a sequence item it counts from the item's
  // own start on the timeline.
  double elapsed = 0.0;
  // All value types share one vec4: a scalar sits in x, vectors fill the leading components and a
  // rotation uses all four.
  glm::vec4 start{0.0f};
  // The target value. For relative tweens it holds the offset until Capture turns it into an
  // absolute value, and for axis turns x holds the degrees.
  glm::vec4 end{0.0f};
  Ref<SceneObject> object;          // transform tweens
  std::shared_ptr<LifeToken> link;  // SetLink
  Setter setter;
  TweenFunction<float(float)> curve;
  TweenFunction<void()> on_update;
  TweenFunction<void()> on_loop;
  // Punches, shakes and turns.
  glm::vec4 param{0.0f};
  std::uint64_t seed = 0;
  int vibrato = 10;
  float elasticity = 1.0f;
  bool fade = true;
  // Alpha tweens: the getter and setter take the whole colour, the value is
  // its alpha alone.
  bool alpha_only = false;
  // Sequences: items sorted by start (stable), one loop's length, the start
  // of the item added last, and where the timeline was last driven to.
  std::vector<SequenceItem> items;
  double seq_length = 0.0;
  double last_start = 0.0;
  long long seq_loop = 0;
  double seq_pos = 0.0;
  // Rarely read.
  bool has_int_id = false;
  int int_id = 0;
  // Mark of the kill pass that selected this tween; 0 means not selected.
  std::uint32_t kill_epoch = 0;
  std::uint64_t serial = 0;
  // Compared as a key when killing or counting by target, and not dereferenced here.
  const void* target = nullptr;
  std::string text_id;
  Getter getter;
  TweenFunction<void()> on_start;
  TweenFunction<void()> on_complete;

  // A transform tween whose object is gone, or a linked tween whose link is.
  bool Orphaned() const { return (link && !link->alive) || (prop != kCustom && !object); }
  // A custom curve takes precedence over the named ease, so setting a named ease has to clear the
  // curve.
  float Eased(float u) const { return curve ? curve(u) : EaseValue(ease, u); }
  // Loops count from 0, so a yoyo runs loops 0, 2, 4 forward and 1, 3, 5 backward.
  bool Backward(long long loop) const { return loop_type == LoopType::Yoyo && (loop & 1) != 0; }
};

// ------------------------------------------------------------------ system

Tweens::Tweens(World& world) : world_(world) { SetCapacity(kDefaultCapacity); }

// Defined here because the storage holds unique pointers to Record arrays, and destroying them
// needs the complete Record type.
Tweens::~Tweens() = default;

// Finds the world's tween system or adds one on first use, so callers need not register it
// themselves.
Tweens& Tweens::Of(World& world) {
  if (Tweens* t = world.GetSystem<Tweens>()) return *t;
  return world.AddSystem(std::make_unique<Tweens>(world));
}

Tweens& Tweens::Current() { return Of(World::Current()); }

// Grows in whole blocks and does not shrink: from empty, a request for 300 gives 512 records. The
// index lists are reserved to match, so starting and ending tweens within this capacity does not
// reallocate them.
void Tweens::SetCapacity(std::size_t tweens) {
  while (blocks_.size() * kBlockSize < tweens) Grow();
  active_.reserve(std::max(active_.capacity(), blocks_.size() * kBlockSize));
  free_.reserve(blocks_.size() * kBlockSize);
  pending_free_.reserve(blocks_.size() * kBlockSize);
}

std::size_t Tweens::Capacity() const { return blocks_.size() * kBlockSize; }

// Counts tweens a caller would recognise as running: records that have ended but still wait for
// Compact are left out, and a sequence counts as one whatever it contains.
std::size_t Tweens::ActiveCount() const {
  std::size_t n = 0;
  for (std::uint32_t i : active_) {
    const Record& r = At(i);
    if (r.alive && r.parent == kNone) ++n;
  }
  return n;
}

Tweens::Record& Tweens::At(std::uint32_t index) const {
  // Index 300, for example, is block 300 >> 8 = 1, slot 300 & 255 = 44.
  return blocks_[index >> kBlockShift][index & (kBlockSize - 1)];
}

// Adding a block leaves existing records where they are, because only the list of block pointers
// may move. Code that holds a Record reference across an Allocate or a callback depends on this.
void Tweens::Grow() {
  const auto first = static_cast<std::uint32_t>(blocks_.size() * kBlockSize);
  blocks_.push_back(std::make_unique<Record[]>(kBlockSize));
  // Room for a short sequence's items in every record, so a sequence made
  // in play does not grow its list (a cleared list keeps its room).
  constexpr std::size_t kSequenceItems = 4;
  for (std::uint32_t i = 0; i < kBlockSize; ++i) blocks_.back()[i].items.reserve(kSequenceItems);
  free_.reserve(blocks_.size() * kBlockSize);
  // Lowest index on top, so slots are reused in order.
  for (std::uint32_t i = kBlockSize; i-- > 0;) free_.push_back(first + i);
}

// Takes a free slot, growing storage if there is none, and puts the record on the active list. A
// new tween has no parent and starts unpaused, so it runs from the next Advance unless it is added
// to a sequence first.
std::uint32_t Tweens::Allocate() {
  if (free_.empty()) {
    Grow();
    Log::InfoF("Tweens: storage grown to {} tweens (raise SetCapacity to avoid this)", Capacity());
    active_.reserve(Capacity());
    pending_free_.reserve(Capacity());
  }
  const std::uint32_t index = free_.back();
  free_.pop_back();
  Record& r = At(index);
  // Fields that Free leaves behind.
  r.in_use = true;
  r.alive = true;
  r.paused = r.unscaled = r.captured = r.start_fired = r.relative = r.done = r.has_int_id = r.alpha_only = false;
  r.fade = true;
  r.kind = Kind::Value;
  r.prop = kCustom;
  r.shape = kLerp;
  r.axis = Axis::X;
  r.ease = default_ease_;
  r.loop_type = LoopType::Restart;
  r.loops = 1;
  r.completed_loops = 0;
  r.vibrato = 10;
  r.elasticity = 1.0f;
  r.delay = r.duration = 0.0f;
  r.elapsed = 0.0;
  r.start = r.end = r.param = glm::vec4(0.0f);
  r.seed = 0;
  // The serial is what a handle reports as its id. Unlike the index it is not reused with the
  // slot.
  r.serial = next_serial_++;
  r.parent = kNone;
  r.kill_epoch = 0;
  r.target = nullptr;
  r.int_id = 0;
  r.seq_length = r.last_start = r.seq_pos = 0.0;
  r.seq_loop = 0;
  active_.push_back(index);
  return index;
}

// Both tests are needed after a callback: the tween may have ended, and the generation tells it
// apart from a later tween in the same slot.
bool Tweens::Alive(std::uint32_t index, std::uint32_t generation) const {
  const Record& r = At(index);
  return r.alive && r.generation == generation;
}

// Ends a tween, and a sequence's items with it, without releasing anything: closures and slots
// stay until Compact. Repeated calls do nothing, which also keeps the generation from rising
// twice.
void Tweens::Retire(std::uint32_t index) {
  Record& r = At(index);
  if (!r.alive) return;
  r.alive = false;
  needs_compaction_ = true;
  // On wrap-around the generation skips 0, since Find rejects that value as an empty handle.
  if (++r.generation == 0) r.generation = 1;
  for (const SequenceItem& it : r.items) Retire(it.index);
}

// Slots of dead tweens go back only here, outside every update and callback,
// so a callback that is running never loses its record.
void Tweens::Free(std::uint32_t index) {
  Record& r = At(index);
  if (!r.in_use) return;
  // Cleared first so that a second visit returns early. The closures go last because destroying
  // one runs the destructors of whatever it captured, which may call back into the tween system.
  r.in_use = false;
  r.alive = false;
  for (const SequenceItem& it : r.items) Free(it.index);
  r.items.clear();
  r.text_id.clear();
  r.link.reset();
  r.object.Reset();
  r.getter = nullptr;
  r.setter = nullptr;
  r.curve = nullptr;
  r.on_start = nullptr;
  r.on_update = nullptr;
  r.on_loop = nullptr;
  r.on_complete = nullptr;
  // Parked instead of put straight on the free list, so a tween started by a closure's destructor
  // during Compact cannot take a slot that is still being cleared.
  pending_free_.push_back(index);
}

// Removes ended tweens and sequence items from the active list in place while keeping the order of
// the rest. Advance calls it once the outermost update has ended.
void Tweens::Compact() {
  needs_compaction_ = false;
  // Indices are read afresh each step: a closure released by Free may start
  // a tween, which appends to active_.
  std::size_t w = 0;
  for (std::size_t rd = 0; rd < active_.size(); ++rd) {
    const std::uint32_t index = active_[rd];
    Record& r = At(index);
    if (!r.in_use) continue;
    if (!r.alive) {
      // An ended item of a sequence is not freed here: the sequence still lists its index and
      // frees it together with itself. Freeing it earlier would let a new tween appear under that
      // index.
      if (r.parent == kNone) Free(index);
      continue;
    }
    if (r.parent != kNone) continue;  // its sequence drives it
    active_[w++] = index;
  }
  active_.resize(w);
  for (std::uint32_t i : pending_free_) free_.push_back(i);
  pending_free_.clear();
}

// Turns a handle into its record, or null if it belongs to another system, was never set, or its
// tween has ended. The index check must come before At, which does no range checking.
Tweens::Record* Tweens::Find(const TweenHandle& h) const {
  if (h.owner_ != this || h.generation_ == 0 || h.index_ >= Capacity()) return nullptr;
  Record& r = At(h.index_);
  return r.alive && r.generation == h.generation_ ? &r : nullptr;
}

// Used by the calls that would break a sequence's control over its items, such as pausing. An item
// yields a warning and null, so callers treat it like an ended tween.
Tweens::Record* Tweens::FindTopLevel(const TweenHandle& h, const char* what) const {
  Record* r = Find(h);
  if (r && r->parent != kNone) {
    Log::WarningF("Tween {}: the tween belongs to a sequence; {} the sequence instead", what, what);
    return nullptr;
  }
  return r;
}

Tween Tweens::HandleOf(std::uint32_t index) const {
  return Tween(const_cast<Tweens*>(this), index, At(index).generation);
}

// Runs one of the record's callbacks, if set, and reports whether the tween survived it. On false
// the caller must stop working on the tween. The record itself remains readable, because slots are
// not freed during an update.
bool Tweens::RunCallback(std::uint32_t index, TweenFunction<void()> Record::*which) {
  Record& r = At(index);
  const std::uint32_t generation = r.generation;
  if (const auto& fn = r.*which) fn();
  return Alive(index, generation);
}

// ------------------------------------------------------------------ values

glm::vec4 Tweens::Read(const Record& r) const {
  if (r.prop == kCustom) {
    if (!r.getter) return r.start;
    // Alpha tweens move the alpha into x, so the rest of the code treats them as scalars; Write
    // puts it back into the colour.
    return r.alpha_only ? glm::vec4(r.getter().a, 0.0f, 0.0f, 0.0f) : r.getter();
  }
  const SceneObject* o = r.object.Get();
  if (!o) return r.start;
  const Transform& t = o->GetTransform();
  const int a = static_cast<int>(r.axis);
  switch (r.prop) {
    case kPosition: return glm::vec4(t.Position(), 0.0f);
    case kPositionAxis: return glm::vec4(t.Position()[a], 0.0f, 0.0f, 0.0f);
    case kLocalPosition: return glm::vec4(t.LocalPosition(), 0.0f);
    case kLocalPositionAxis: return glm::vec4(t.LocalPosition()[a], 0.0f, 0.0f, 0.0f);
    case kLocalScale: return glm::vec4(t.LocalScale(), 0.0f);
    case kLocalScaleAxis: return glm::vec4(t.LocalScale()[a], 0.0f, 0.0f, 0.0f);
    case kRotation: return FromQuat(t.Rotation());
    case kLocalRotation: return FromQuat(t.LocalRotation());
    case kLocalEuler: return glm::vec4(t.LocalEulerAngles(), 0.0f);
    default: return glm::vec4(0.0f);
  }
}

// Counterpart of Read: unpacks the vec4 and sends it to the setter or the transform.
void Tweens::Write(Record& r, const glm::vec4& v) {
  if (r.prop == kCustom) {
    if (r.alpha_only && r.setter && r.getter) {
      // Red, green and blue read again: a colour tween beside this one is
      // not undone.
      glm::vec4 c = r.getter();
      c.a = v.x;
      r.setter(c);
    } else if (r.setter) {
      r.setter(v);
    }
    return;
  }
  SceneObject* o = r.object.Get();
  if (!o) return;  // never touch a destroyed object
  Transform& t = o->GetTransform();
  const int a = static_cast<int>(r.axis);
  switch (r.prop) {
    case kPosition: t.SetPosition(glm::vec3(v)); break;
    case kPositionAxis: {
      // Axis tweens read the whole vector, change one component and set it back, so tweens on
      // different axes of one object can run side by side.
      glm::vec3 p = t.Position();
      p[a] = v.x;
      t.SetPosition(p);
      break;
    }
    case kLocalPosition: t.SetLocalPosition(glm::vec3(v)); break;
    case kLocalPositionAxis: {
      glm::vec3 p = t.LocalPosition();
      p[a] = v.x;
      t.SetLocalPosition(p);
      break;
    }
    case kLocalScale: t.SetLocalScale(glm::vec3(v)); break;
    case kLocalScaleAxis: {
      glm::vec3 s = t.LocalScale();
      s[a] = v.x;
      t.SetLocalScale(s);
      break;
    }
    case kRotation: t.SetRotation(ToQuat(v)); break;
    case kLocalRotation: t.SetLocalRotation(ToQuat(v)); break;
    case kLocalEuler: t.SetLocalEulerAngles(glm::vec3(v)); break;
    default: break;
  }
}

// Reads the start value the first time the tween actually runs, not when it is created, so it
// continues from wherever the value is after the delay. Later calls return at once, which means
// loops and restarts reuse the same start.
void Tweens::Capture(Record& r) {
  if (r.captured) return;
  r.captured = true;
  if (r.kind != Kind::Value) return;
  if (r.prop == kCustom && !r.getter) {  // a plain value: the start was given
    // Relative ends are offsets until now: start 3 with end 5 becomes an end of 8. This must
    // happen once, which the captured flag ensures.
    if (r.relative) r.end = r.start + r.end;
    return;
  }
  r.start = Read(r);
  if (!r.relative) return;
  if (r.shape == kLerp) r.end = r.start + r.end;
  // The offset rotation is multiplied on the right, so it is applied in the start's own frame.
  if (r.shape == kSlerp) r.end = FromQuat(glm::normalize(ToQuat(r.start) * ToQuat(r.end)));
}

namespace {

// Start and end of loop k of an incremental quaternion tween: the turn from
// start to end, taken k times.
glm::quat TurnedBy(const glm::quat& start, const glm::quat& delta, double times) {
  const float angle = glm::angle(delta);
  // A near-zero turn has no usable axis, so the start is returned instead of dividing by almost
  // nothing.
  if (angle < 1e-6f) return start;
  return glm::normalize(start * glm::angleAxis(angle * static_cast<float>(times), glm::axis(delta)));
}

}  // namespace

// Writes the value `eased` of the way through loop `loop` (u is the raw
// progress in the loop, used by the punch and shake shapes).
void Tweens::ApplyAt(Record& r, long long loop, float u) {
  if (r.kind != Kind::Value) return;
  // A backward loop mirrors the progress before easing, so it retraces the forward loop exactly:
  // 0.25 into the way back eases like 0.75 forward.
  if (r.Backward(loop)) u = 1.0f - u;
  const float e = r.Eased(u);
  // Number of whole changes already made by earlier loops; 0 unless the loop type is incremental.
  const double inc = r.loop_type == LoopType::Incremental ? static_cast<double>(loop) : 0.0;
  switch (r.shape) {
    case kLerp: {
      const glm::vec4 change = r.end - r.start;
      // From 0 to 10 with incremental loops, halfway through loop 2 with linear ease gives 0 + 10
      // * 2 + 10 * 0.5 = 25.
      Write(r, r.start + change * static_cast<float>(inc) + change * e);
      break;
    }
    case kSlerp: {
      glm::quat a = ToQuat(r.start);
      glm::quat b = ToQuat(r.end);
      if (inc > 0.0) {
        // The turn from start to end in the start's own frame. Moving both ends along by it makes
        // each loop begin where the one before it stopped.
        const glm::quat delta = glm::inverse(a) * b;
        a = TurnedBy(a, delta, inc);
        b = glm::normalize(a * delta);
      }
      Write(r, FromQuat(glm::slerp(a, b, e)));
      break;
    }
    case kPunch:
    case kShake: {
      // Both shapes get the eased progress, which is why InitWobble resets the ease to linear:
      // another default ease would bend the timing of the swings.
      const glm::vec3 offset = r.shape == kPunch ? glm::vec3(r.param) * PunchCurve(e, r.vibrato, r.elasticity)
                                                 : ShakeOffset(e, r.seed, r.vibrato, glm::vec3(r.param), r.fade);
      if (IsRotationProp(r.prop)) {
        // The offset is in degrees per axis and is multiplied on the right, so the wobble happens
        // about the object's own axes at its start rotation.
        Write(r, FromQuat(ToQuat(r.start) * glm::quat(glm::radians(offset))));
      } else {
        Write(r, r.start + glm::vec4(offset, 0.0f));
      }
      break;
    }
    case kAxisAngle: {
      const float degrees = r.end.x * (static_cast<float>(inc) + e);
      const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(r.param));
      const glm::quat s = ToQuat(r.start);
      // A world rotation is turned from the left, about a fixed outer axis, and a local one from
      // the right, about the object's own axis.
      Write(r, FromQuat(r.prop == kRotation ? turn * s : s * turn));
      break;
    }
    default: break;
  }
}

// Writes the exact value the tween ends on after `loops` loops.
void Tweens::ApplyFinal(Record& r) {
  const long long n = std::max(1, r.loops);
  r.completed_loops = n;
  if (r.kind != Kind::Value) return;
  // An even number of yoyo loops ends on the way back, hence at the start: 2 loops go there and
  // back, 3 finish at the end value.
  const bool at_start = r.loop_type == LoopType::Yoyo && n % 2 == 0;
  const bool incremental = r.loop_type == LoopType::Incremental;
  switch (r.shape) {
    case kLerp:
      if (at_start) {
        Write(r, r.start);
      } else if (incremental) {
        // With start 0, end 10 and 3 incremental loops the tween ends on 30.
        Write(r, r.start + (r.end - r.start) * static_cast<float>(n));
      } else {
        Write(r, r.end);
      }
      break;
    case kSlerp:
      if (at_start) {
        Write(r, r.start);
      } else if (incremental) {
        const glm::quat a = ToQuat(r.start);
        Write(r, FromQuat(TurnedBy(a, glm::inverse(a) * ToQuat(r.end), static_cast<double>(n))));
      } else {
        Write(r, r.end);
      }
      break;
    case kPunch:
    // Punches and shakes come to rest where they began, whatever the loop type.
    case kShake: Write(r, r.start); break;
    case kAxisAngle: {
      const float turns = at_start ? 0.0f : incremental ? static_cast<float>(n) : 1.0f;
      const glm::quat turn = glm::angleAxis(glm::radians(r.end.x * turns), glm::vec3(r.param));
      const glm::quat s = ToQuat(r.start);
      Write(r, FromQuat(r.prop == kRotation ? turn * s : s * turn));
      break;
    }
    default: break;
  }
}

// Whole length in seconds with the delay counted once: delay 0.5, duration 2 and 3 loops give 6.5.
// Endless loops count as one here, so callers settle the loop count first when it matters.
double Tweens::SpanOf(const Record& r) const {
  const double loop = r.kind == Kind::Sequence ? r.seq_length : r.duration;
  return r.delay + loop * std::max(1, r.loops);
}

// Puts the tween at t seconds after it began (delay included). With fire,
// runs OnStart / OnUpdate / OnLoop on the way; the completion is the
// caller's (it differs inside a sequence).
Tweens::Status Tweens::Seek(std::uint32_t index, double t, bool fire) {
  Record& r = At(index);
  if (r.Orphaned()) {
    Retire(index);
    return Status::Gone;
  }
  r.elapsed = t;
  if (t < r.delay) {
    // A sequence rewinding into a delay shows the start value again.
    if (!fire && r.captured && r.kind == Kind::Value) ApplyAt(r, 0, 0.0f);
    if (!fire && r.kind == Kind::Sequence) {
      // The rewind resets the items only, so the sequence's own loop and position have to be set
      // back beside it. Otherwise the next drive would start from the old playhead.
      SequenceRewind(index);
      r.seq_loop = 0;
      r.seq_pos = 0.0;
    }
    return Status::Running;
  }
  // Silent seeks capture the start but leave start_fired unset, so OnStart still runs when the
  // tween is later reached with callbacks on.
  if (fire && !r.start_fired) {
    Capture(r);
    r.start_fired = true;
    // OnStart runs after the start value is read and before the first write, so what it changes
    // does not alter the captured start.
    if (!RunCallback(index, &Record::on_start)) return Status::Gone;
  }
  Capture(r);

  const double e = t - r.delay;
  const double length = r.kind == Kind::Sequence ? r.seq_length : r.duration;
  // A zero-length tween finishes on its first step past the delay, even if endless. Testing the
  // length first also keeps the divisions below from dividing by zero.
  const bool finished = length <= 0.0 || (r.loops > 0 && e >= length * r.loops);
  // Remembered so OnLoop fires at most once per seek, however many loops a long frame crosses.
  const long long before = r.completed_loops;
  long long loop = 0;
  double u = 0.0;
  if (!finished) {
    // With delay 0.5, duration 2 and 3 loops, t = 5.5 gives e = 5, loop 2 and u = 0.5; the tween
    // finishes once e reaches 6.
    loop = static_cast<long long>(std::floor(e / length));
    u = std::clamp((e - static_cast<double>(loop) * length) / length, 0.0, 1.0);
  }

  if (r.kind == Kind::Sequence) {
    const long long n = std::max(1, r.loops);
    const long long to_loop = finished ? n - 1 : loop;
    double to_pos;
    if (finished) {
      // A last loop that runs backward ends with the playhead at 0, not at the full length.
      to_pos = r.Backward(to_loop) ? 0.0 : length;
    } else {
      // The sequence's ease bends its playhead. The clamp holds an ease that overshoots inside the
      // timeline, where the items are defined.
      const double p = std::clamp(static_cast<double>(r.Eased(static_cast<float>(u))), 0.0, 1.0) * length;
      to_pos = r.Backward(to_loop) ? length - p : p;
    }
    // Taken before driving because item callbacks may kill the sequence, which is noticed by
    // comparing the generation afterwards.
    const std::uint32_t generation = r.generation;
    DriveSequence(index, to_loop, to_pos, fire);
    if (!Alive(index, generation)) return Status::Gone;
    r.completed_loops = finished ? n : to_loop;
  } else if (finished) {
    ApplyFinal(r);
  } else {
    ApplyAt(r, loop, static_cast<float>(u));
    r.completed_loops = loop;
  }

  if (fire) {
    // OnUpdate comes after the new value is written and before OnLoop. Finishing the last loop
    // counts as a loop too, so OnLoop also runs ahead of the completion.
    if (!RunCallback(index, &Record::on_update)) return Status::Gone;
    if (r.completed_loops > before && !RunCallback(index, &Record::on_loop)) return Status::Gone;
  }
  return finished ? Status::Finished : Status::Running;
}

// ------------------------------------------------------------------ sequences

// Moves the timeline from where it was last driven to (to_loop, to_pos),
// loop by loop. Forward loops run items in start order and fire their
// callbacks; backward (yoyo) loops only write values, latest item first.
void Tweens::DriveSequence(std::uint32_t index, long long to_loop, double to_pos, bool fire) {
  Record& s = At(index);
  const std::uint32_t generation = s.generation;
  const double length = s.seq_length;
  // Maps loop and position to one number that grows with time even in backward loops. With length
  // 2, position 0.5 in backward loop 1 becomes 2 + 1.5 = 3.5.
  auto progress = [&](long long loop, double pos) {
    return static_cast<double>(loop) * length + (s.Backward(loop) ? length - pos : pos);
  };
  if (progress(to_loop, to_pos) < progress(s.seq_loop, s.seq_pos)) {
    // Only silent seeks of a nested sequence go back: start over, then run
    // forward without callbacks.
    SequenceRewind(index);
    s.seq_loop = 0;
    s.seq_pos = 0.0;
  }
  int crossed = 0;
  // Finishes each loop that has been passed in full before entering the next, so items late in a
  // loop still run when a long frame jumps over its end.
  while (s.seq_loop < to_loop) {
    if (s.Backward(s.seq_loop)) {
      SequenceBackward(index, s.seq_pos, 0.0);
    } else if (!SequenceForward(index, length, fire)) {
      return;
    }
    if (!Alive(index, generation)) return;
    ++s.seq_loop;
    if (s.loop_type == LoopType::Yoyo) {
      // At a yoyo turn the items keep the values they have and are only marked runnable again. A
      // restart loop has to put the start values back as well.
      for (const SequenceItem& it : s.items) At(it.index).done = false;
    } else {
      SequenceRewind(index);
    }
    // The playhead enters a backward loop at the far end and a forward loop at 0.
    s.seq_pos = s.Backward(s.seq_loop) ? length : 0.0;
    if (++crossed == kMaxSequenceLoopsPerUpdate && to_loop - s.seq_loop > 1) {
      // Skip ahead, keeping the direction of the loop we land in.
      s.seq_loop = to_loop - ((to_loop - s.seq_loop) % 2);
    }
  }
  if (s.Backward(s.seq_loop)) {
    SequenceBackward(index, s.seq_pos, to_pos);
  } else if (!SequenceForward(index, to_pos, fire)) {
    return;
  }
  if (Alive(index, generation)) s.seq_pos = to_pos;
}

// Brings each item that has begun by pos up to date and returns false if a callback killed the
// sequence. The list is sorted by start, so the first item beyond pos ends the walk.
bool Tweens::SequenceForward(std::uint32_t index, double pos, bool fire) {
  const std::uint32_t generation = At(index).generation;
  // Items cannot be added once the sequence runs, so the list is stable.
  for (std::size_t n = 0; n < At(index).items.size(); ++n) {
    const SequenceItem it = At(index).items[n];
    if (it.start > pos) break;
    Record& c = At(it.index);
    // Finished items are skipped for the rest of the loop, so they do not write over later items
    // on the same property and their completion does not run twice.
    if (!c.alive || c.done) continue;
    // The item sees its own clock: with the playhead at 2.5, an item starting at 1 is sought to
    // 1.5.
    const Status st = Seek(it.index, pos - it.start, fire);
    if (!Alive(index, generation)) return false;
    if (st != Status::Finished) continue;
    // The item is marked done but not retired, since another loop of the sequence may need to play
    // it again.
    c.done = true;
    if (fire) {
      RunCallback(it.index, &Record::on_complete);
      if (!Alive(index, generation)) return false;
    }
  }
  return true;
}

// Silently moves items back as the playhead goes from from_pos down to to_pos. Going from 5 to 3,
// an item covering 1 to 2 is left alone, while one covering 2 to 4 is sought to its second 1.
void Tweens::SequenceBackward(std::uint32_t index, double from_pos, double to_pos) {
  const Record& s = At(index);
  for (std::size_t n = s.items.size(); n-- > 0;) {
    const SequenceItem it = s.items[n];
    Record& c = At(it.index);
    // An item without a captured start has not run yet, so there is nothing to take back.
    if (!c.alive || !c.captured) continue;
    // Only items the playhead passes over; an item that ended before to_pos
    // keeps its end value without overwriting a later item's.
    if (it.start > from_pos || it.start + SpanOf(c) < to_pos) continue;
    Seek(it.index, std::max(0.0, to_pos - it.start), false);
    c.done = false;
  }
}

// Back to the start of the timeline: items rewound latest first, so the
// earliest item's start value is the one left standing.
void Tweens::SequenceRewind(std::uint32_t index) {
  Record& s = At(index);
  for (std::size_t n = s.items.size(); n-- > 0;) {
    const std::uint32_t ci = s.items[n].index;
    Record& c = At(ci);
    if (!c.alive) continue;
    // Nested sequences are rewound in full first, so their items' start values are restored too.
    if (c.kind == Kind::Sequence) {
      SequenceRewind(ci);
    } else if (c.captured) {
      // The captured start stays valid, so the next loop replays from the same value instead of
      // reading a new one. OnStart does not run again either, as start_fired is left set.
      ApplyAt(c, 0, 0.0f);
    }
    c.done = false;
    c.elapsed = 0.0;
    c.completed_loops = 0;
    c.seq_loop = 0;
    c.seq_pos = 0.0;
  }
}

// Places a tween on the timeline: where is 0 for the current end, 1 for the start of the item
// added last, and 2 for the given time. From then on the sequence owns the tween's progress, and
// ending the sequence ends it.
void Tweens::AddToSequence(const Sequence& seq, const TweenHandle& item, int where, float time) {
  Record* s = Find(seq);
  if (!s) return;
  if (s->start_fired) {
    Log::Warning("Tween sequence: items can be added only before the sequence starts");
    return;
  }
  Record* c = Find(item);
  if (!c) {
    Log::Warning("Tween sequence: the tween to add has ended or is not valid");
    return;
  }
  if (c == s || c->parent != kNone || c->start_fired || c->elapsed > 0.0) {
    Log::Warning("Tween sequence: a tween can be added once, before it starts, and not to itself");
    return;
  }
  // The item has no parent of its own, so a cycle can arise only if it is an ancestor of this
  // sequence; walking up the parents finds that. A cycle would make the recursive walks over items
  // run without end.
  for (std::uint32_t p = s->parent; p != kNone; p = At(p).parent) {
    if (&At(p) == c) {
      Log::Warning("Tween sequence: a sequence cannot be added inside itself");
      return;
    }
  }
  if (c->loops < 0) {
    Log::Warning("Tween sequence: endless loops inside a sequence count as one loop");
    // An endless item would give the sequence no length, so nothing could ever be placed after it.
    c->loops = 1;
  }
  double start = where == 0 ? s->seq_length : where == 1 ? s->last_start : static_cast<double>(std::max(0.0f, time));
  if (std::isnan(start)) start = 0.0;
  c->parent = seq.index_;
  // Cleared because Pause and Play refuse items of a sequence, and so a paused flag could not be
  // changed any more.
  c->paused = false;
  needs_compaction_ = true;
  // Searching for the first later start puts an item behind those with an equal start, so items
  // starting together run in the order they were added.
  const auto pos = std::upper_bound(s->items.begin(), s->items.end(), start,
                                    [](double t, const SequenceItem& it) { return t < it.start; });
  s->items.insert(pos, SequenceItem{start, item.index_});
  // Appending to a length of 2 a tween with delay 0.5, duration 1 and 2 loops starts it at 2 and
  // makes the length 4.5. An item inserted within the existing length leaves it unchanged.
  s->seq_length = std::max(s->seq_length, start + SpanOf(*c));
  s->last_start = start;
  // The sequence takes over the first target it finds among its items, so killing by that target
  // ends the whole sequence.
  if (!s->target && c->target) s->target = c->target;
}

// Wraps the function in a zero-length Call record whose completion is the function, so it runs
// when the playhead reaches its start in a forward loop.
void Tweens::AddCallbackToSequence(const Sequence& seq, TweenFunction<void()> fn, float time, bool at_end) {
  Record* s = Find(seq);
  if (!s) return;
  // Checked before allocating: a record made and then refused would stay top-level and call the
  // function on its own at the next update.
  if (s->start_fired) {
    Log::Warning("Tween sequence: items can be added only before the sequence starts");
    return;
  }
  const std::uint32_t index = Allocate();
  Record& c = At(index);
  c.kind = Kind::Call;
  c.on_complete = std::move(fn);
  AddToSequence(seq, HandleOf(index), at_end ? 0 : 2, time);
}

// ------------------------------------------------------------------ update

void Tweens::OnUpdate() {
  const TimeState& t = world_.GetTime();
  Advance(t.delta_time, t.unscaled_delta_time);
}

void Tweens::Advance(float scaled_dt, float unscaled_dt) {
  // Counted rather than flagged, because a callback may call Advance again. Compaction waits for
  // the outermost call, whose loop still walks the active list by position.
  ++updating_;
  // Tweens created during this update (by callbacks) wait for the next one.
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t index = active_[i];
    Record& r = At(index);
    if (!r.alive || r.parent != kNone || r.paused) continue;
    const float dt = r.unscaled ? unscaled_dt : scaled_dt;
    // A tween that has not started is let through even with no time passing, so one without a
    // delay starts, and one of zero length completes, while scaled time stands still.
    if (!(dt > 0.0f) && r.start_fired) continue;  // nothing can change
    if (Seek(index, r.elapsed + std::max(0.0f, dt), true) == Status::Finished) FinishTopLevel(index);
  }
  if (--updating_ == 0 && needs_compaction_) Compact();
}

void Tweens::FinishTopLevel(std::uint32_t index) {
  // Inactive before the completion runs: the completion may start tweens on
  // the same target or kill by target without reaching this one again.
  Retire(index);
  // The record is retired but not freed, so the callback stored in it stays intact while it runs.
  if (const auto& fn = At(index).on_complete) fn();
}

// Jumps to the end of all loops with callbacks on, then finishes the tween as usual. Paused or
// delayed tweens are completed too, since the seek does not look at the pause flag and goes past
// the delay.
void Tweens::CompleteNow(std::uint32_t index) {
  Record& r = At(index);
  if (r.loops < 0) {
    const long long current = r.kind == Kind::Sequence ? r.seq_loop : r.completed_loops;
    // An endless tween ends with the loop it is in: during loop 3 the count becomes 4, so a yoyo
    // there ends on its start value.
    r.loops = static_cast<int>(std::min<long long>(current + 1, std::numeric_limits<int>::max()));
  }
  const Status st = Seek(index, SpanOf(r), true);
  if (st != Status::Gone && Alive(index, r.generation)) FinishTopLevel(index);
}

template <typename Pred>
int Tweens::KillWhere(Pred pred, bool complete) {
  // Skips 0 on wrap-around, since 0 marks a tween that was not selected.
  if (++kill_epoch_ == 0) kill_epoch_ = 1;
  const std::uint32_t epoch = kill_epoch_;
  int matched = 0;
  for (std::uint32_t index : active_) {
    Record& r = At(index);
    if (r.alive && r.parent == kNone && pred(r)) {
      r.kill_epoch = epoch;
      ++matched;
    }
  }
  // Only the tweens marked above: whatever the completions start survives.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    const std::uint32_t index = active_[i];
    Record& r = At(index);
    if (!r.alive || r.kill_epoch != epoch) continue;
    r.kill_epoch = 0;
    if (complete) {
      CompleteNow(index);
    } else {
      Retire(index);
    }
  }
  return matched;
}

int Tweens::KillAll(bool complete) {
  return KillWhere([](const Record&) { return true; }, complete);
}

int Tweens::KillTarget(TargetKey target, bool complete) {
  // Tweens without a target store null, so a null key would otherwise match all of them.
  if (!target) return 0;
  return KillWhere([key = target.Get()](const Record& r) { return r.target == key; }, complete);
}

int Tweens::KillId(int id, bool complete) {
  // Any integer is a valid id, 0 included, so a separate flag tells whether one was set.
  return KillWhere([id](const Record& r) { return r.has_int_id && r.int_id == id; }, complete);
}

int Tweens::KillId(std::string_view id, bool complete) {
  // Tweens without a text id hold an empty string, so an empty id would match all of those.
  if (id.empty()) return 0;
  return KillWhere([id](const Record& r) { return r.text_id == id; }, complete);
}

int Tweens::CountOf(TargetKey target) const {
  if (!target) return 0;
  int n = 0;
  for (std::uint32_t index : active_) {
    const Record& r = At(index);
    if (r.alive && r.parent == kNone && r.target == target.Get()) ++n;
  }
  return n;
}

// ------------------------------------------------------------------ factories

Tween Tweens::MakeCustom(Getter get, Setter set, const glm::vec4& end, float duration, int shape, bool alpha_only) {
  const std::uint32_t index = Allocate();
  Record& r = At(index);
  r.shape = shape;
  r.alpha_only = alpha_only;
  r.getter = std::move(get);
  r.setter = std::move(set);
  r.end = end;
  r.duration = SanitizeSeconds(duration, "duration");
  return HandleOf(index);
}

namespace {
bool Missing(bool has_get, bool has_set) {
  if (has_get && has_set) return false;
  Log::Error("Tween: a getter and a setter are needed; no tween made");
  return true;
}
}  // namespace

// The typed overloads wrap the caller's functions in closures that pack and unpack the vec4, so a
// single update path serves every value type. A missing function yields an empty handle, on which
// later calls do nothing.
Tween Tweens::To(TweenFunction<float()> get, TweenFunction<void(float)> set, float end, float duration) {
  if (Missing(bool(get), bool(set))) return {};
  return MakeCustom([g = std::move(get)] { return glm::vec4(g(), 0.0f, 0.0f, 0.0f); },
                    [s = std::move(set)](const glm::vec4& v) { s(v.x); }, glm::vec4(end, 0.0f, 0.0f, 0.0f), duration,
                    kLerp);
}

Tween Tweens::To(TweenFunction<glm::vec2()> get, TweenFunction<void(const glm::vec2&)> set, const glm::vec2& end,
                 float duration) {
  if (Missing(bool(get), bool(set))) return {};
  return MakeCustom([g = std::move(get)] { return glm::vec4(g(), 0.0f, 0.0f); },
                    [s = std::move(set)](const glm::vec4& v) { s(glm::vec2(v)); }, glm::vec4(end, 0.0f, 0.0f), duration,
                    kLerp);
}

Tween Tweens::To(TweenFunction<glm::vec3()> get, TweenFunction<void(const glm::vec3&)> set, const glm::vec3& end,
                 float duration) {
  if (Missing(bool(get), bool(set))) return {};
  return MakeCustom([g = std::move(get)] { return glm::vec4(g(), 0.0f); },
                    [s = std::move(set)](const glm::vec4& v) { s(glm::vec3(v)); }, glm::vec4(end, 0.0f), duration,
                    kLerp);
}

Tween Tweens::To(TweenFunction<glm::vec4()> get, TweenFunction<void(const glm::vec4&)> set, const glm::vec4& end,
                 float duration) {
  if (Missing(bool(get), bool(set))) return {};
  return MakeCustom(std::move(get), std::move(set), end, duration, kLerp);
}

Tween Tweens::To(TweenFunction<glm::quat()> get, TweenFunction<void(const glm::quat&)> set, const glm::quat& end,
                 float duration) {
  if (Missing(bool(get), bool(set))) return {};
  // Both ends are normalised here because the slerp path expects unit quaternions and ToQuat does
  // not check.
  return MakeCustom([g = std::move(get)] { return FromQuat(glm::normalize(g())); },
                    [s = std::move(set)](const glm::vec4& v) { s(ToQuat(v)); }, FromQuat(glm::normalize(end)), duration,
                    kSlerp);
}

Tween Tweens::ToInt(TweenFunction<int()> get, TweenFunction<void(int)> set, int end, float duration) {
  if (Missing(bool(get), bool(set))) return {};
  // The value moves as a float and is rounded to the nearest integer on each write: from 0 to 10
  // at progress 0.26, the setter gets 3.
  return MakeCustom([g = std::move(get)] { return glm::vec4(static_cast<float>(g()), 0.0f, 0.0f, 0.0f); },
                    [s = std::move(set)](const glm::vec4& v) { s(static_cast<int>(std::lround(v.x))); },
                    glm::vec4(static_cast<float>(end), 0.0f, 0.0f, 0.0f), duration, kLerp);
}

Tween Tweens::Color(TweenFunction<glm::vec4()> get, TweenFunction<void(const glm::vec4&)> set, const glm::vec4& end,
                    float duration) {
  return To(std::move(get), std::move(set), end, duration);
}

Tween Tweens::Alpha(TweenFunction<glm::vec4()> get, TweenFunction<void(const glm::vec4&)> set, float end,
                    float duration) {
  if (Missing(bool(get), bool(set))) return {};
  return MakeCustom(std::move(get), std::move(set), glm::vec4(end, 0.0f, 0.0f, 0.0f), duration, kLerp, true);
}

Tween Tweens::Fill(TweenFunction<float()> get, TweenFunction<void(float)> set, float end, float duration) {
  if (Missing(bool(get), bool(set))) return {};
  // The clamp is applied to what is written, not to the end value, so an ease that overshoots
  // holds at 0 or 1 instead of leaving the range.
  return MakeCustom([g = std::move(get)] { return glm::vec4(g(), 0.0f, 0.0f, 0.0f); },
                    [s = std::move(set)](const glm::vec4& v) { s(std::clamp(v.x, 0.0f, 1.0f)); },
                    glm::vec4(end, 0.0f, 0.0f, 0.0f), duration, kLerp);
}

namespace {
template <typename T, typename Convert>
auto Emit(TweenFunction<void(T)> fn, Convert convert) {
  return [fn = std::move(fn), convert](const glm::vec4& v) { fn(convert(v)); };
}
}  // namespace

Tween Tweens::Value(float from, float to, float duration, TweenFunction<void(float)> on_value) {
  if (Missing(true, bool(on_value))) return {};
  // No getter is passed, which marks a plain value tween: Capture then keeps the start stored just
  // below instead of reading one.
  Tween t = MakeCustom(nullptr, Emit(std::move(on_value), [](const glm::vec4& v) { return v.x; }),
                       glm::vec4(to, 0.0f, 0.0f, 0.0f), duration, kLerp);
  At(t.index_).start = glm::vec4(from, 0.0f, 0.0f, 0.0f);
  return t;
}

Tween Tweens::Value(const glm::vec2& from, const glm::vec2& to, float duration,
                    TweenFunction<void(const glm::vec2&)> on_value) {
  if (Missing(true, bool(on_value))) return {};
  Tween t = MakeCustom(nullptr, Emit(std::move(on_value), [](const glm::vec4& v) { return glm::vec2(v); }),
                       glm::vec4(to, 0.0f, 0.0f), duration, kLerp);
  At(t.index_).start = glm::vec4(from, 0.0f, 0.0f);
  return t;
}

Tween Tweens::Value(const glm::vec3& from, const glm::vec3& to, float duration,
                    TweenFunction<void(const glm::vec3&)> on_value) {
  if (Missing(true, bool(on_value))) return {};
  Tween t = MakeCustom(nullptr, Emit(std::move(on_value), [](const glm::vec4& v) { return glm::vec3(v); }),
                       glm::vec4(to, 0.0f), duration, kLerp);
  At(t.index_).start = glm::vec4(from, 0.0f);
  return t;
}

Tween Tweens::Value(const glm::vec4& from, const glm::vec4& to, float duration,
                    TweenFunction<void(const glm::vec4&)> on_value) {
  if (Missing(true, bool(on_value))) return {};
  Tween t = MakeCustom(nullptr, std::move(on_value), to, duration, kLerp);
  At(t.index_).start = from;
  return t;
}

// Common end of the transform factories. The object also becomes the target, so killing by that
// object works without a SetTarget call, and the tween ends by itself once the object is gone.
Tween Tweens::MakeTransform(SceneObject& object, int prop, int shape, const glm::vec4& end, float duration) {
  const std::uint32_t index = Allocate();
  Record& r = At(index);
  r.prop = prop;
  r.shape = shape;
  r.end = end;
  r.duration = SanitizeSeconds(duration, "duration");
  r.object = Ref<SceneObject>(&object);
  r.target = &object;
  if (!object.IsAlive()) Log::Warning("Tween: the object to tween is already destroyed; the tween ends at once");
  return HandleOf(index);
}

Tween Tweens::Move(TransformTarget target, const glm::vec3& end, float duration) {
  return MakeTransform(target.Object(), kPosition, kLerp, glm::vec4(end, 0.0f), duration);
}

Tween Tweens::MoveAxis(TransformTarget target, Axis axis, float end, float duration) {
  Tween t = MakeTransform(target.Object(), kPositionAxis, kLerp, glm::vec4(end, 0.0f, 0.0f, 0.0f), duration);
  At(t.index_).axis = axis;
  return t;
}

Tween Tweens::LocalMove(TransformTarget target, const glm::vec3& end, float duration) {
  return MakeTransform(target.Object(), kLocalPosition, kLerp, glm::vec4(end, 0.0f), duration);
}

Tween Tweens::LocalMoveAxis(TransformTarget target, Axis axis, float end, float duration) {
  Tween t = MakeTransform(target.Object(), kLocalPositionAxis, kLerp, glm::vec4(end, 0.0f, 0.0f, 0.0f), duration);
  At(t.index_).axis = axis;
  return t;
}

Tween Tweens::Scale(TransformTarget target, const glm::vec3& end, float duration) {
  return MakeTransform(target.Object(), kLocalScale, kLerp, glm::vec4(end, 0.0f), duration);
}

Tween Tweens::ScaleAxis(TransformTarget target, Axis axis, float end, float duration) {
  Tween t = MakeTransform(target.Object(), kLocalScaleAxis, kLerp, glm::vec4(end, 0.0f, 0.0f, 0.0f), duration);
  At(t.index_).axis = axis;
  return t;
}

Tween Tweens::Rotate(TransformTarget target, const glm::vec3& euler_degrees, float duration) {
  return Rotate(target, glm::quat(glm::radians(euler_degrees)), duration);
}

Tween Tweens::Rotate(TransformTarget target, const glm::quat& end, float duration) {
  // Slerp takes the shorter way round, so a request for 270 degrees from rest turns 90 degrees the
  // other way. Longer turns need RotateBy or LocalRotateEuler.
  return MakeTransform(target.Object(), kRotation, kSlerp, FromQuat(glm::normalize(end)), duration);
}

Tween Tweens::LocalRotate(TransformTarget target, const glm::vec3& euler_degrees, float duration) {
  return LocalRotate(target, glm::quat(glm::radians(euler_degrees)), duration);
}

Tween Tweens::LocalRotate(TransformTarget target, const glm::quat& end, float duration) {
  return MakeTransform(target.Object(), kLocalRotation, kSlerp, FromQuat(glm::normalize(end)), duration);
}

Tween Tweens::LocalRotateEuler(TransformTarget target, const glm::vec3& euler_degrees, float duration) {
  // Interpolates the angles themselves, so an end of 720 about one axis gives two full turns,
  // which a quaternion end cannot express.
  return MakeTransform(target.Object(), kLocalEuler, kLerp, glm::vec4(euler_degrees, 0.0f), duration);
}

namespace {
glm::vec3 UnitAxis(const glm::vec3& axis) {
  const float len = glm::length(axis);
  // Written as a negated comparison so that a NaN length also takes the fallback.
  if (!(len > 1e-6f)) {
    Log::Warning("Tween: a turn about a zero axis; turning about up instead");
    return {0.0f, 1.0f, 0.0f};
  }
  return axis / len;
}
}  // namespace

Tween Tweens::RotateBy(TransformTarget target, const glm::vec3& world_axis, float degrees, float duration) {
  // The angle is stored as plain degrees, not as a rotation, so turns beyond 360 degrees are kept
  // and the direction follows the sign.
  Tween t = MakeTransform(target.Object(), kRotation, kAxisAngle, glm::vec4(degrees, 0.0f, 0.0f, 0.0f), duration);
  At(t.index_).param = glm::vec4(UnitAxis(world_axis), 0.0f);
  return t;
}

Tween Tweens::LocalRotateBy(TransformTarget target, const glm::vec3& own_axis, float degrees, float duration) {
  Tween t = MakeTransform(target.Object(), kLocalRotation, kAxisAngle, glm::vec4(degrees, 0.0f, 0.0f, 0.0f), duration);
  At(t.index_).param = glm::vec4(UnitAxis(own_axis), 0.0f);
  return t;
}

// Shared setup of punches and shakes. At least one swing is enforced, and the default ease given
// by Allocate is replaced with linear; a later SetEase still applies.
void Tweens::InitWobble(std::uint32_t index, const glm::vec3& amount, int vibrato) {
  Record& r = At(index);
  r.param = glm::vec4(amount, 0.0f);
  r.vibrato = std::max(1, vibrato);
  r.ease = Ease::Linear;
}

Tween Tweens::PunchPosition(TransformTarget target, const glm::vec3& punch, float duration, int vibrato,
                            float elasticity) {
  // The end value is unused by this shape, hence zero: the movement comes from param, and the
  // tween returns to the captured start.
  Tween t = MakeTransform(target.Object(), kLocalPosition, kPunch, glm::vec4(0.0f), duration);
  InitWobble(t.index_, punch, vibrato);
  At(t.index_).elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  return t;
}

Tween Tweens::PunchScale(TransformTarget target, const glm::vec3& punch, float duration, int vibrato,
                         float elasticity) {
  Tween t = MakeTransform(target.Object(), kLocalScale, kPunch, glm::vec4(0.0f), duration);
  InitWobble(t.index_, punch, vibrato);
  At(t.index_).elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  return t;
}

Tween Tweens::PunchRotation(TransformTarget target, const glm::vec3& punch_degrees, float duration, int vibrato,
                            float elasticity) {
  Tween t = MakeTransform(target.Object(), kLocalRotation, kPunch, glm::vec4(0.0f), duration);
  InitWobble(t.index_, punch_degrees, vibrato);
  At(t.index_).elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  return t;
}

Tween Tweens::ShakePosition(TransformTarget target, const glm::vec3& strength, float duration, int vibrato, bool fade) {
  Tween t = MakeTransform(target.Object(), kLocalPosition, kShake, glm::vec4(0.0f), duration);
  InitWobble(t.index_, strength, vibrato);
  At(t.index_).fade = fade;
  // Drawn once and stored, so the shake path is fixed for the whole tween: loops repeat it, and
  // seeking to the same moment gives the same offset.
  At(t.index_).seed = Random::NextU64();
  return t;
}

Tween Tweens::ShakeScale(TransformTarget target, const glm::vec3& strength, float duration, int vibrato, bool fade) {
  Tween t = MakeTransform(target.Object(), kLocalScale, kShake, glm::vec4(0.0f), duration);
  InitWobble(t.index_, strength, vibrato);
  At(t.index_).fade = fade;
  At(t.index_).seed = Random::NextU64();
  return t;
}

Tween Tweens::ShakeRotation(TransformTarget target, const glm::vec3& strength_degrees, float duration, int vibrato,
                            bool fade) {
  Tween t = MakeTransform(target.Object(), kLocalRotation, kShake, glm::vec4(0.0f), duration);
  InitWobble(t.index_, strength_degrees, vibrato);
  At(t.index_).fade = fade;
  At(t.index_).seed = Random::NextU64();
  return t;
}

Tween Tweens::DelayedCall(float seconds, TweenFunction<void()> fn, bool unscaled) {
  const std::uint32_t index = Allocate();
  Record& r = At(index);
  r.kind = Kind::Call;
  r.ease = Ease::Linear;
  // The wait is stored as the duration, not the delay, so the call is its completion at the end of
  // the loop, and setting loops repeats the wait.
  r.duration = SanitizeSeconds(seconds, "delay");
  r.unscaled = unscaled;
  r.on_complete = std::move(fn);
  return HandleOf(index);
}

Sequence Tweens::CreateSequence() {
  const std::uint32_t index = Allocate();
  Record& r = At(index);
  r.kind = Kind::Sequence;
  r.ease = Ease::Linear;
  return Sequence(this, index, r.generation);
}

// ------------------------------------------------------------------ handles

bool TweenHandle::IsActive() const { return owner_ && owner_->Find(*this); }

// True during the delay as well, since only the pause flag is looked at.
bool TweenHandle::IsPlaying() const {
  const Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  return r && !r->paused;
}

void TweenHandle::Kill(bool complete) {
  if (!owner_) return;
  Tweens::Record* r = owner_->Find(*this);
  if (!r) return;
  if (r->parent != kNone) {
    if (complete) {
      Log::Warning("Tween: a tween inside a sequence cannot be completed on its own; complete the sequence");
      return;
    }
    // Items already placed do not move up: the sequence keeps its length, with a gap where this
    // one was.
    owner_->Retire(index_);  // the sequence skips it from now on
    return;
  }
  if (complete) {
    owner_->CompleteNow(index_);
  } else {
    owner_->Retire(index_);
  }
}

void TweenHandle::Pause() {
  if (Tweens::Record* r = owner_ ? owner_->FindTopLevel(*this, "pause") : nullptr) r->paused = true;
}

void TweenHandle::Play() {
  if (Tweens::Record* r = owner_ ? owner_->FindTopLevel(*this, "play") : nullptr) r->paused = false;
}

// Rewinds and plays from the top, including the delay. It works on running or paused tweens, but
// an ended one has no record to go back to. OnStart does not run a second time, because
// start_fired is kept.
void TweenHandle::Restart() {
  Tweens::Record* r = owner_ ? owner_->FindTopLevel(*this, "restart") : nullptr;
  if (!r) return;
  if (r->kind == Kind::Sequence) {
    owner_->SequenceRewind(index_);
    r->seq_loop = 0;
    r->seq_pos = 0.0;
  } else if (r->captured) {
    owner_->ApplyAt(*r, 0, 0.0f);
  }
  r->elapsed = 0.0;
  r->completed_loops = 0;
  r->paused = false;
}

// Length of a single loop without the delay; 0 for an ended tween.
float TweenHandle::Duration() const {
  const Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  if (!r) return 0.0f;
  return r->kind == Kind::Sequence ? static_cast<float>(r->seq_length) : r->duration;
}

float TweenHandle::Elapsed() const {
  const Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  return r ? static_cast<float>(r->elapsed) : 0.0f;
}

int TweenHandle::CompletedLoops() const {
  const Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  return r ? static_cast<int>(std::min<long long>(r->completed_loops, std::numeric_limits<int>::max())) : 0;
}

std::uint64_t TweenHandle::Id() const {
  const Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  return r ? r->serial : 0;
}

void TweenHandle::DoSetDelay(float seconds) {
  Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  if (!r) return;
  // The sequence worked out its length and the places of later items from the delay when the tween
  // was added, so a change after that would not fit the timeline.
  if (r->parent != kNone || r->start_fired) {
    Log::Warning("Tween: the delay can be set only before the tween starts or joins a sequence");
    return;
  }
  r->delay = SanitizeSeconds(seconds, "delay");
}

void TweenHandle::DoSetEase(Ease ease) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) {
    r->ease = ease;
    r->curve = nullptr;
  }
}

void TweenHandle::DoSetEase(std::string_view name) {
  Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  if (!r) return;
  // An unknown name changes nothing: both the ease and any custom curve stay in force.
  if (auto e = FindEase(name)) {
    r->ease = *e;
    r->curve = nullptr;
  } else {
    Log::WarningF("Unknown ease \"{}\"; keeping {}", name, EaseName(r->ease));
  }
}

void TweenHandle::DoSetEaseCurve(TweenFunction<float(float)> curve) {
  // An empty function removes the curve and brings the named ease back.
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->curve = std::move(curve);
}

void TweenHandle::DoSetLoops(int loops, LoopType type) {
  Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  if (!r) return;
  if (r->parent != kNone) {
    Log::Warning("Tween: loops can be set only before the tween joins a sequence");
    return;
  }
  if (r->kind == Kind::Sequence && type == LoopType::Incremental) {
    Log::Warning("Tween sequence: incremental loops run as restart loops on a sequence");
    type = LoopType::Restart;
  }
  // Negative counts all become -1, meaning endless, and 0 becomes a single loop.
  r->loops = loops < 0 ? -1 : std::max(1, loops);
  r->loop_type = type;
}

void TweenHandle::DoSetUnscaled(bool unscaled) {
  // Read by Advance for top-level tweens only; an item runs on the clock of the outermost sequence
  // around it.
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->unscaled = unscaled;
}

void TweenHandle::DoSetTarget(TargetKey target) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->target = target.Get();
}

void TweenHandle::DoSetId(int id) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) {
    r->has_int_id = true;
    r->int_id = id;
  }
}

void TweenHandle::DoSetId(std::string_view id) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->text_id.assign(id);
}

void TweenHandle::DoSetLink(std::shared_ptr<LifeToken> token) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->link = std::move(token);
}

// Makes the given end value the start and the current value the end, so the tween arrives where
// things are now. With a current x of 2 and a given 5 it runs from 5 to 2, or from 7 to 2 if
// relative.
void TweenHandle::DoFrom(bool relative) {
  Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  if (!r) return;
  if (r->kind != Kind::Value || r->captured || r->start_fired) {
    Log::Warning("Tween: From works only on a value tween that has not started");
    return;
  }
  if (r->shape != kLerp && r->shape != kSlerp) {
    Log::Warning("Tween: From does not apply to punches, shakes and turns");
    return;
  }
  if (r->Orphaned()) return;
  const glm::vec4 given = r->end;
  if (r->prop == kCustom && !r->getter) {  // a plain value: run it the other way
    // There is no current value to read here, so the stored start becomes the end. It must be
    // moved before the start is overwritten.
    r->end = r->start;
    r->start = relative ? r->end + given : given;
  } else {
    const glm::vec4 current = owner_->Read(*r);
    r->end = current;
    if (!relative) {
      r->start = given;
    } else if (r->shape == kSlerp) {
      r->start = FromQuat(glm::normalize(ToQuat(current) * ToQuat(given)));
    } else {
      r->start = current + given;
    }
  }
  // Marking the start as captured keeps the first update from reading it again, and also makes an
  // earlier SetRelative have no effect.
  r->captured = true;
  // Written at once so the value does not show its old state until the first update or during a
  // delay.
  owner_->Write(*r, r->start);
}

void TweenHandle::DoSetRelative(bool relative) {
  Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  if (!r) return;
  // Capture applies the offset when it reads the start, so a change after that would not be picked
  // up.
  if (r->captured) {
    Log::Warning("Tween: relative can be set only before the tween starts");
    return;
  }
  r->relative = relative;
}

void TweenHandle::DoOnStart(TweenFunction<void()> fn) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->on_start = std::move(fn);
}

void TweenHandle::DoOnUpdate(TweenFunction<void()> fn) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->on_update = std::move(fn);
}

void TweenHandle::DoOnLoop(TweenFunction<void()> fn) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->on_loop = std::move(fn);
}

void TweenHandle::DoOnComplete(TweenFunction<void()> fn) {
  if (Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr) r->on_complete = std::move(fn);
}

// ------------------------------------------------------------------ sequence handle

Sequence& Sequence::Append(const TweenHandle& tween) {
  if (owner_) owner_->AddToSequence(*this, tween, 0, 0.0f);
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
  if (owner_) owner_->AddToSequence(*this, tween, 1, 0.0f);
  return *this;
}

Sequence& Sequence::Insert(float time, const TweenHandle& tween) {
  if (owner_) owner_->AddToSequence(*this, tween, 2, time);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  Tweens::Record* r = owner_ ? owner_->Find(*this) : nullptr;
  if (!r) return *this;
  if (r->start_fired) {
    Log::Warning("Tween sequence: items can be added only before the sequence starts");
    return *this;
  }
  // Only the length grows, so the next Append starts after the gap, while a Join still lines up
  // with the last item added. A gap at the end delays the completion of the sequence.
  r->seq_length += SanitizeSeconds(seconds, "interval");
  return *this;
}

Sequence& Sequence::AppendCallback(TweenFunction<void()> fn) {
  if (owner_) owner_->AddCallbackToSequence(*this, std::move(fn), 0.0f, true);
  return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenFunction<void()> fn) {
  if (owner_) owner_->AddCallbackToSequence(*this, std::move(fn), time, false);
  return *this;
}

}  // namespace engine
