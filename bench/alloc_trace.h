#pragma once
// Records where the counted allocations of a benchmark come from, for
// KESTO_ALLOC_TRACE=1: a table of call stacks (offsets into the program),
// printed most frequent first. Fixed tables: the tracer must not allocate.
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/alloc_counter.h"

namespace bench_alloc_trace {

inline constexpr int kDepth = 12;
inline constexpr int kSites = 4096;
struct Site {
  void* frames[kDepth];
  int depth;
  long long count;
};
inline Site g_sites[kSites];
inline int g_site_count = 0;
inline long long g_unrecorded = 0;  // allocations past a full table
inline bool g_tracing = false;
inline thread_local bool t_in_tracer = false;

inline void RecordSite() {
  if (t_in_tracer) return;
  t_in_tracer = true;
  void* frames[kDepth + 2];
  const int n = backtrace(frames, kDepth + 2);
  // Skip this function and the counting allocator.
  void** f = frames + 2;
  const int depth = std::max(0, n - 2);
  for (int i = 0; i < g_site_count; ++i) {
    Site& s = g_sites[i];
    if (s.depth == depth && std::equal(f, f + depth, s.frames)) {
      ++s.count;
      t_in_tracer = false;
      return;
    }
  }
  if (g_site_count < kSites) {
    Site& s = g_sites[g_site_count++];
    std::copy(f, f + depth, s.frames);
    s.depth = depth;
    s.count = 1;
  } else {
    ++g_unrecorded;
  }
  t_in_tracer = false;
}

inline void PrintSites() {
  std::sort(g_sites, g_sites + g_site_count, [](const Site& a, const Site& b) { return a.count > b.count; });
  std::fprintf(stderr, "Allocation sites while the level runs (offsets into the program), %lld not recorded:\n",
               g_unrecorded);
  for (int i = 0; i < g_site_count; ++i) {
    const Site& s = g_sites[i];
    std::fprintf(stderr, "%lld allocations:", s.count);
    for (int j = 0; j < s.depth; ++j) {
      Dl_info info{};
      if (dladdr(s.frames[j], &info) && info.dli_fbase)
        std::fprintf(stderr, " %#lx",
                     static_cast<unsigned long>(static_cast<char*>(s.frames[j]) - static_cast<char*>(info.dli_fbase)));
    }
    std::fprintf(stderr, "\n");
  }
}

// Turns tracing on when KESTO_ALLOC_TRACE is set: every counted allocation
// records its site from then on.
inline bool StartFromEnvironment() {
  g_tracing = std::getenv("KESTO_ALLOC_TRACE") != nullptr;
  if (g_tracing) {
    bench_alloc::on_allocation = RecordSite;
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder before anything is counted
  }
  return g_tracing;
}

}  // namespace bench_alloc_trace
