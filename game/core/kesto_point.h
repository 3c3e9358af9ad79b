#pragma once
// A plain 2D point, as the circle helper hands them out.

namespace game {

struct KESTO_Point {
  float x = 0.0f;
  float y = 0.0f;

  bool operator==(const KESTO_Point&) const = default;
};

}  // namespace game
