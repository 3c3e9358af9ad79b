#include "app/autoplay_road.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/spline/spline_path.h"

namespace app {

AutoplayRoad::AutoplayRoad() {
  frames_.reserve(128);
  kept_.reserve(128);
  frame_x_.reserve(132);
  frame_y_.reserve(132);
  frame_z_.reserve(132);
}

void AutoplayRoad::Begin() {
  std::swap(frames_, kept_);
  frames_.clear();
  kept_cursor_ = 0;
}

AutoplayRoad::Frame* AutoplayRoad::Kept(const engine::SplinePath* path, std::uint64_t serial, unsigned revision,
                                        int index) {
  if (!reuse_) return nullptr;
  // A path destroyed and another made at its address (a new level's) has a
  // revision count of its own: the object's serial tells them apart.
  auto same = [&](const Frame& k) {
    return k.path == path && k.serial == serial && k.index == index && k.revision == revision;
  };
  // The samples come in the order of the last reading, shifted: the one
  // after the last match is nearly always the next.
  if (kept_cursor_ < kept_.size() && same(kept_[kept_cursor_])) return &kept_[kept_cursor_++];
  for (std::size_t i = 0; i < kept_.size(); ++i)
    if (same(kept_[i])) {
      kept_cursor_ = i + 1;
      return &kept_[i];
    }
  return nullptr;
}

void AutoplayRoad::AddPath(const engine::SplinePath& path, double base, float from, float to) {
  const double length = std::max(1e-3, path.Length());
  const unsigned revision = path.WorldRevision();
  const std::uint64_t serial = path.Object().Serial();
  const double step = kStep;
  double first = std::ceil((base + static_cast<double>(from)) / step);
  if (!(first >= 0.0)) first = 0.0;  // NaN too
  // A path of a hundred thousand samples is no road; the reading stops at
  // its buffers' size anyway.
  constexpr int kMostSamples = 128;
  for (int j = static_cast<int>(std::min(first, 1e6)); frames_.size() < kMostSamples; ++j) {
    const double d = static_cast<double>(j) * step;
    if (d > length || static_cast<float>(d - base) > to) break;
    Frame fr;
    if (const Frame* k = Kept(&path, serial, revision, j)) {
      fr = *k;
    } else {
      fr.path = &path;
      fr.serial = serial;
      fr.revision = revision;
      fr.index = j;
      fr.percent = std::clamp(d / length, 0.0, 1.0);
      fr.pos = path.EvaluatePosition(fr.percent);
      ++evaluations_;
    }
    fr.along = static_cast<float>(d - base);
    frames_.push_back(fr);
  }
}

void AutoplayRoad::End() {
  // The positions apart, four to a step for the nearest-sample search; the
  // last step's spare lanes lie nowhere near.
  const std::size_t n = (frames_.size() + 3) / 4 * 4;
  frame_x_.assign(n, std::numeric_limits<float>::infinity());
  frame_y_.assign(n, std::numeric_limits<float>::infinity());
  frame_z_.assign(n, std::numeric_limits<float>::infinity());
  for (std::size_t j = 0; j < frames_.size(); ++j) {
    frame_x_[j] = frames_[j].pos.x;
    frame_y_[j] = frames_[j].pos.y;
    frame_z_[j] = frames_[j].pos.z;
  }
}

// The first of the samples nearest to c, four samples at a time: each lane
// keeps its own first nearest, and the lanes' best is the nearest of the
// smallest index.
std::size_t AutoplayRoad::NearestFrame(const glm::vec3& c) const {
  using F4 = float __attribute__((vector_size(16)));
  using I4 = std::int32_t __attribute__((vector_size(16)));
  const F4 cx = {c.x, c.x, c.x, c.x}, cy = {c.y, c.y, c.y, c.y}, cz = {c.z, c.z, c.z, c.z};
  F4 best = {1e30f, 1e30f, 1e30f, 1e30f};
  I4 index = {0, 0, 0, 0};
  I4 at = {0, 1, 2, 3};
  const float* fx = frame_x_.data();
  const float* fy = frame_y_.data();
  const float* fz = frame_z_.data();
  const std::size_t n = frames_.size();
  for (std::size_t j = 0; j < n; j += 4) {
    F4 x, y, z;
    std::memcpy(&x, fx + j, sizeof x);
    std::memcpy(&y, fy + j, sizeof y);
    std::memcpy(&z, fz + j, sizeof z);
    const F4 dx = cx - x, dy = cy - y, dz = cz - z;
    // As a dot product of the difference with itself, in its order.
    const F4 d2 = (dx * dx + dy * dy) + dz * dz;
    const I4 nearer = d2 < best;
    best = nearer ? d2 : best;
    index = nearer ? at : index;
    at += 4;
  }
  float nearestD = 1e30f;
  int nearestIndex = 0;
  for (int lane = 0; lane < 4; ++lane) {
    if (best[lane] < nearestD || (best[lane] == nearestD && index[lane] < nearestIndex)) {
      nearestD = best[lane];
      nearestIndex = index[lane];
    }
  }
  return static_cast<std::size_t>(nearestIndex);
}

bool AutoplayRoad::ToPathFrame(const glm::vec3& c, const glm::vec3& r, const glm::vec3& u, const glm::vec3& f,
                               const glm::vec3& half, float bodyAlong, float lookahead, PlanItem& out, Memo* memo) {
  if (frames_.empty()) return false;
  Frame& fr = frames_[NearestFrame(c)];
  Memo local;
  Memo& m = memo ? *memo : local;
  if (!memo || m.path != fr.path || m.serial != fr.serial || m.revision != fr.revision || m.index != fr.index) {
    if (!fr.directions) {
      const engine::SplineSample s = fr.path->Evaluate(fr.percent);
      fr.right = s.right;
      fr.forward = s.forward;
      fr.directions = true;
      ++evaluations_;
    }
    m.path = fr.path;
    m.serial = fr.serial;
    m.revision = fr.revision;
    m.index = fr.index;
    const glm::vec3 up = glm::cross(fr.forward, fr.right);
    const glm::vec3 d = c - fr.pos;
    const float hh =
        std::abs(glm::dot(r, up)) * half.x + std::abs(glm::dot(u, up)) * half.y + std::abs(glm::dot(f, up)) * half.z;
    m.near = !(std::abs(glm::dot(d, up)) - hh > kMaxHeight);
    const float x = glm::dot(d, fr.right);
    const float hx = std::abs(glm::dot(r, fr.right)) * half.x + std::abs(glm::dot(u, fr.right)) * half.y +
                     std::abs(glm::dot(f, fr.right)) * half.z;
    m.x0 = x - hx;
    m.x1 = x + hx;
    m.along = glm::dot(d, fr.forward);
    m.half_along = std::abs(glm::dot(r, fr.forward)) * half.x + std::abs(glm::dot(u, fr.forward)) * half.y +
                   std::abs(glm::dot(f, fr.forward)) * half.z;
  }
  if (!m.near) return false;
  const float s = fr.along + m.along - bodyAlong;
  out.x0 = m.x0;
  out.x1 = m.x1;
  out.s0 = s - m.half_along;
  out.s1 = s + m.half_along;
  return out.s1 >= 0.0f && out.s0 <= lookahead;
}

}  // namespace app
