/*
 * Turns a graph into one byte stream in a single breadth-first pass: the queue starts with the
 * root, and writing an object's values queues the objects they reference, while strings and inline
 * values go out on the spot. One counter hands out ids for objects, strings and libraries alike,
 * and name tables remember which strings, libraries and class layouts are already in the stream.
 * Faults are thrown as FormatError and become a failed Result in Writer::Write, so a partly filled
 * buffer is not handed out.
 */
#include "platform/nrbf/writer.h"

#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

#include "platform/nrbf/records.h"

namespace platform::nrbf {
namespace {

// Ids by name, for the few names one stream has (libraries, strings, class
// layouts): open addressing over views into the graph, emptied between
// streams without giving back its room.
class NameTable {
 public:
  // Must run before the other calls, as an empty slot array gives the index mask no valid range.
  // The size stays a power of two so that a mask can pick the slot; 20 names give 64 slots, since
  // 16 and 32 are below 40.
  void Reset(std::size_t names) {
    std::size_t size = 16;
    while (size < 2 * names) size *= 2;
    slots_.assign(size, Slot{});
    count_ = 0;
  }
  // The id stored for `name`, or 0.
  std::int32_t Find(std::string_view name) const {
    for (std::size_t i = Start(name);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      // Zero marks an empty slot, so a stored id must not be 0: ids from NextId start at 1, and
      // layout heads are stored as index plus one.
      if (s.id == 0) return 0;
      if (s.name == name) return s.id;
    }
  }
  // Stores a name not stored yet; `name` must outlive the stream.
  void Put(std::string_view name, std::int32_t id) {
    // At most half full, so a search always ends at an empty slot.
    if (2 * (count_ + 1) > slots_.size()) Grow();
    std::size_t i = Start(name);
    while (slots_[i].id != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {name, id};
    ++count_;
  }
  // Replaces the id of a stored name.
  void Set(std::string_view name, std::int32_t id) {
    for (std::size_t i = Start(name);; i = (i + 1) & (slots_.size() - 1))
      if (slots_[i].name == name) {
        slots_[i].id = id;
        return;
      }
  }

 private:
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    // Put counts the names again, so the count restarts at zero. The doubled table has room for
    // all the old names, so Put does not grow it again from here; with 16 slots, the ninth name
    // (18 > 16) brings it to 32.
    count_ = 0;
    for (const Slot& s : old)
      if (s.id != 0) Put(s.name, s.id);
  }
  struct Slot {
    std::string_view name;
    std::int32_t id = 0;
  };
  std::size_t Start(std::string_view name) const { return std::hash<std::string_view>{}(name) & (slots_.size() - 1); }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace

class Emitter {
 public:
  // The bytes of `g`, in a buffer kept for the next stream.
  const std::string& Run(const Graph& g) {
    g_ = &g;
    out_.clear();
    id_of_.assign(g.objects.size(), 0);
    queue_.clear();
    head_ = 0;
    next_id_ = 1;
    // An exception thrown inside an inline value skips the decrement in WriteValue, so a failed
    // run can leave this above zero.
    depth_ = 0;
    // Every name below is a string of some object, so the object count
    // bounds each table.
    libraries_.Reset(g.objects.size());
    strings_.Reset(g.objects.size());
    layout_heads_.Reset(g.objects.size());
    layouts_.clear();
    return Emit();
  }

 private:
  const std::string& Emit() {
    const Graph& g = *g_;
    if (g.root < 0 || static_cast<std::size_t>(g.root) >= g.objects.size()) Fail("graph has no root");
    if (Obj(g.root).kind != Object::Kind::Class) Fail("root is not a class object");
    // The root gets its id before anything is written, so a member that points back at it becomes
    // a plain reference and does not queue it again.
    id_of_[static_cast<std::size_t>(g.root)] = NextId();
    U8(RecordType::SerializedStreamHeader);
    I32(id_of_[static_cast<std::size_t>(g.root)]);
    I32(-1);
    I32(1);
    I32(0);
    queue_.push_back(g.root);
    while (head_ < queue_.size()) {
      // Copied out by value, because writing this object may append to the queue and move its
      // storage.
      const int index = queue_[head_++];
      const Object& o = Obj(index);
      if (o.kind == Object::Kind::Class) {
        WriteClass(index, id_of_[static_cast<std::size_t>(index)]);
      } else if (o.kind == Object::Kind::Array) {
        WriteArray(index);
      } else {
        Fail("a string is queued as an object");
      }
    }
    U8(RecordType::MessageEnd);
    return out_;
  }

  [[noreturn]] static void Fail(const std::string& what) { throw FormatError(what); }

  const Object& Obj(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= g_->objects.size()) Fail("reference to a missing object");
    return g_->objects[static_cast<std::size_t>(index)];
  }
  std::int32_t NextId() {
    if (next_id_ == std::numeric_limits<std::int32_t>::max()) Fail("too many objects");
    return next_id_++;
  }

