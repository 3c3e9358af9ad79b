#pragma once
// Reads a binary-formatter stream into a Graph.
//
// The bytes come from files that a user or another program can change, so
// every length, count, id and nesting depth is checked against what is left
// and against fixed limits; any fault gives an error message, never a crash
// or an allocation the input size does not justify. References are resolved
// after the whole stream is read, since they may point forward.
#include <cstddef>
#include <string_view>

#include "platform/nrbf/graph.h"

namespace platform::nrbf {

struct ReadLimits {
  std::size_t max_bytes = 16u << 20;         // larger streams are refused outright
  std::size_t max_values = 1u << 18;         // members and elements over the whole stream
  int max_depth = 32;                        // objects nested inline in one another
  std::size_t max_copied_bytes = 32u << 20;  // class metadata repeated by later records
};

Result<Graph> Read(std::string_view bytes, const ReadLimits& limits = {});

}  // namespace platform::nrbf
