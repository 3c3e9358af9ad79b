#pragma once
// Classic 2D Perlin noise, the same numbers as glm::perlin(vec2) to the last
// bit, without its library floor calls: the water lifts every vertex of its
// surface with it every frame, and glm's version spends most of its time in
// floorf.
#include <glm/vec2.hpp>

#include <cstddef>

namespace engine {

// About -1..1, smooth, period 289 on both axes.
float Perlin(glm::vec2 p);
// out[i] = Perlin({x[i], y[i]}) for count points, four at a time (the same
// numbers to the last bit).
void Perlin(const float* x, const float* y, float* out, std::size_t count);

}  // namespace engine
