/*
 * Stores material properties as small id/value lists and keeps shared materials in a process-wide
 * library keyed by path. Property names are turned into ids by one global table, and both Material
 * and MaterialPropertyBlock keep their values in a PropertySet under those ids. A material seeds
 * defaults for its shader kind when built or switched, so later setters overwrite values that
 * already exist. LoadFromJson builds each material completely before handing it to Register, which
 * makes it visible to the library look-ups.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace {

// The two members mirror each other: names[ids[n]] == n. Entries are never removed, so an id stays
// valid for the whole run.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

PropertyNames& Names() {
  static PropertyNames names;
  return names;
}

// The library holds one shared reference per path. Ordering by path keeps iteration the same on
// every run.
std::map<std::string, std::shared_ptr<Material>>& Library() {
  static std::map<std::string, std::shared_ptr<Material>> lib;
  return lib;
}

// "Materials/ThemeColors/Color1" gives "Color1"; a path without a slash is returned whole.
std::string LastPathElement(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexColor(std::string_view text, glm::vec4& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  // Alpha starts at 1, so six digits give an opaque colour: "#FF0078" becomes (1, 0, 120/255 =
  // 0.47, 1).
  glm::vec4 c{1.0f};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    c[int(i / 2)] = float(hi * 16 + lo) / 255.0f;
  }
  // Written only after every digit has parsed, so a failed call leaves out untouched.
  out = c;
  return true;
}

bool ParseColorValue(const nlohmann::json& v, glm::vec4& out) {
  if (v.is_string()) return ParseHexColor(v.get<std::string>(), out);
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    glm::vec4 c{1.0f};
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return false;
      // Array components are taken as they are, without scaling or clamping; three of them leave
      // alpha at 1.
      c[int(i)] = v[i].get<float>();
    }
    out = c;
    return true;
  }
  return false;
}

// A linear scan that returns a pointer into the vector. Adding another id may reallocate the
// storage, so don't hold the pointer across a Set call.
template <typename V>
V* FindIn(std::vector<std::pair<int, V>>& list, int id) {
  for (auto& [k, v] : list)
    if (k == id) return &v;
  return nullptr;
}
template <typename V>
const V* FindIn(const std::vector<std::pair<int, V>>& list, int id) {
  for (const auto& [k, v] : list)
    if (k == id) return &v;
  return nullptr;
}

}  // namespace

// These strings are also what ParseShaderKind accepts, so renaming one changes which material
// configurations load.
const char* ShaderKindName(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit: return "Lit";
    case ShaderKind::Unlit: return "Unlit";
    case ShaderKind::Water: return "Water";
    case ShaderKind::Sky: return "Sky";
    case ShaderKind::Gradient: return "Gradient";
    case ShaderKind::Particle: return "Particle";
    case ShaderKind::Text: return "Text";
  }
  return "?";
}

bool ParseShaderKind(std::string_view name, ShaderKind& out) {
  // A new shader kind must be added to this list as well as to ShaderKindName, or it cannot be
  // parsed.
  for (ShaderKind k : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Water, ShaderKind::Sky, ShaderKind::Gradient,
                       ShaderKind::Particle, ShaderKind::Text}) {
    if (name == ShaderKindName(k)) {
      out = k;
      return true;
    }
  }
  return false;
}

// ---- PropertySet

int PropertySet::PropertyId(std::string_view name) {
  auto& n = Names();
  // The key string is built on each call, even for a known name; code that runs often should keep
  // the id and use the int overloads.
  const std::string key(name);
  if (auto it = n.ids.find(key); it != n.ids.end()) return it->second;
  // The id is the index the next push_back fills: 0 for the first name, 1 for the second. Ids
  // follow the order of first use, so they must not be saved or compared between runs.
  const int id = static_cast<int>(n.names.size());
  n.names.push_back(key);
  n.ids.emplace(key, id);
  return id;
}

// An id that was never handed out, negative ones included, reads as "?".
const std::string& PropertySet::PropertyName(int id) {
  static const std::string kUnknown = "?";
  const auto& n = Names();
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[std::size_t(id)] : kUnknown;
}

// Overwrites in place when the id exists, so an id occurs at most once in the list and FindIn can
// stop at its first match.
void PropertySet::SetColor(int id, const glm::vec4& c) {
  if (auto* v = FindIn(colors_, id))
    *v = c;
  else
    colors_.emplace_back(id, c);
}

void PropertySet::SetFloat(int id, float value) {
  if (auto* v = FindIn(floats_, id))
    *v = value;
  else
    floats_.emplace_back(id, value);
}

const glm::vec4* PropertySet::FindColor(int id) const { return FindIn(colors_, id); }
const float* PropertySet::FindFloat(int id) const { return FindIn(floats_, id); }

int ShaderProperty::Color() {
  // The static keeps the id after the first call, so the name is looked up once per run; the
  // functions below do the same.
  static const int id = PropertySet::PropertyId("_Color");
  return id;
}
int ShaderProperty::TopColor() {
  static const int id = PropertySet::PropertyId("_TopColor");
  return id;
}
int ShaderProperty::BottomColor() {
  static const int id = PropertySet::PropertyId("_BottomColor");
  return id;
}
int ShaderProperty::DeepColor() {
  static const int id = PropertySet::PropertyId("_DeepColor");
  return id;
}
int ShaderProperty::MainColor() {
  static const int id = PropertySet::PropertyId("_MainColor");
  return id;
}
int ShaderProperty::Alpha() {
  static const int id = PropertySet::PropertyId("_Alpha");
  return id;
}

// ---- Material

Material::Material(std::string name, ShaderKind shader) : name_(std::move(name)), shader_(shader) { SeedDefaults(); }

// Values of the old kind win over new defaults: a Lit material switched to Water keeps its white
// "_Color" and gains only "_DeepColor".
void Material::SetShader(ShaderKind shader) {
  shader_ = shader;
  SeedDefaults();
}

void Material::SeedDefaults() {
  auto seed_color = [this](int id, const glm::vec4& c) {
    // Fills gaps only, which is what lets SetShader call this on a material that already has its
    // own colours.
    if (!props_.FindColor(id)) props_.SetColor(id, c);
  };
  switch (shader_) {
    case ShaderKind::Water:
      seed_color(ShaderProperty::Color(), {0.25f, 0.6f, 0.85f, 1.0f});
      seed_color(ShaderProperty::DeepColor(), {0.05f, 0.2f, 0.45f, 1.0f});
      break;
    case ShaderKind::Sky:
      seed_color(ShaderProperty::TopColor(), {0.35f, 0.6f, 0.95f, 1.0f});
      seed_color(ShaderProperty::BottomColor(), {0.85f, 0.93f, 1.0f, 1.0f});
      break;
    case ShaderKind::Gradient: seed_color(ShaderProperty::MainColor(), glm::vec4(1.0f)); break;
    default: break;
  }
  // Has to come after the switch. Seeded earlier, white would occupy "_Color" and the Water blue
  // above would never be applied.
  seed_color(ShaderProperty::Color(), glm::vec4(1.0f));
  if (!props_.FindFloat(ShaderProperty::Alpha())) props_.SetFloat(ShaderProperty::Alpha(), 1.0f);
}

int Material::RenderQueue() const {
  // 2000 doubles as "left at the default", so a blended material explicitly set to 2000 also
  // reports 3000, while 2001 is kept. Deciding on read means SetBlend and SetRenderQueue may be
  // called in either order.
  if (render_queue_ == 2000 && blend_ != BlendMode::Opaque) return 3000;
  return render_queue_;
}

glm::vec4 Material::GetColor(int id) const {
  const glm::vec4* c = props_.FindColor(id);
  return c ? *c : glm::vec4(0.0f);
}

bool Material::HasColor(std::string_view property) const {
  // Seeded defaults count as set. Asking for an unknown name also gives that name an id.
  return props_.FindColor(PropertySet::PropertyId(property)) != nullptr;
}

float Material::GetFloat(int id) const {
  const float* f = props_.FindFloat(id);
  return f ? *f : 0.0f;
}

bool Material::HasFloat(std::string_view property) const {
  return props_.FindFloat(PropertySet::PropertyId(property)) != nullptr;
}

int Material::InstanceColorProperty() const {
  switch (shader_) {
    case ShaderKind::Gradient: return ShaderProperty::MainColor();
    case ShaderKind::Sky: return ShaderProperty::TopColor();
    default: return ShaderProperty::Color();
  }
}

std::shared_ptr<Material> Material::Clone(std::string name) const {
  // Shader, blend mode, queue and properties are all copied. The clone is not put in the library,
  // so the caller holds its only reference.
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name.empty() ? name_ + " (Instance)" : std::move(name);
  return copy;
}

// ---- MaterialPropertyBlock

glm::vec4 MaterialPropertyBlock::GetColor(std::string_view property) const {
  const glm::vec4* c = props_.FindColor(PropertySet::PropertyId(property));
  // A missing colour and one set to all zeros look the same here; HasColor tells them apart.
  return c ? *c : glm::vec4(0.0f);
}
float MaterialPropertyBlock::GetFloat(std::string_view property) const {
  const float* f = props_.FindFloat(PropertySet::PropertyId(property));
  return f ? *f : 0.0f;
}
bool MaterialPropertyBlock::HasColor(std::string_view property) const {
  return props_.FindColor(PropertySet::PropertyId(property)) != nullptr;
}

// ---- MaterialLibrary

void MaterialLibrary::Register(const std::string& path, std::shared_ptr<Material> material) {
  // Refusing null here, with GetOrCreate storing only new materials, means an entry found in the
  // library is never null.
  if (!material) {
    Log::WarningF("MaterialLibrary: no material given for '{}'", path);
    return;
  }
  auto& lib = Library();
  if (lib.count(path)) Log::WarningF("MaterialLibrary: '{}' registered twice; the later one wins", path);
  // Only later look-ups see the replacement; renderers already holding the earlier material keep
  // it.
  lib[path] = std::move(material);
}

std::shared_ptr<Material> MaterialLibrary::GetOrCreate(const std::string& path, ShaderKind shader) {
  auto& lib = Library();
  // An existing material is returned unchanged and the shader argument is ignored: asking for
  // Water where a Lit material is stored returns the Lit one.
  if (auto it = lib.find(path); it != lib.end()) return it->second;
  auto m = std::make_shared<Material>(LastPathElement(path), shader);
  lib[path] = m;
  return m;
}

std::shared_ptr<Material> MaterialLibrary::Find(const std::string& path) {
  auto& lib = Library();
  if (auto it = lib.find(path); it != lib.end()) return it->second;
  Log::WarningF("MaterialLibrary: no material '{}'", path);
  return nullptr;
}

bool MaterialLibrary::Has(const std::string& path) { return Library().count(path) > 0; }

std::vector<std::shared_ptr<Material>> MaterialLibrary::LoadAll(const std::string& folder) {
  std::string prefix = folder;
  // The closing slash stops "Materials/Theme" from matching "Materials/ThemeColors/Color1". An
  // empty folder stays empty and selects the paths that have no slash.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<std::pair<std::string, std::shared_ptr<Material>>> found;
  for (const auto& [path, m] : Library()) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    if (path.find('/', prefix.size()) != std::string::npos) continue;  // deeper folders are not "in" it
    found.emplace_back(LastPathElement(path), m);
  }
  // Sorts by the last path element, not by Material::Name(), which may have been changed. The
  // comparison is by character, so "Color10" comes before "Color2".
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

// Drops only the library's reference; a material still held elsewhere lives on.
void MaterialLibrary::Remove(const std::string& path) { Library().erase(path); }
void MaterialLibrary::ClearAll() { Library().clear(); }

int MaterialLibrary::LoadFromJson(const nlohmann::json& doc, const std::string& source_name) {
  if (!doc.is_object()) {
    Log::ErrorF("{}: materials must be an object of path -> material", source_name);
    return 0;
  }
  int loaded = 0;
  for (const auto& [path, entry] : doc.items()) {
    if (!entry.is_object()) {
      Log::ErrorF("{}: material '{}' is not an object; skipped", source_name, path);
      continue;
    }
    // An entry without "shader" is Lit; one with an unknown shader is skipped instead of falling
    // back to Lit.
    ShaderKind shader = ShaderKind::Lit;
    if (entry.contains("shader")) {
      if (!entry["shader"].is_string() || !ParseShaderKind(entry["shader"].get<std::string>(), shader)) {
        Log::ErrorF("{}: material '{}' has an unknown shader; skipped", source_name, path);
        continue;
      }
    }
    auto m = std::make_shared<Material>(LastPathElement(path), shader);
    // Carries a failure out of the inner loops, where continue could not reach the outer one.
    // Later sections are skipped once it is false, so a bad entry logs a single error.
    bool ok = true;
    if (entry.contains("blend")) {
      const auto& b = entry["blend"];
      const std::string s = b.is_string() ? b.get<std::string>() : "";
      if (s == "Opaque")
        m->SetBlend(BlendMode::Opaque);
      else if (s == "Transparent")
        m->SetBlend(BlendMode::Transparent);
      else if (s == "Additive")
        m->SetBlend(BlendMode::Additive);
      else {
        Log::ErrorF("{}: material '{}' field 'blend' must be Opaque, Transparent or Additive; skipped", source_name,
                    path);
        ok = false;
      }
    }
    if (ok && entry.contains("queue")) {
      // A number written as 2000.0 is a float in the JSON library and is refused here.
      if (entry["queue"].is_number_integer())
        m->SetRenderQueue(entry["queue"].get<int>());
      else {
        Log::ErrorF("{}: material '{}' field 'queue' must be an integer; skipped", source_name, path);
        ok = false;
      }
    }
    if (ok && entry.contains("colors")) {
      const auto& colors = entry["colors"];
      if (!colors.is_object()) {
        Log::ErrorF("{}: material '{}' field 'colors' must be an object; skipped", source_name, path);
        ok = false;
      } else {
        for (const auto& [name, value] : colors.items()) {
          glm::vec4 c;
          if (!ParseColorValue(value, c)) {
            Log::ErrorF("{}: material '{}' colour '{}' is not #RRGGBB(AA) or [r,g,b(,a)]; skipped", source_name, path,
                        name);
            ok = false;
            break;
          }
          // Replaces the default seeded by the constructor; colours the entry doesn't list keep
          // theirs. Names are not checked against the shader kind.
          m->SetColor(name, c);
        }
      }
    }
    if (ok && entry.contains("floats")) {
      const auto& floats = entry["floats"];
      if (!floats.is_object()) {
        Log::ErrorF("{}: material '{}' field 'floats' must be an object; skipped", source_name, path);
        ok = false;
      } else {
        for (const auto& [name, value] : floats.items()) {
          if (!value.is_number()) {
            Log::ErrorF("{}: material '{}' float '{}' is not a number; skipped", source_name, path, name);
            ok = false;
            break;
          }
          m->SetFloat(name, value.get<float>());
        }
      }
    }
    // Nothing has been registered yet, so a bad entry leaves any earlier material at this path in
    // place.
    if (!ok) continue;
    Register(path, std::move(m));
    ++loaded;
  }
  return loaded;
}

}  // namespace engine
