#pragma once
// Counts the heap allocations of a benchmark program by replacing the global
// operator new. Include it in exactly one file of the program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_alloc {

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

}  // namespace bench_alloc

void* operator new(std::size_t n) { return bench_alloc::Counted(n); }
void* operator new[](std::size_t n) { return bench_alloc::Counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
