/*
 * Keeps the renderer's registry entry in step with enabling and destruction, and works out colour
 * and world box afresh on each call.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

MeshRenderer::~MeshRenderer() { Registry<MeshRenderer>::Remove(registry_slot_); }

void MeshRenderer::OnEnable() { Registry<MeshRenderer>::Add(this, registry_slot_); }
void MeshRenderer::OnDisable() {
  Registry<MeshRenderer>::Remove(registry_slot_);
  visible_ = false;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  shared_material_ = std::move(material);
  // Without this reset, MaterialInstance would return the newly assigned shared material as if it
  // were a private copy.
  owns_material_ = false;
}

Material& MeshRenderer::MaterialInstance() {
  if (owns_material_ && shared_material_) return *shared_material_;
  shared_material_ = shared_material_ ? shared_material_->Clone()
                                      : std::make_shared<Material>("Default (Instance)", ShaderKind::Unlit);
  owns_material_ = true;
  return *shared_material_;
}

void MeshRenderer::SetOverrideColor(const glm::vec4& color) {
  // The id is fixed here: after a switch to a material with another instance colour property,
  // EffectiveColor no longer finds this value.
  const int id = shared_material_ ? shared_material_->InstanceColorProperty() : ShaderProperty::Color();
  block_.SetColor(id, color);
}

glm::vec4 MeshRenderer::EffectiveColor() const {
  if (!shared_material_) return glm::vec4(1.0f);
  const Material& m = *shared_material_;
  const int id = m.InstanceColorProperty();
  const PropertySet& bp = block_.Properties();
  const glm::vec4* bc = bp.FindColor(id);
  glm::vec4 c = bc ? *bc : m.GetColor(id);
  const float* ba = bp.FindFloat(ShaderProperty::Alpha());
  // Alpha scales the colour's own: 0.5 in both gives 0.25.
  c.a *= ba ? *ba : m.GetFloat(ShaderProperty::Alpha());
  return c;
}

Bounds MeshRenderer::WorldBounds() const {
  const glm::mat4 m = GetTransform().LocalToWorld();
  // Column 3 holds the translation, so the box shrinks to that point.
  if (!mesh_) return {glm::vec3(m[3]), glm::vec3(0.0f)};
  return mesh_->GetBounds().Transformed(m);
}

}  // namespace engine
