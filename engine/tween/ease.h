#pragma once
// Ease curves: the standard Penner set, normalised to [0, 1] -> value with
// f(0) = 0 and f(1) = 1 (Back and Elastic overshoot in between).
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : unsigned char {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The curve at t (t is not clamped; callers pass [0, 1]).
float EaseValue(Ease ease, float t);

// "Linear", "InSine", ..., "InOutBounce".
std::string_view EaseName(Ease ease);

// Reads an ease name as authored data writes it: "OutCubic", "easeOutCubic",
// "EaseOutCubic", "linear" (letter case does not matter). Nothing for an
// unknown name.
std::optional<Ease> FindEase(std::string_view name);

// As FindEase, but an unknown name logs a warning and gives the fallback.
Ease ParseEase(std::string_view name, Ease fallback = Ease::Linear);

}  // namespace engine
