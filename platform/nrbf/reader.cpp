/*
 * Turns a byte stream of tagged records into a Graph whose references are object indexes. Records
 * are read in one forward pass: each object is registered under its stream id before its members
 * or elements are read, and nested objects are read by recursion. References and library names
 * stay as stream ids during that pass, because their targets may come later, and one final step
 * swaps them for indexes and names. Every check fails by throwing FormatError, which the entry
 * point at the end turns into a failed Result. Limits on size, depth, value count and copied names
 * are charged along the way.
 */
#include "platform/nrbf/reader.h"

#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/nrbf/records.h"

namespace platform::nrbf {
namespace {

// Good for one Run: the position, the id tables and the running totals start empty and are not
// reset, and Run moves the graph out.
class Parser {
 public:
  Parser(std::string_view bytes, const ReadLimits& limits) : in_(bytes), limits_(limits) {}

  Graph Run() {
    if (in_.size() > limits_.max_bytes) Fail("stream is larger than " + std::to_string(limits_.max_bytes) + " bytes");
    if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
      Fail("stream does not start with a header record");
    // The root is kept as a stream id until all records are in, since its object has not been read
    // yet.
    const std::int32_t root_id = I32();
    I32();  // header id: unused by this format
    const std::int32_t major = I32();
    const std::int32_t minor = I32();
    if (major != 1 || minor != 0)
      Fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));

    // Top-level records only add objects and libraries; the ids returned here are dropped because
    // the id tables already hold them. A reference or a null has no owner at this level, so it is
    // refused.
    for (;;) {
      const auto type = static_cast<RecordType>(U8());
      if (type == RecordType::MessageEnd) break;
      switch (type) {
        case RecordType::BinaryLibrary: ReadLibrary(); break;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: ReadClass(type, 0); break;
        case RecordType::BinaryObjectString: ReadString(); break;
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: ReadArray(type, 0); break;
        default: Fail("unexpected record type " + std::to_string(static_cast<int>(type)) + " at top level");
      }
    }
    // Must come after the last record: before that, a valid forward reference would look like a
    // missing object.
    Resolve(root_id);
    return std::move(graph_);
  }

 private:
  // The offset is the current read position, so it usually lies just past the bytes that failed
  // the check. For a read that runs out of input it is where that read began.
  [[noreturn]] void Fail(const std::string& what) const {
    throw FormatError(what + " (at byte " + std::to_string(pos_) + ")");
  }

