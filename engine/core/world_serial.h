#pragma once
// Tells worlds apart over the process: static state that belongs to a world
// keys itself on its serial, so a new world (a benchmark's next repetition)
// starts clean even where it reuses the old one's address.
#include <cstdint>

namespace engine {

class World;

// Never 0 and never reused; 0 for no world.
std::uint64_t WorldSerial(const World* world);
namespace detail {
// Kept by World as it becomes current and goes; inline, so code that only
// raises events needs nothing else of the engine.
inline std::uint64_t current_world_serial = 0;
}  // namespace detail

// Of World::Current(), or 0 when there is none.
inline std::uint64_t CurrentWorldSerial() { return detail::current_world_serial; }

}  // namespace engine