  void U8(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void U8(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
  void LittleEndian(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void I32(std::int32_t v) { LittleEndian(static_cast<std::uint32_t>(v), 4); }
  void LengthPrefixed(const std::string& s) {
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Fail("string too long");
    auto n = static_cast<std::uint32_t>(s.size());
    // Seven bits go in each byte, lowest first, with the high bit set while more follow: 300
    // splits into 44 and 2, written as AC 02. The do-while still writes one zero byte for an empty
    // string.
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n != 0) b |= 0x80;
      U8(b);
    } while (n != 0);
    out_ += s;
  }

  // Writes a whole record when the name is new, so it must be called between records, before the
  // caller has put out its own type byte.
  std::int32_t Library(const std::string& name) {
    if (const std::int32_t known = libraries_.Find(name); known != 0) return known;
    const std::int32_t id = NextId();
    libraries_.Put(name, id);
    U8(RecordType::BinaryLibrary);
    I32(id);
    LengthPrefixed(name);
    return id;
  }
  // Library records come before the record that names them.
  void NeedLibraries(const MemberType& t) {
    if (t.binary == BinaryType::Class) Library(t.library);
  }

  void TypeKinds(const std::vector<MemberType>& types) {
    for (const MemberType& t : types) U8(static_cast<std::uint8_t>(t.binary));
  }
  void TypeInfo(const MemberType& t) {
    switch (t.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.primitive)); break;
      case BinaryType::SystemClass: LengthPrefixed(t.class_name); break;
      case BinaryType::Class:
        LengthPrefixed(t.class_name);
        // Only looks the id up: this is the middle of a record, and a library record would split
        // it. NeedLibraries must have run for this type beforehand.
        if (const std::int32_t library = libraries_.Find(t.library); library != 0) {
          I32(library);
        } else {
          Fail("a class names a library that was never written");
        }
        break;
      default: break;
    }
  }

  // The id of an object written earlier with the same class layout, or 0.
  // Layouts are grouped by class name, so a lookup compares few candidates.
  std::int32_t LayoutWrittenAs(const Object& o) const {
    // The table holds one plus the index of the newest layout of a name;
    // each layout links to the one before it.
    for (std::int32_t at = layout_heads_.Find(o.name) - 1; at >= 0;
         at = layouts_[static_cast<std::size_t>(at)].before) {
      const Layout& l = layouts_[static_cast<std::size_t>(at)];
      const Object& w = g_->objects[static_cast<std::size_t>(l.index)];
      if (w.library == o.library && w.member_names == o.member_names && w.member_types == o.member_types) return l.id;
    }
    return 0;
  }
  void AddLayout(const Object& o, int index, std::int32_t id) {
    const std::int32_t head = layout_heads_.Find(o.name);
    // With no earlier layout of the name, head is 0 and the link becomes -1, the end of the chain.
    // If head is 1 and three layouts exist, the new one takes index 3, links to index 0 and is
    // stored as head 4.
    layouts_.push_back({index, id, head - 1});
    const auto at = static_cast<std::int32_t>(layouts_.size());
    if (head == 0) {
      layout_heads_.Put(o.name, at);
    } else {
      layout_heads_.Set(o.name, at);
    }
  }

