#pragma once
// Record kinds of the stream and bookkeeping shared by reader and writer.
#include <cstdint>

namespace platform::nrbf {

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

// A library id read before its library record may have been seen; the name
// is filled in once the whole stream is read.
struct LibraryFixup {
  int object;  // index of the object whose type names the library
  int member;  // member index, -1 for the class itself, -2 for the element type
  std::int32_t library_id;
};

}  // namespace platform::nrbf
