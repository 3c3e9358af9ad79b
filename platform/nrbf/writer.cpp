#include "platform/nrbf/writer.h"

#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/nrbf/records.h"

namespace platform::nrbf {
namespace {

class Emitter {
 public:
  explicit Emitter(const Graph& g) : g_(g), id_of_(g.objects.size(), 0) {}

  std::string Run() {
    if (g_.root < 0 || static_cast<std::size_t>(g_.root) >= g_.objects.size()) Fail("graph has no root");
    if (Obj(g_.root).kind != Object::Kind::Class) Fail("root is not a class object");
    id_of_[static_cast<std::size_t>(g_.root)] = NextId();
    U8(RecordType::SerializedStreamHeader);
    I32(id_of_[static_cast<std::size_t>(g_.root)]);
    I32(-1);
    I32(1);
    I32(0);
    queue_.push_back(g_.root);
    while (!queue_.empty()) {
      const int index = queue_.front();
      queue_.pop_front();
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
    return std::move(out_);
  }

 private:
  [[noreturn]] static void Fail(const std::string& what) { throw FormatError(what); }

  const Object& Obj(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= g_.objects.size()) Fail("reference to a missing object");
    return g_.objects[static_cast<std::size_t>(index)];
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
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n != 0) b |= 0x80;
      U8(b);
    } while (n != 0);
    out_ += s;
  }

  std::int32_t Library(const std::string& name) {
    const auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    const std::int32_t id = NextId();
    libraries_.emplace(name, id);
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
        I32(libraries_.at(t.library));
        break;
      default: break;
    }
  }

  // The id of an object written earlier with the same class layout, or 0.
  // Layouts are grouped by class name, so a lookup compares few candidates.
  std::int32_t LayoutWrittenAs(const Object& o) const {
    const auto it = layouts_.find(o.name);
    if (it == layouts_.end()) return 0;
    for (const auto& [index, id] : it->second) {
      const Object& w = g_.objects[static_cast<std::size_t>(index)];
      if (w.library == o.library && w.member_names == o.member_names && w.member_types == o.member_types) return id;
    }
    return 0;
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
      layouts_[o.name].emplace_back(index, id);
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
      const auto it = strings_.find(o.text);
      if (it != strings_.end()) {
        U8(RecordType::MemberReference);
        I32(it->second);
        return;
      }
      const std::int32_t id = NextId();
      strings_.emplace(o.text, id);
      U8(RecordType::BinaryObjectString);
      I32(id);
      LengthPrefixed(o.text);
      return;
    }
    if (o.inline_value) {
      if (o.kind != Object::Kind::Class) Fail(where + ": only classes can be written inline");
      if (++depth_ > 32) Fail(where + ": value types nested too deeply");
      WriteClass(v.ref, -NextId());
      --depth_;
      return;
    }
    std::int32_t& id = id_of_[static_cast<std::size_t>(v.ref)];
    if (id == 0) {
      id = NextId();
      queue_.push_back(v.ref);
    }
    U8(RecordType::MemberReference);
    I32(id);
  }

  const Graph& g_;
  std::string out_;
  std::vector<std::int32_t> id_of_;
  std::deque<int> queue_;
  std::int32_t next_id_ = 1;
  int depth_ = 0;
  std::unordered_map<std::string, std::int32_t> libraries_;
  std::unordered_map<std::string, std::int32_t> strings_;
  std::unordered_map<std::string, std::vector<std::pair<int, std::int32_t>>> layouts_;
};

}  // namespace

Result<std::string> Write(const Graph& graph) {
  try {
    return Emitter(graph).Run();
  } catch (const FormatError& e) {
    return Result<std::string>::Fail(e.what());
  } catch (const std::out_of_range&) {
    return Result<std::string>::Fail("a class names a library that was never written");
  }
}

}  // namespace platform::nrbf
