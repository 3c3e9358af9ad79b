/*
 * Turns a data store document into bytes and back, as indented JSON text or as a binary object
 * graph. For the binary form, Encode first tags a copy of the document with class names, then
 * Encoder walks it and adds each text, list and object to one graph. Decode walks the graph from
 * its root back into plain JSON, leaving the class names out, so callers see the same document
 * shape for both forms. The layout check at the end of Decode covers both.
 */
#include "game/fabric/data_file.h"

#include <cstdint>
#include <limits>

#include "game/fabric/database.h"
#include "platform/nrbf/objects.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace game::DataFile {
namespace {

namespace nrbf = platform::nrbf;
using nlohmann::json;
using nrbf::BinaryType;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::Value;

constexpr const char* kLibrary = "Kesto.Data";
// Decode compares the root's class with this name and the next, so changing either makes binary
// files already on disk unreadable.
constexpr const char* kListClass = "KestoData.DataListFile";
constexpr const char* kRegistryClass = "KestoData.DataRegistryFile";
// The class name an object is written under; never a member of its own.
constexpr const char* kTypeKey = "$type";

Value Float(double d) {
  Value v;
  v.kind = Value::Kind::Float;
  v.f = d;
  return v;
}

// False for anything that is not an integer. 2147483647 fits; 2147483648 does not, so Member
// writes it as an Int64. Unsigned values are compared unsigned, before the signed read below could
// wrap them.
bool FitsInt32(const json& j) {
  if (j.is_number_unsigned())
    return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  if (!j.is_number_integer()) return false;
  const auto v = j.get<std::int64_t>();
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

class Encoder {
 public:
  nrbf::GraphBuilder b;

  // A JSON object as a class object named by its "$type".
  Value Object(const json& j) {
    std::vector<nrbf::Member> members;
    for (const auto& [key, v] : j.items()) {
      if (key == kTypeKey) continue;
      members.push_back(Member(key, v));
    }
    return b.Class(j.value(kTypeKey, std::string("KestoData.Object")), kLibrary, std::move(members));
  }

 private:
  nrbf::Member Member(const std::string& name, const json& v) {
    if (v.is_boolean()) return {name, MemberType::Bool(), Value::Bool(v.get<bool>())};
    if (v.is_number_integer()) {
      if (FitsInt32(v)) return {name, MemberType::Int32(), Value::Int(v.get<std::int64_t>())};
      return {name, MemberType::Int64(), Value::Int(v.get<std::int64_t>())};
    }
    if (v.is_number_float()) return {name, MemberType::Primitive(PrimitiveType::Double), Float(v.get<double>())};
    if (v.is_string()) return {name, MemberType::String(), b.Text(v.get<std::string>())};
    if (v.is_object()) {
      // Chosen exactly as Object chooses it, so the declared class of the member matches the class
      // the object is written under.
      const std::string cls = v.value(kTypeKey, std::string("KestoData.Object"));
      return {name, MemberType::Class(cls, kLibrary), Object(v)};
    }
    if (v.is_array()) return Array(name, v);
    return {name, MemberType{}, Value::Null()};
  }

  nrbf::Member Array(const std::string& name, const json& v) {
    // An empty list clears objects and strings but leaves ints true, so it is written as an Int32
    // array without elements and reads back as an empty list.
    bool ints = true, numbers = true, objects = !v.empty(), strings = !v.empty();
    for (const auto& e : v) {
      ints &= FitsInt32(e);
      numbers &= e.is_number();
      objects &= e.is_object();
      strings &= e.is_string();
    }
    nrbf::Object arr;
    arr.kind = nrbf::Object::Kind::Array;
    MemberType declared;
    if (objects || strings) {
      declared.binary = objects ? BinaryType::ObjectArray : BinaryType::StringArray;
      arr.element_type = objects ? MemberType{} : MemberType::String();
      for (const auto& e : v) arr.values.push_back(objects ? Object(e) : b.Text(e.get<std::string>()));
    } else if (ints || numbers) {
      // One array has one element type: [1, 2] is stored as Int32, while [1, 2.5] is stored as
      // Double and reads back as 1.0 and 2.5. An integer outside 32 bits also turns the whole list
      // into Double.
      const PrimitiveType p = ints ? PrimitiveType::Int32 : PrimitiveType::Double;
      declared = MemberType{BinaryType::PrimitiveArray, p, {}, {}};
      arr.element_type = MemberType::Primitive(p);
      for (const auto& e : v) arr.values.push_back(ints ? Value::Int(e.get<std::int64_t>()) : Float(e.get<double>()));
    } else {
      // Reached by lists such as [1, "a"], and also by lists of booleans or of lists, which have
      // no array form here.
      throw nrbf::FormatError("member " + name + " mixes kinds of values");
    }
    return {name, declared, Value::Ref(b.graph().Add(std::move(arr)))};
  }
};

json DecodeValue(const nrbf::Graph& g, const Value& v, int depth);

json DecodeObject(const nrbf::Graph& g, int index, int depth) {
  // Ends the recursion when objects refer to each other in a circle. Real documents stay far below
  // it: in a registry file the root is at depth 0, a list at 2, a record at 4 and a record's own
  // number list at 5.
  if (depth > 16) throw nrbf::FormatError("objects nested too deeply");
  if (index < 0 || static_cast<std::size_t>(index) >= g.objects.size()) throw nrbf::FormatError("missing object");
  const nrbf::Object& o = g.objects[static_cast<std::size_t>(index)];
  switch (o.kind) {
    case nrbf::Object::Kind::String: return o.text;
    case nrbf::Object::Kind::Array: {
      json a = json::array();
      for (const Value& e : o.values) a.push_back(DecodeValue(g, e, depth + 1));
      return a;
    }
    case nrbf::Object::Kind::Class: {
      json j = json::object();
      for (std::size_t i = 0; i < o.member_names.size() && i < o.values.size(); ++i)
        j[o.member_names[i]] = DecodeValue(g, o.values[i], depth + 1);
      return j;
    }
  }
  return nullptr;
}

json DecodeValue(const nrbf::Graph& g, const Value& v, int depth) {
  switch (v.kind) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Bool: return v.i != 0;
    case Value::Kind::Int: return v.i;
    case Value::Kind::UInt: return v.u;
    case Value::Kind::Float: return v.f;
    case Value::Kind::Date: return v.u;
    case Value::Kind::Ref: return DecodeObject(g, v.ref, depth);
  }
  return nullptr;
}

// The class names the binary form carries for the document's objects.
json Annotated(const json& doc) {
  // Works on a copy, so the caller's document never gains the class name keys.
  json out = doc;
  auto list = [](json& l) {
    l[kTypeKey] = kListClass;
    if (l.contains("data") && l["data"].is_array()) {
      // Records carry no class name themselves; they take it from the fullName of the list around
      // them.
      const std::string cls = l.value("fullName", std::string("KestoData.Object"));
      for (auto& r : l["data"])
        if (r.is_object()) r[kTypeKey] = cls;
    }
  };
  if (out.contains("lists") && out["lists"].is_array()) {
    out[kTypeKey] = kRegistryClass;
    for (auto& l : out["lists"])
      if (l.is_object()) list(l);
  } else {
    list(out);
  }
  return out;
}

}  // namespace

