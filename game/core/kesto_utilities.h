#pragma once
// The game's shared helper library: interpolation and easing, chance tests
// and random picks, colours from and to hexadecimal text, number and time
// formatting, small geometry and ballistics, hierarchy helpers and text
// encodings. Stateless apart from the random generators it draws from.
//
// Random sources: everything draws from the engine's shared generator
// (engine::Random, integers in [min, max)) except ShuffleList, which builds
// a fresh standard-library generator for each call.
#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "game/core/kesto_point.h"
#include "game/core/random_value_chance.h"

namespace engine {
class Canvas;
}  // namespace engine

namespace game {

class KESTO_Utilities final {
 public:
  KESTO_Utilities() = delete;

  // ---- Interpolation -----------------------------------------------------

  // The line through (x1, y1) and (x2, y2) evaluated at x. With limitMax the
  // result never passes y2 (in the direction from y1 to y2); below x1 the
  // line extrapolates freely.
  // x1 == x2 has no line: it is logged and treated as a step at x1, giving
  // y1 for x < x1 and y2 from x1 on (what a very steep line with limitMax
  // tends to), never NaN or infinity.
  static float GetLinearlyInterpolatedYForX(float x, float x1, float y1, float x2, float y2, bool limitMax);
  // The line through (x1, y1) and (1.5 x1, 1.5 y1); x1 == 0 follows the
  // step rule above.
  static float GetLinearlyInterpolatedYForXPercentageBased(float x, float x1, float y1);
  static glm::vec3 LerpWithoutClamp(const glm::vec3& a, const glm::vec3& b, float t);

  // ---- Easing (b start, c change, d duration, t time) --------------------
  // A zero duration means the ease is already over: b + c.
  static float GetEaseInQuad(float b, float c, float d, float t);
  static float GetEaseInSine(float b, float c, float d, float t);
  static float GetEaseInCubic(float b, float c, float d, float t);
  // Note the argument order, time first.
  static float GetEaseInOutQuad(float t, float b, float c, float d);

  // ---- Chances and random picks ------------------------------------------

  // False for 0; otherwise true when chance * 10 >= an engine roll over
  // 0..1000 inclusive (so 100 always, 50 in 501 of 1001 cases).
  static bool GetChance(int chance);
  // The id in the slot at an engine roll over 0..99 of the slot table that
  // GetIdInSlotOfValueChances describes. An empty list logs and gives 0
  // without drawing.
  static int GetIdOfValueChances(const std::vector<RandomValueChance>& values);
  // The slot table itself: 100 slots filled in list order, each entry taking
  // `chance` consecutive slots, an entry of chance 0 taking every slot left.
  // Entries past the 100th slot are never chosen. Chances that run out
  // before the 100th slot leave the rest to the last entry (as if it had
  // chance 0), logged; before, those slots read as id 0, which is usually a
  // real id. Slots outside 0..99 and an empty list log and give 0.
  static int GetIdInSlotOfValueChances(const std::vector<RandomValueChance>& values, int slot);

  // Fisher-Yates in place with a new generator per call; returns the list.
  template <typename T>
  static std::vector<T>& ShuffleList(std::vector<T>& list) {
    std::mt19937_64 rng(NewShuffleSeed());
    std::size_t n = list.size();
    while (n > 1) {
      std::uniform_int_distribution<std::size_t> pick(0, n - 1);
      const std::size_t k = pick(rng);
      --n;
      using std::swap;
      swap(list[k], list[n]);
    }
    return list;
  }
  // Seed for one ShuffleList call. Mixes the high-resolution clock with a
  // process-wide call counter: a clock alone repeats within one tick, which
  // gave two shuffles in the same frame the same order. Once SeedShuffles
  // has run, the seeds come from a generator of that seed instead, so a
  // seeded run shuffles the same way every time.
  static std::uint64_t NewShuffleSeed();
  static void SeedShuffles(std::uint64_t seed);
  // Back to clock seeds (the default of a run without a seed).
  static void UnseedShuffles();

