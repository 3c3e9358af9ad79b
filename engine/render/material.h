#pragma once
// Materials: a shader kind plus named colour and float properties
// ("_Color", "_TopColor", "_DeepColor", "_MainColor", "_Alpha", ...).
//
// Shared materials are held by std::shared_ptr; changing one recolours every
// renderer that uses it (the theme colours rely on that). A renderer that
// needs its own colour either takes a property block (no copy, keeps
// batching) or its own copy of the material (MeshRenderer::MaterialInstance).
//
// Property names are interned once into small integer ids, so per-frame
// look-ups never compare strings.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// How a surface is shaded. Each kind reads its own properties:
//  Lit       "_Color" (lambert, directional light, ambient, fog)
//  Unlit     "_Color" (fog only)
//  Water     "_Color" shallow, "_DeepColor" seen at grazing angles, lit, fogged
//  Sky       "_TopColor", "_BottomColor" blended by the mesh's v coordinate
//  Gradient  "_MainColor" fading to transparent along v (veils over gates)
//  Particle  "_Color" tint of soft round billboards
//  Text      "_Color" tint of rasterised glyphs
// Every kind multiplies its alpha by "_Alpha" (default 1).
enum class ShaderKind { Lit, Unlit, Water, Sky, Gradient, Particle, Text };
enum class BlendMode { Opaque, Transparent, Additive };

const char* ShaderKindName(ShaderKind kind);
// Parses "Lit", "Unlit", ... (case sensitive); false when unknown.
bool ParseShaderKind(std::string_view name, ShaderKind& out);

// Colour and float values by property id.
class PropertySet {
 public:
  static int PropertyId(std::string_view name);
  static const std::string& PropertyName(int id);

  void SetColor(int id, const glm::vec4& c);
  void SetFloat(int id, float v);
  // nullptr when the property is not set.
  const glm::vec4* FindColor(int id) const;
  const float* FindFloat(int id) const;
  bool Empty() const { return colors_.empty() && floats_.empty(); }
  // Room for properties set later, so setting them then allocates nothing.
  void Reserve(std::size_t colors, std::size_t floats) {
    colors_.reserve(colors);
    floats_.reserve(floats);
  }
  void Clear() {
    colors_.clear();
    floats_.clear();
  }
  const std::vector<std::pair<int, glm::vec4>>& ColorEntries() const { return colors_; }
  const std::vector<std::pair<int, float>>& FloatEntries() const { return floats_; }

 private:
  std::vector<std::pair<int, glm::vec4>> colors_;
  std::vector<std::pair<int, float>> floats_;
};

// Property ids the renderer reads.
struct ShaderProperty {
  static int Color();
  static int TopColor();
  static int BottomColor();
  static int DeepColor();
  static int MainColor();
  static int Alpha();
};

class Material {
 public:
  explicit Material(std::string name, ShaderKind shader = ShaderKind::Lit);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  ShaderKind Shader() const { return shader_; }
  // Keeps the properties already set and adds the new kind's defaults.
  void SetShader(ShaderKind shader);
  BlendMode Blend() const { return blend_; }
  void SetBlend(BlendMode blend) { blend_ = blend; }
  // Draw order: lower first. 1000 background, 2000 opaque geometry (default),
  // 3000 transparent (default for blended materials when left at 2000).
  int RenderQueue() const;
  void SetRenderQueue(int queue) { render_queue_ = queue; }

  // Unknown properties read as (0, 0, 0, 0) and 0; each shader kind starts
  // with its own properties set to sensible defaults.
  glm::vec4 GetColor(std::string_view property) const { return GetColor(PropertySet::PropertyId(property)); }
  glm::vec4 GetColor(int id) const;
  void SetColor(std::string_view property, const glm::vec4& c) { SetColor(PropertySet::PropertyId(property), c); }
  void SetColor(int id, const glm::vec4& c) { props_.SetColor(id, c); }
  bool HasColor(std::string_view property) const;
  float GetFloat(std::string_view property) const { return GetFloat(PropertySet::PropertyId(property)); }
  float GetFloat(int id) const;
  void SetFloat(std::string_view property, float v) { SetFloat(PropertySet::PropertyId(property), v); }
  void SetFloat(int id, float v) { props_.SetFloat(id, v); }
  bool HasFloat(std::string_view property) const;

  // "_Color", the colour most shaders call their own.
  glm::vec4 Color() const { return GetColor(ShaderProperty::Color()); }
  void SetColor(const glm::vec4& c) { SetColor(ShaderProperty::Color(), c); }

  // The property that tints each instance for this shader kind ("_Color";
  // "_MainColor" for Gradient; "_TopColor" for Sky).
  int InstanceColorProperty() const;
  // True when every property but the instance colour and "_Alpha" reaches
  // the shader per batch, so renderers with different materials of this
  // kind cannot share a draw call.
  bool HasBatchUniforms() const { return shader_ == ShaderKind::Water || shader_ == ShaderKind::Sky; }

  const PropertySet& Properties() const { return props_; }

  // A copy with its own properties ("<name> (Instance)" unless named).
  std::shared_ptr<Material> Clone(std::string name = {}) const;

 private:
  void SeedDefaults();

  std::string name_;
  ShaderKind shader_;
  BlendMode blend_ = BlendMode::Opaque;
  int render_queue_ = 2000;
  PropertySet props_;
};

// Per-renderer overrides applied on top of the shared material without
// copying it; renderers with blocks still batch together.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view property, const glm::vec4& c) {
    props_.SetColor(PropertySet::PropertyId(property), c);
  }
  void SetColor(int id, const glm::vec4& c) { props_.SetColor(id, c); }
  void SetFloat(std::string_view property, float v) { props_.SetFloat(PropertySet::PropertyId(property), v); }
  void SetFloat(int id, float v) { props_.SetFloat(id, v); }
  // Black (0, 0, 0, 0) / 0 when not set, as blocks carry no defaults.
  glm::vec4 GetColor(std::string_view property) const;
  float GetFloat(std::string_view property) const;
  bool HasColor(std::string_view property) const;
  bool IsEmpty() const { return props_.Empty(); }
  void Clear() { props_.Clear(); }
  void Reserve(std::size_t colors, std::size_t floats) { props_.Reserve(colors, floats); }
  const PropertySet& Properties() const { return props_; }

 private:
  PropertySet props_;
};

// Shared materials by resource path ("Materials/ThemeColors/Color1"). The
// last path element is the material's name.
class MaterialLibrary {
 public:
  // Replaces an earlier material at the same path (with a warning).
  static void Register(const std::string& path, std::shared_ptr<Material> material);
  // Creates (or returns the existing) material at path.
  static std::shared_ptr<Material> GetOrCreate(const std::string& path, ShaderKind shader = ShaderKind::Lit);
  // nullptr and one warning when missing.
  static std::shared_ptr<Material> Find(const std::string& path);
  static bool Has(const std::string& path);
  // Every material directly in the folder ("Materials/ThemeColors"), ordered
  // by name, so "Color1".."Color4" come back in that order on every run.
  static std::vector<std::shared_ptr<Material>> LoadAll(const std::string& folder);
  static void Remove(const std::string& path);
  static void ClearAll();

  // Reads materials from a configuration asset:
  //   {"Materials/ThemeColors/Color1": {"shader": "Lit", "blend": "Opaque",
  //     "queue": 2000, "colors": {"_Color": "#FF0078"}, "floats": {"_Alpha": 1}}}
  // Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1. A bad
  // entry is skipped with a log line naming it; returns how many loaded.
  static int LoadFromJson(const nlohmann::json& doc, const std::string& source_name);
};

}  // namespace engine