std::string Encode(const json& doc, bool binary) {
  if (!binary) return doc.dump(2) + "\n";
  Encoder e;
  const Value root = e.Object(Annotated(doc));
  // Decode starts from the graph's root index, so it has to be set before the graph is written.
  e.b.SetRoot(root.ref);
  auto bytes = nrbf::Write(e.b.graph());
  // Our own documents always fit the codec; an empty result is refused on
  // reading rather than half-written.
  return bytes ? std::move(bytes).value() : std::string();
}

bool Decode(std::string_view bytes, bool binary, json& doc, std::string& error) {
  try {
    if (binary) {
      auto graph = nrbf::Read(bytes);
      if (!graph) {
        error = "not a data file: " + graph.error();
        return false;
      }
      const nrbf::Graph& g = graph.value();
      // An out-of-range root index throws here and is reported through the catch below like any
      // other bad input.
      const nrbf::Object& root = g.objects.at(static_cast<std::size_t>(g.root));
      if (root.kind != nrbf::Object::Kind::Class || (root.name != kListClass && root.name != kRegistryClass)) {
        error = "not a data file: its root is " + root.name;
        return false;
      }
      doc = DecodeObject(g, g.root, 0);
    } else {
      doc = json::parse(bytes);
    }
  } catch (const std::exception& e) {
    error = std::string("not a data file: ") + e.what();
    return false;
  }
  // Also refuses a layout written as 1.0, which is not an integer in JSON. The document may
  // already be filled when this or a later check fails, so callers use it only after a true
  // result.
  if (!doc.is_object() || !doc.contains("layout") || !doc["layout"].is_number_integer()) {
    error = "not a data file: it has no layout number";
    return false;
  }
  const auto layout = doc["layout"].get<std::int64_t>();
  if (layout > Database::kLayout) {
    error = "its layout " + std::to_string(layout) + " is newer than this build reads (" +
            std::to_string(Database::kLayout) + ")";
    return false;
  }
  if (layout < 1) {
    error = "its layout " + std::to_string(layout) + " is not one of ours";
    return false;
  }
  return true;
}

}  // namespace game::DataFile