  // Shuffles `values` in place (the caller's list is reordered), keeps the
  // values not in `exclusions`, and returns one of them at an engine random
  // index. Nothing left to pick is logged and gives a default-constructed T.
  template <typename T>
  static T GetRandomListValueExlcuding(std::vector<T>& values, const std::vector<T>& exclusions) {
    ShuffleList(values);
    // Kept between calls: the generators draw colours on every platform.
    static thread_local std::vector<T> kept;
    kept.clear();
    kept.reserve(values.size());
    for (const T& v : values)
      if (std::find(exclusions.begin(), exclusions.end(), v) == exclusions.end()) kept.push_back(v);
    if (kept.empty()) {
      // Mended: nothing left used to index an empty list.
      engine::Log::Warning(
          "GetRandomListValueExlcuding: no value left after the exclusions; returning a default value");
      return T{};
    }
    return kept[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(kept.size())))];
  }

  // `count` distinct integers of [min, max], each drawn at an engine random
  // index among the numbers not drawn yet (kept in ascending order), in
  // drawing order. Empty when the range holds fewer than `count` numbers.
  static std::vector<int> GetXRandomNumbers(int min, int max, int count);

  // `maxRange` picks from `pool`: for i from 0, a = engine roll in
  // [minRange, count - i), take pool[a], swap it with pool[count - 1 - i].
  // The pool's order changes. None when the pool holds fewer than maxRange
  // values, or (logged) when minRange is not an index of the pool, which
  // would read outside it.
  template <typename T>
  static std::optional<std::vector<T>> GetRandomUniqueValues(int minRange, int maxRange, std::vector<T>& pool) {
    const int count = static_cast<int>(pool.size());
    if (count < maxRange) return std::nullopt;
    std::vector<T> picks;
    if (maxRange <= 0) return picks;
    if (minRange < 0 || minRange >= count) {
      engine::Log::WarningF("GetRandomUniqueValues: minRange {} is outside the pool of {} values", minRange, count);
      return std::nullopt;
    }
    picks.reserve(static_cast<std::size_t>(maxRange));
    for (int i = 0; i < maxRange; ++i) {
      const auto a = static_cast<std::size_t>(engine::Random::Range(minRange, count - i));
      picks.push_back(pool[a]);
      using std::swap;
      swap(pool[a], pool[static_cast<std::size_t>(count - 1 - i)]);
    }
    return picks;
  }

  // ---- Colours (rgba, components 0..1) -----------------------------------

  // Drops every "0x" and "#", then reads red, green, blue from characters
  // 0-5 and alpha from 6-7 when exactly eight remain (else opaque).
  // Fewer than six characters or a non-hexadecimal digit among those read
  // gives opaque white, logged: white keeps a mistyped colour visible.
  static glm::vec4 hexToColor(std::string_view text);
  // Red, green, blue bytes as upper-case hex, no prefix, no alpha.
  // Components are clamped to 0..1 and rounded to the nearest byte.
  static std::string colorToHex(const glm::vec4& colour);
  // Hue turned half way round, same saturation and value, alpha 1.
  static glm::vec4 GetComplementaryColor(const glm::vec4& colour);
  // Hue, saturation and value, each in [0, 1], and back.
  static glm::vec3 RGBToHSV(const glm::vec3& rgb);
  static glm::vec3 HSVToRGB(float h, float s, float v);

  // ---- Numbers and time --------------------------------------------------

  // 1K, 150K, 1.23M, 2.5B, 1T ...; below 1000 "#,0" with "," groups.
  static std::string FormatNumber(std::int64_t n);
  // "mm:ss:fff" of the duration (hours dropped), milliseconds rounded to
  // the nearest. Not-a-number and durations too large to hold are logged
  // and give "00:00:000".
  static std::string GetSecondsInTimeFormat(double seconds);
  // value += value * step, `count` times; logs "Compounded value: " + result.
  static float GetCompoundedValueFor(float value, int count, float step);
  // Only logs the roots of a x^2 + b x + c.
  static void SolveQuadratic(double a, double b, double c);

  // ---- Geometry and ballistics -------------------------------------------

  // +1 when direction lies to one side of forward around up, -1 the other,
  // 0 when they are parallel.
  static float GetLeftOrRight(const glm::vec3& forward, const glm::vec3& direction, const glm::vec3& up);
  static std::vector<KESTO_Point> GetPointsOnACircle(int n, float radius);
  // Horizontal range of a horizontal throw at speed `force` from `height`.
  // A negative height or a world without downward gravity has no landing
  // point: logged, 0.
  static float CalculateBallisticTrajectoryDistance(float height, float force);
  // Height of that throw after `time` seconds (`force` does not enter).
  static float CalculateBallisticTrajectoryHeightAtT(float time, float force, float height);

  // ---- Hierarchy ---------------------------------------------------------

  // None for an object without a parent; otherwise the nearest component of
  // type T on the object or an ancestor, active objects only.
  template <typename T>
  static T* GetComponentForTypeInParent(const engine::SceneObject& object) {
    if (object.GetTransform().Parent() == nullptr) return nullptr;
    return object.GetComponentInParent<T>();
  }
  // None for an object without a parent (even one carrying a canvas);
  // otherwise the nearest canvas on the object or an active ancestor.
  static engine::Canvas* GetParentCanvas(const engine::SceneObject& object);
  // Makes `element` a child of `parent` with local position 0 and local
  // scale 1.
  static void SetParentForUIElement(engine::SceneObject& parent, engine::SceneObject& element);
  // Turns `object` about z so that its up axis points at the target, at
  // once: the world rotation when aiming at an object, the local rotation
  // when aiming at a point.
  static void LookAt2DImmediate(engine::SceneObject& object, const engine::SceneObject& target);
  static void LookAt2DImmediate(engine::SceneObject& object, const glm::vec3& target);
  // The same turn of the world rotation as a tween over inTime seconds
  // (scaled time), then callback (may be empty).
  static void LookAt2D(engine::SceneObject& object, const engine::SceneObject& target, float inTime,
                       std::function<void()> callback);

  // ---- Screen ------------------------------------------------------------

  // The target's screen point (pixels from the viewport's lower-left). Without
  // a canvas given, the target's own (GetParentCanvas). On a canvas: through
  // its world camera, or for an overlay canvas (no camera) the position
  // itself, overlay elements being placed in screen units. Without any
  // canvas: through the main camera, depth dropped; no main camera is
  // logged and gives (0, 0).
  static glm::vec2 GetScreenPosForObject(const engine::SceneObject& target, const engine::Canvas* canvas = nullptr);
  // A screen position in the canvas's reference units: scaled by reference
  // / screen size on each axis when the reference width differs from the
  // screen width, unchanged otherwise. The second form reads the screen
  // size from the main camera (540 x 960 without one).
  static glm::vec2 GetScaledScreenPos(const glm::vec2& position, const engine::Canvas& scaler, const glm::vec2& screen);
  static glm::vec2 GetScaledScreenPos(const glm::vec2& position, const engine::Canvas& scaler);

  // ---- Sprites and textures ----------------------------------------------

  // None for no texture; else a sprite over the whole texture, pivot centred.
  static std::shared_ptr<engine::Sprite> GetSpriteFromTexutre2D(std::shared_ptr<const engine::Texture2D> texture);
  // The sprite's texture itself when the sprite is as wide as it; else a new
  // texture of the sprite's size holding the pixels of its rectangle (parts
  // outside the texture read as transparent). None for no sprite or texture.
  static std::shared_ptr<const engine::Texture2D> GetTexture2DFromSprite(const engine::Sprite* sprite);

  // ---- Text encodings ----------------------------------------------------

  // Invalid UTF-8 in either direction is replaced by U+FFFD (logged).
  static std::vector<std::uint8_t> ConvertToBytesUTF8(std::string_view text);
  static std::string ConvertToStringUTF8(const std::vector<std::uint8_t>& bytes);
  // Standard Base64 with padding.
  static std::string ConvertToStringBase64(const std::vector<std::uint8_t>& bytes);
  // Whitespace is skipped; malformed text is logged and gives no bytes.
  static std::vector<std::uint8_t> ConvertToBytesBase64(std::string_view text);
};

}  // namespace game
