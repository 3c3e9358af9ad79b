#pragma once
// Writes a Graph as a binary-formatter stream, laid out the way the .NET
// serialiser lays it out: the header (root id 1, header id -1, version 1.0),
// a library record just before the first class that needs it, the root
// object, then every referenced object in the order it was first referenced,
// then the end record. Value types are written inline; a class whose layout
// was written before is written by reference to that layout; strings with the
// same text are written once and shared by reference.
#include <string>

#include "platform/nrbf/graph.h"

namespace platform::nrbf {

// Fails only for a graph that does not fit its own declared types.
Result<std::string> Write(const Graph& graph);

}  // namespace platform::nrbf
