#pragma once
// Writes a Graph as a binary-formatter stream, laid out the way the .NET
// serialiser lays it out: the header (root id 1, header id -1, version 1.0),
// a library record just before the first class that needs it, the root
// object, then every referenced object in the order it was first referenced,
// then the end record. Value types are written inline; a class whose layout
// was written before is written by reference to that layout; strings with the
// same text are written once and shared by reference.
#include <memory>
#include <string>
#include <string_view>

#include "platform/nrbf/graph.h"

namespace platform::nrbf {

// Fails only for a graph that does not fit its own declared types.
Result<std::string> Write(const Graph& graph);

class Emitter;

// Writes stream after stream into buffers it keeps: once a stream of some
// size has been written, writing one no bigger allocates nothing.
class Writer {
 public:
  Writer();
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  // As Write; the bytes stay valid until the next call.
  Result<std::string_view> Write(const Graph& graph);

 private:
  std::unique_ptr<Emitter> emitter_;
};

}  // namespace platform::nrbf
