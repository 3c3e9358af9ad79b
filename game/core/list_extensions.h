#pragma once
// A random pick from a list, drawn from the engine's shared generator.
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

class ListExtensions final {
 public:
  ListExtensions() = delete;

  // The element at an engine random index in [0, count). An empty list has
  // nothing to pick: that is logged and a default-constructed T comes back,
  // without drawing from the generator.
  template <typename T>
  static T Random(const std::vector<T>& list) {
    if (list.empty()) {
      // Mended: an empty list used to index past its end.
      engine::Log::Warning("ListExtensions.Random: the list is empty; returning a default value");
      return T{};
    }
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }
};

}  // namespace game