  void WriteClass(int index, std::int32_t id) {
    const Object& o = Obj(index);
    if (o.member_names.size() != o.member_types.size() || o.values.size() != o.member_types.size())
      Fail("class " + o.name + " has mismatched member lists");
    if (const std::int32_t layout = LayoutWrittenAs(o); layout != 0) {
      U8(RecordType::ClassWithId);
      I32(id);
      I32(layout);
    } else {
      // Registered ahead of the values, which may hold inline objects of the same class: by then
      // the metadata is in the stream and they can refer to it.
      AddLayout(o, index, id);
      const bool system = o.library.empty();
      std::int32_t library = 0;
      if (!system) library = Library(o.library);
      for (const MemberType& t : o.member_types) NeedLibraries(t);
      U8(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
      I32(id);
      LengthPrefixed(o.name);
      I32(static_cast<std::int32_t>(o.member_names.size()));
      for (const std::string& n : o.member_names) LengthPrefixed(n);
      TypeKinds(o.member_types);
      for (const MemberType& t : o.member_types) TypeInfo(t);
      if (!system) I32(library);
    }
    for (std::size_t i = 0; i < o.values.size(); ++i) WriteValue(o.member_types[i], o.values[i], o.member_names[i]);
  }

  void WriteArray(int index) {
    const Object& o = Obj(index);
    NeedLibraries(o.element_type);
    U8(RecordType::BinaryArray);
    I32(id_of_[static_cast<std::size_t>(index)]);
    U8(0);  // single-dimension array
    I32(1);
    I32(static_cast<std::int32_t>(o.values.size()));
    U8(static_cast<std::uint8_t>(o.element_type.binary));
    TypeInfo(o.element_type);
    std::size_t i = 0;
    while (i < o.values.size()) {
      // A run of nulls collapses into one record: a single null takes 1 byte, 2 to 255 take 2
      // bytes, and 300 take 5. Primitive elements are bare values without a record type, so a null
      // record cannot stand among them.
      if (o.element_type.binary != BinaryType::Primitive && o.values[i].IsNull()) {
        std::size_t run = 1;
        while (i + run < o.values.size() && o.values[i + run].IsNull()) ++run;
        if (run == 1) {
          U8(RecordType::ObjectNull);
        } else if (run < 256) {
          U8(RecordType::ObjectNullMultiple256);
          U8(static_cast<std::uint8_t>(run));
        } else {
          U8(RecordType::ObjectNullMultiple);
          I32(static_cast<std::int32_t>(run));
        }
        i += run;
        continue;
      }
      WriteValue(o.element_type, o.values[i], o.element_type.class_name);
      ++i;
    }
  }

  void WritePrimitive(PrimitiveType p, const Value& v, const std::string& where) {
    auto need = [&](Value::Kind k) {
      if (v.kind != k) Fail(where + ": value does not match its primitive type");
    };
    switch (p) {
      case PrimitiveType::Boolean:
        need(Value::Kind::Bool);
        U8(v.i != 0 ? 1 : 0);
        return;
      case PrimitiveType::Int32:
        need(Value::Kind::Int);
        // Checked before narrowing, as the cast would drop the high bits: 4294967296 would go out
        // as 0.
        if (v.i < std::numeric_limits<std::int32_t>::min() || v.i > std::numeric_limits<std::int32_t>::max())
          Fail(where + ": value out of Int32 range");
        I32(static_cast<std::int32_t>(v.i));
        return;
      case PrimitiveType::Int64:
        need(Value::Kind::Int);
        LittleEndian(static_cast<std::uint64_t>(v.i), 8);
        return;
      case PrimitiveType::DateTime:
        need(Value::Kind::Date);
        LittleEndian(v.u, 8);
        return;
      case PrimitiveType::Double: {
        need(Value::Kind::Float);
        std::uint64_t bits;
        std::memcpy(&bits, &v.f, sizeof bits);
        LittleEndian(bits, 8);
        return;
      }
      default:
        Fail(where + ": primitive type " + std::to_string(static_cast<int>(p)) + " is not written by this codec");
    }
  }

  void WriteValue(const MemberType& t, const Value& v, const std::string& where) {
    if (t.binary == BinaryType::Primitive) {
      WritePrimitive(t.primitive, v, where);
      return;
    }
    if (v.IsNull()) {
      U8(RecordType::ObjectNull);
      return;
    }
    if (v.kind != Value::Kind::Ref) Fail(where + ": a primitive value where an object is declared");
    const Object& o = Obj(v.ref);
    if (o.kind == Object::Kind::String) {
      // Looked up by text and not by object index, so two string objects with equal text share one
      // id. Strings use neither id_of_ nor the queue.
      if (const std::int32_t known = strings_.Find(o.text); known != 0) {
        U8(RecordType::MemberReference);
        I32(known);
        return;
      }
      const std::int32_t id = NextId();
      strings_.Put(o.text, id);
      U8(RecordType::BinaryObjectString);
      I32(id);
      LengthPrefixed(o.text);
      return;
    }
    if (o.inline_value) {
      if (o.kind != Object::Kind::Class) Fail(where + ": only classes can be written inline");
      // Thirty-two levels pass and the next one fails. This also stops an inline value that
      // contains itself, which would otherwise recurse without end.
      if (++depth_ > 32) Fail(where + ": value types nested too deeply");
      // Inline objects take their id from the same counter but negated, so 7 becomes -7. It is not
      // kept in id_of_: a value referenced twice is written twice, under two ids.
      WriteClass(v.ref, -NextId());
      --depth_;
      return;
    }
    std::int32_t& id = id_of_[static_cast<std::size_t>(v.ref)];
    // Zero means not referenced so far. Only the first reference assigns an id and queues the
    // object, so it is written once however many members point to it, and reference cycles come to
    // an end.
    if (id == 0) {
      id = NextId();
      queue_.push_back(v.ref);
    }
    U8(RecordType::MemberReference);
    I32(id);
  }

  struct Layout {
    int index;            // the object written with it
    std::int32_t id;      // that object's id
    std::int32_t before;  // the previous layout of the same name, or -1
  };

  const Graph* g_ = nullptr;
  std::string out_;
  std::vector<std::int32_t> id_of_;
  // Objects to write, in the order first referenced; head_ is the next.
  std::vector<int> queue_;
  std::size_t head_ = 0;
  std::int32_t next_id_ = 1;
  int depth_ = 0;
  NameTable libraries_;
  NameTable strings_;
  NameTable layout_heads_;
  std::vector<Layout> layouts_;
};

Result<std::string> Write(const Graph& graph) {
  Writer w;
  auto bytes = w.Write(graph);
  if (!bytes) return Result<std::string>::Fail(bytes.error());
  // Copied, because the view points into a buffer that dies with the local Writer.
  return std::string(*bytes);
}

Writer::Writer() : emitter_(std::make_unique<Emitter>()) {}
// Defined here, where Emitter is a complete type, as unique_ptr needs that to delete it.
Writer::~Writer() = default;

Result<std::string_view> Writer::Write(const Graph& graph) {
  try {
    return std::string_view(emitter_->Run(graph));
  } catch (const FormatError& e) {
    return Result<std::string_view>::Fail(e.what());
  }
}

}  // namespace platform::nrbf
