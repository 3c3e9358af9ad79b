#pragma once
// What kind of build this is. Developer tools (the cheat menu) are only
// offered in debug builds; an optimised build defines NDEBUG.
namespace engine {

#ifdef NDEBUG
inline constexpr bool kDebugBuild = false;
#else
inline constexpr bool kDebugBuild = true;
#endif

}  // namespace engine
