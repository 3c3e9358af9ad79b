#pragma once
// Counts the heap allocations of a benchmark program by replacing the global
// operator new. Include it in exactly one file of every benchmark program
// that reports allocations. Sanitizer builds bring their own allocator; there
// nothing is replaced and kAvailable is false (report -1 then).
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_alloc {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAvailable = false;
#else
inline constexpr bool kAvailable = true;
#endif

inline std::atomic<long long> allocations{0};
// Only allocations made while this is on are counted.
inline std::atomic<bool> counting{true};
// Called for each counted allocation (an allocation-site tracer, say); it
// must not allocate.
inline void (*on_allocation)() = nullptr;

inline void* Counted(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (on_allocation) on_allocation();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

// Allocations per iteration since `before`, or -1 where nothing is counted.
inline double PerIteration(long long before, long long iterations) {
  if (!kAvailable || iterations <= 0) return -1.0;
  return static_cast<double>(allocations.load() - before) / static_cast<double>(iterations);
}

}  // namespace bench_alloc

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) { return bench_alloc::Counted(n); }
void* operator new[](std::size_t n) { return bench_alloc::Counted(n); }
// The replacements are malloc and free underneath; GCC cannot see that these
// new and delete belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