  // ---- raw input ----
  void Need(std::size_t n) const {
    // pos_ advances only after this check, so it stays at or below the size and the subtraction
    // cannot wrap. Comparing pos_ + n with the size instead could overflow for a huge n.
    if (in_.size() - pos_ < n) Fail("stream ends early");
  }
  std::uint8_t U8() {
    Need(1);
    return static_cast<std::uint8_t>(in_[pos_++]);
  }
  // Puts the lowest byte first whatever the host's byte order: 2C 01 00 00 gives 0x12C, which is
  // 300. n may be at most 8, the width of the result.
  std::uint64_t LittleEndian(std::size_t n) {
    Need(n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += n;
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(4))); }
  std::int64_t I64() { return static_cast<std::int64_t>(LittleEndian(8)); }

  // A count that must be non-negative and small enough to be backed by input.
  std::int32_t Count(const char* what) {
    const std::int32_t n = I32();
    if (n < 0) Fail(std::string("negative ") + what);
    return n;
  }

  // The length comes in groups of seven bits, lowest first, with the top bit of each byte saying
  // that another follows. AC 02 gives 0x2C + (2 << 7) = 300.
  std::string LengthPrefixed() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      // Shifts run 0, 7, 14, 21, 28, so a fifth byte is the last one accepted and the shift stays
      // below the 32 bits of length.
      if (shift > 28) Fail("string length prefix is too long");
      const std::uint8_t b = U8();
      length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
      Fail("string length out of range");
    // Checked before the string is built, so a large claimed length cannot cause an allocation the
    // input does not back.
    Need(length);
    std::string s(in_.substr(pos_, length));
    pos_ += length;
    return s;
  }

  // One total is shared by class members and array elements. Testing n first keeps max_values - n
  // from wrapping: with a limit of 10 and 7 used, n = 4 fails because 7 > 6, while n = 3 just
  // fits.
  void Budget(std::size_t n) {
    if (n > limits_.max_values || values_ > limits_.max_values - n) Fail("too many members or elements");
    values_ += n;
  }

  // Works like Budget, but counts bytes of class metadata duplicated by ClassWithId records.
  void Charge(std::size_t bytes) {
    if (bytes > limits_.max_copied_bytes || copied_ > limits_.max_copied_bytes - bytes)
      Fail("class metadata reused too often");
    copied_ += bytes;
  }

  // ---- objects and ids ----
  int Register(std::int32_t id, Object o) {
    // Returns the object's index in the graph, which is what later code should hold on to. Id 0
    // and repeated ids are refused, so each id names exactly one object.
    if (id == 0) Fail("object id 0");
    const int index = graph_.Add(std::move(o));
    if (!index_of_id_.emplace(id, index).second) Fail("object id " + std::to_string(id) + " used twice");
    return index;
  }
  static Value RefToId(std::int32_t id) {
    Value v;
    v.kind = Value::Kind::Ref;
    v.i = id;  // turned into an object index by Resolve
    return v;
  }

  // Only records the name under its id. Classes may name the library before or after this record,
  // since the lookup waits for Resolve.
  void ReadLibrary() {
    const std::int32_t id = I32();
    std::string name = LengthPrefixed();
    if (!libraries_.emplace(id, std::move(name)).second) Fail("library id " + std::to_string(id) + " used twice");
  }

  // A string becomes an object of its own, so several values can refer to the same one by id.
  std::int32_t ReadString() {
    const std::int32_t id = I32();
    Object o;
    o.kind = Object::Kind::String;
    o.text = LengthPrefixed();
    Register(id, std::move(o));
    return id;
  }

  // Reads what follows a type's kind byte. For a library class that includes a library id, noted
  // as a fixup whose member says where the name goes: a member index, or -2 for an array's element
  // type. The object is -1 until the caller knows its index.
  MemberType ReadTypeInfo(BinaryType binary, std::vector<LibraryFixup>& fixups, int member) {
    MemberType t;
    t.binary = binary;
    switch (binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: t.primitive = ReadPrimitiveType(); break;
      case BinaryType::SystemClass: t.class_name = LengthPrefixed(); break;
      case BinaryType::Class:
        t.class_name = LengthPrefixed();
        fixups.push_back({-1, member, I32()});
        break;
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray: break;
    }
    return t;
  }

  BinaryType ReadBinaryType() {
    const std::uint8_t b = U8();
    if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) Fail("unknown member type " + std::to_string(b));
    return static_cast<BinaryType>(b);
  }

  PrimitiveType ReadPrimitiveType() {
    const std::uint8_t p = U8();
    // Null is refused here, so a declared type read from the stream does not reach the Null case
    // of ReadPrimitive.
    if (p < 1 || p > 18 || p == 4 || p == static_cast<std::uint8_t>(PrimitiveType::Null))
      Fail("unknown primitive type " + std::to_string(p));
    return static_cast<PrimitiveType>(p);
  }

  Value ReadPrimitive(PrimitiveType p) {
    switch (p) {
      case PrimitiveType::Boolean: return Value::Bool(U8() != 0);
      case PrimitiveType::Byte: return UInt(U8());
      case PrimitiveType::SByte: return Value::Int(static_cast<std::int8_t>(U8()));
      case PrimitiveType::Char: {
        // One UTF-8 encoded character.
        const std::uint8_t lead = U8();
        // The lead byte's high bits give the number of bytes that follow; -1 marks a byte that
        // cannot start a character.
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        if (extra < 0) Fail("malformed character");
        // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F,
        // so c starts at 2, becomes (2 << 6) | 0x02 = 130, then (130 << 6) | 0x2C = 8364, or
        // 0x20AC.
        std::int64_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) c = (c << 6) | (U8() & 0x3F);
        return Value::Int(c);
      }
      // The cast to a signed type of the stored width is what extends the sign: FF FF gives -1
      // here but 65535 as UInt16.
      case PrimitiveType::Int16: return Value::Int(static_cast<std::int16_t>(LittleEndian(2)));
      case PrimitiveType::UInt16: return UInt(LittleEndian(2));
      case PrimitiveType::Int32: return Value::Int(I32());
      case PrimitiveType::UInt32: return UInt(LittleEndian(4));
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan: return Value::Int(I64());
      case PrimitiveType::UInt64: return UInt(LittleEndian(8));
      case PrimitiveType::DateTime: return Value::Date(DateTime{LittleEndian(8)});
      case PrimitiveType::Single: {
        const auto bits = static_cast<std::uint32_t>(LittleEndian(4));
        float f;
        // Copies the bit pattern; a numeric cast would turn the integer's value into a float
        // instead.
        std::memcpy(&f, &bits, sizeof f);
        return Float(f);
      }
      case PrimitiveType::Double: {
        const std::uint64_t bits = LittleEndian(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Float(d);
      }
      case PrimitiveType::Decimal:
      case PrimitiveType::String: {
        // Decimals travel as text; neither kind is used by our classes, so
        // the value is read past and dropped.
        LengthPrefixed();
        return Value::Null();
      }
      case PrimitiveType::Null: break;
    }
    Fail("unknown primitive type");
  }
  static Value UInt(std::uint64_t u) {
    Value v;
    v.kind = Value::Kind::UInt;
    v.u = u;
    return v;
  }
  static Value Float(double f) {
    Value v;
    v.kind = Value::Kind::Float;
    v.f = f;
    return v;
  }

  // A member value that is stored as a record: an object, a reference or null.
  // `nulls` receives the count of a null run; only arrays allow those.
  Value ReadRecordValue(int depth, std::int64_t* nulls) {
    // Loops because library records may stand in front of the value; each is stored and the next
    // record tried until one yields a value.
    for (;;) {
      const auto type = static_cast<RecordType>(U8());
      switch (type) {
        case RecordType::BinaryLibrary: ReadLibrary(); continue;
        case RecordType::BinaryObjectString: return RefToId(ReadString());
        case RecordType::MemberReference: return RefToId(I32());
        case RecordType::ObjectNull: return Value::Null();
        case RecordType::MemberPrimitiveTyped: return ReadPrimitive(ReadPrimitiveType());
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        // Depth grows by one per nested class or array, which bounds the recursion between
        // ReadClass, ReadArray and this method.
        case RecordType::ClassWithMembersAndTypes: return RefToId(ReadClass(type, depth + 1));
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: return RefToId(ReadArray(type, depth + 1));
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple:
          // Class members pass a null pointer, as one member takes exactly one value and a run
          // could not be spread over several.
          if (nulls == nullptr) Fail("null run outside an array");
          *nulls = type == RecordType::ObjectNullMultiple256 ? U8() : Count("null count");
          return Value::Null();
        default: Fail("unexpected record type " + std::to_string(static_cast<int>(type)) + " as a value");
      }
    }
  }

  // Primitives with a declared type are stored bare, without a leading record type byte, so the
  // declared type alone decides how the next bytes are read.
  Value ReadValue(const MemberType& t, int depth, std::int64_t* nulls) {
    if (t.binary == BinaryType::Primitive) return ReadPrimitive(t.primitive);
    return ReadRecordValue(depth, nulls);
  }

  // Reads the metadata, registers the object, then reads one value per member in declared order.
  // Returns the stream id rather than the index, since callers wrap it in a reference that Resolve
  // translates.
  std::int32_t ReadClass(RecordType type, int depth) {
    if (depth > limits_.max_depth) Fail("objects nested too deeply");
    Object o;
    o.kind = Object::Kind::Class;
    std::vector<LibraryFixup> fixups;
    std::int32_t id = 0;
    if (type == RecordType::ClassWithId) {
      id = I32();
      const std::int32_t metadata = I32();
      // Only classes that spelled out their own members are listed here, so a ClassWithId record
      // has to name one of those and not another ClassWithId object.
      const auto it = metadata_of_id_.find(metadata);
      if (it == metadata_of_id_.end()) Fail("class metadata " + std::to_string(metadata) + " not defined before use");
      const Object& m = graph_.objects[static_cast<std::size_t>(it->second)];
      o.name = m.name;
      o.library = m.library;
      o.member_names = m.member_names;
      o.member_types = m.member_types;
      Budget(o.member_names.size());
      // A copy repeats the names; charge their bytes so that a long name
      // reused many times cannot grow memory past what the input justifies.
      std::size_t bytes = o.name.size();
      for (const std::string& n : o.member_names) bytes += n.size() + sizeof(MemberType);
      Charge(bytes);
      // The copied library names are still empty at this point, so the copy needs the same fixups
      // as the class it came from.
      for (const LibraryFixup& f : pending_of_meta_[metadata]) fixups.push_back(f);
    } else {
      id = I32();
      o.name = LengthPrefixed();
      const std::int32_t count = Count("member count");
      // Every member needs at least a byte of name; refuse counts that the
      // rest of the stream cannot hold before reserving anything.
      if (static_cast<std::size_t>(count) > in_.size() - pos_) Fail("member count exceeds the stream");
      Budget(static_cast<std::size_t>(count));
      o.member_names.reserve(static_cast<std::size_t>(count));
      for (std::int32_t i = 0; i < count; ++i) o.member_names.push_back(LengthPrefixed());
      const bool typed =
          type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
      if (typed) {
        std::vector<BinaryType> kinds;
        kinds.reserve(static_cast<std::size_t>(count));
        // All kind bytes come first, then the extra details of each member in the same order;
        // reading both in one loop would misread the stream.
        for (std::int32_t i = 0; i < count; ++i) kinds.push_back(ReadBinaryType());
        for (std::int32_t i = 0; i < count; ++i)
          o.member_types.push_back(ReadTypeInfo(kinds[static_cast<std::size_t>(i)], fixups, i));
      } else {
        // Without type information every member is a record of its own.
        o.member_types.assign(static_cast<std::size_t>(count), MemberType{});
      }
      const bool system =
          type == RecordType::SystemClassWithMembers || type == RecordType::SystemClassWithMembersAndTypes;
      // The library id of the class itself ends the metadata, after any type details. The member
      // value -1 directs the name to the object rather than to one of its members.
      if (!system) fixups.push_back({-1, -1, I32()});
    }
    // Inline objects (value types) carry negative ids in practice; mark them
    // so a graph read back writes the same way.
    o.inline_value = depth > 0;
    // Taken before the move below, which leaves o's vectors unusable as a source for the count.
    const std::size_t count = o.member_types.size();
    const int index = Register(id, std::move(o));
    if (type != RecordType::ClassWithId) {
      // Done before the members are read, so that a nested object of the same class, such as the
      // next node of a list, can already reuse this metadata.
      metadata_of_id_.emplace(id, index);
      pending_of_meta_[id] = fixups;
    }
    // Iterates by copy: the stored fixups keep object -1 as a template, and each object using the
    // class gets its own with its index filled in.
    for (LibraryFixup f : fixups) {
      f.object = index;
      library_fixups_.push_back(f);
    }
    for (std::size_t i = 0; i < count; ++i) {
      // The type is copied and the object looked up again by index after ReadValue, because
      // reading a nested value adds objects to the graph and may move the existing ones.
      const MemberType t = graph_.objects[static_cast<std::size_t>(index)].member_types[i];
      const Value v = ReadValue(t, depth, nullptr);
      graph_.objects[static_cast<std::size_t>(index)].values.push_back(v);
    }
    return id;
  }

  // Every array ends up as one flat list of values; the rank, the separate lengths and the lower
  // bounds are not kept.
  std::int32_t ReadArray(RecordType type, int depth) {
    if (depth > limits_.max_depth) Fail("objects nested too deeply");
    Object o;
    o.kind = Object::Kind::Array;
    const std::int32_t id = I32();
    std::size_t length = 0;
    std::vector<LibraryFixup> fixups;
    if (type == RecordType::BinaryArray) {
      const std::uint8_t shape = U8();
      if (shape > 5) Fail("unknown array shape " + std::to_string(shape));
      const std::int32_t rank = I32();
      if (rank < 1 || rank > 8) Fail("array rank out of range");
      std::size_t total = 1;
      for (std::int32_t r = 0; r < rank; ++r) {
        const auto n = static_cast<std::size_t>(Count("array length"));
        // Dividing the limit avoids an overflow in the product. Lengths 3 and 4 give 12; a zero
        // length skips the division and makes the total zero.
        if (n != 0 && total > limits_.max_values / n) Fail("array too large");
        total *= n;
      }
      const bool offset = shape >= 3;
      // Lower bounds are read only to move past them, one per dimension.
      if (offset)
        for (std::int32_t r = 0; r < rank; ++r) I32();
      length = total;
      o.element_type = ReadTypeInfo(ReadBinaryType(), fixups, -2);
    } else {
      length = static_cast<std::size_t>(Count("array length"));
      if (type == RecordType::ArraySinglePrimitive) {
        o.element_type = MemberType::Primitive(ReadPrimitiveType());
      } else if (type == RecordType::ArraySingleString) {
        o.element_type = MemberType::String();
      } else {
        o.element_type = MemberType{};
      }
    }
    // The length is charged before any element is read, because a null run can stand for many
    // elements with only a few input bytes.
    Budget(length);
    const int index = Register(id, std::move(o));
    for (LibraryFixup f : fixups) {
      f.object = index;
      library_fixups_.push_back(f);
    }
    const MemberType element = graph_.objects[static_cast<std::size_t>(index)].element_type;
    std::size_t filled = 0;
    // Counts elements, not records. With length 5, two values and then a run of three nulls take
    // filled from 1 to 2 to 5.
    while (filled < length) {
      std::int64_t nulls = 0;
      const Value v = ReadValue(element, depth, &nulls);
      auto& values = graph_.objects[static_cast<std::size_t>(index)].values;
      if (nulls > 0) {
        // filled is below length inside the loop, so the subtraction cannot wrap.
        if (static_cast<std::size_t>(nulls) > length - filled) Fail("null run past the end of the array");
        values.insert(values.end(), static_cast<std::size_t>(nulls), Value::Null());
        filled += static_cast<std::size_t>(nulls);
      } else {
        values.push_back(v);
        ++filled;
      }
    }
    return id;
  }

  // Replaces stream ids by what they stand for. If id 7 belongs to the third object added, a value
  // holding 7 gets ref 2. An id without an object or a library fails the whole read.
  void Resolve(std::int32_t root_id) {
    for (Object& o : graph_.objects)
      for (Value& v : o.values) {
        if (v.kind != Value::Kind::Ref) continue;
        const auto it = index_of_id_.find(static_cast<std::int32_t>(v.i));
        if (it == index_of_id_.end()) Fail("reference to missing object " + std::to_string(v.i));
        v.ref = it->second;
        v.i = 0;
      }
    for (const LibraryFixup& f : library_fixups_) {
      const auto it = libraries_.find(f.library_id);
      if (it == libraries_.end()) Fail("reference to missing library " + std::to_string(f.library_id));
      Object& o = graph_.objects[static_cast<std::size_t>(f.object)];
      // A member value of -1 means the class itself, -2 the element type of an array, and anything
      // else an index into member_types.
      if (f.member == -1) {
        o.library = it->second;
      } else if (f.member == -2) {
        o.element_type.library = it->second;
      } else {
        o.member_types[static_cast<std::size_t>(f.member)].library = it->second;
      }
    }
    const auto root = index_of_id_.find(root_id);
    if (root == index_of_id_.end()) Fail("root object " + std::to_string(root_id) + " missing");
    graph_.root = root->second;
  }

  // A view, so the caller's bytes must stay alive until Run returns.
  std::string_view in_;
  std::size_t pos_ = 0;
  ReadLimits limits_;
  std::size_t values_ = 0;
  std::size_t copied_ = 0;
  Graph graph_;
  // Stream ids to indexes in graph_.objects; covers strings, classes and arrays.
  std::unordered_map<std::int32_t, int> index_of_id_;
  std::unordered_map<std::int32_t, int> metadata_of_id_;
  // Library fixups per class metadata id, kept for later ClassWithId records.
  std::unordered_map<std::int32_t, std::vector<LibraryFixup>> pending_of_meta_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  // Fixups of all registered objects, applied by Resolve once every library record has been read.
  std::vector<LibraryFixup> library_fixups_;
};

}  // namespace

// Uses a fresh Parser per call. On failure the partly built graph goes away with it, and the
// caller gets only the message.
Result<Graph> Read(std::string_view bytes, const ReadLimits& limits) {
  try {
    return Parser(bytes, limits).Run();
  } catch (const FormatError& e) {
    return Result<Graph>::Fail(e.what());
  } catch (const std::bad_alloc&) {
    return Result<Graph>::Fail("stream needs more memory than is available");
  }
}

}  // namespace platform::nrbf
