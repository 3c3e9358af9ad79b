#pragma once
// The road ahead as the test bot reads it: samples of the runner's chain of
// paths, and the things on the road put into the path frame of the sample
// nearest to them.
//
// The samples lie at fixed distances along each path (every kStep from its
// start), not at fixed distances from the runner, so a sample depends on its
// path alone: as the runner advances, the samples of the last reading are
// kept and only the ones coming into reach are evaluated. A sample's
// directions are read the first time something lies nearest to it. A thing
// that lies still keeps its path-frame measures (a Memo) for as long as its
// nearest sample is the same one.
//
// Buffers are reused; reading the road allocates nothing once they are big
// enough.
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/autoplay_planner.h"

namespace engine {
class SplinePath;
}

namespace app {

class AutoplayRoad {
 public:
  // Samples are this far apart along a path.
  static constexpr float kStep = 2.0f;
  // Things further than this above or below the path are scenery.
  static constexpr float kMaxHeight = 8.0f;

  // What a still thing keeps of its conversion: the sample it was measured
  // from, and its measures there (sideways, and along from the sample).
  struct Memo {
    const engine::SplinePath* path = nullptr;
    std::uint64_t serial = 0;  // of the path's object: an address may be reused
    unsigned revision = 0;
    int index = -1;
    bool near = false;  // within kMaxHeight of the path
    float x0 = 0.0f, x1 = 0.0f, along = 0.0f, half_along = 0.0f;
  };

  AutoplayRoad();

  // A new reading: the samples of the paths added until End().
  void Begin();
  // The samples of `path` whose distance from the runner's sample point lies
  // in [from, to]; `base` is that point's distance along this path (beyond
  // its end for the paths after the runner's, so negative there).
  void AddPath(const engine::SplinePath& path, double base, float from, float to);
  void End();

  bool Empty() const { return frames_.empty(); }
  std::size_t Samples() const { return frames_.size(); }
  // The i-th sample's position and its distance from the runner's sample
  // point.
  glm::vec3 SamplePosition(std::size_t i) const { return frames_[i].pos; }
  float SampleAlong(std::size_t i) const { return frames_[i].along; }

  // An oriented box (centre, axes, half extents) in the path frame of its
  // nearest sample, s measured from the runner's body (`bodyAlong` ahead of
  // its sample point). False when it lies off the path's height band or
  // outside [0, lookahead]. With a memo, a still box is measured once per
  // sample; the answer is the one without.
  bool ToPathFrame(const glm::vec3& c, const glm::vec3& r, const glm::vec3& u, const glm::vec3& f,
                   const glm::vec3& half, float bodyAlong, float lookahead, PlanItem& out, Memo* memo = nullptr);

  // Samples kept from the last reading (on by default); off, every reading
  // evaluates its samples anew.
  void SetReuse(bool on) { reuse_ = on; }
  // Path evaluations so far (positions and directions).
  long long Evaluations() const { return evaluations_; }

 private:
  struct Frame {
    glm::vec3 pos{0.0f}, right{1, 0, 0}, forward{0, 0, 1};
    float along = 0.0f;
    const engine::SplinePath* path = nullptr;
    std::uint64_t serial = 0;
    unsigned revision = 0;
    int index = 0;
    double percent = 0.0;
    bool directions = false;
  };

  // The last reading's sample of `path` number `index`, or null.
  Frame* Kept(const engine::SplinePath* path, std::uint64_t serial, unsigned revision, int index);
  std::size_t NearestFrame(const glm::vec3& c) const;

  std::vector<Frame> frames_, kept_;
  std::size_t kept_cursor_ = 0;
  std::vector<float> frame_x_, frame_y_, frame_z_;  // frames_' positions, padded to fours
  bool reuse_ = true;
  long long evaluations_ = 0;
};

}  // namespace app
