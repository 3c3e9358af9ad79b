#pragma once
// Draws a mesh with a material at its object's transform.
//
// Colour of a drawn instance: the material's instance colour (see
// Material::InstanceColorProperty), replaced by the property block's value
// when the block sets it; alpha times "_Alpha" (block first, then material).
// Renderers that share mesh and shader kind are drawn together in one
// instanced call whatever their colours, so recolouring per block through a
// property block costs nothing.
#include <memory>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/registry.h"

namespace engine {

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), shared_material_(std::move(material)) {}
  ~MeshRenderer() override;

  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  // The material as assigned (shared with other renderers, or this
  // renderer's own copy once MaterialInstance was called).
  const std::shared_ptr<Material>& SharedMaterial() const { return shared_material_; }
  // Assigning drops an own copy made earlier.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy: made from the shared material on first call
  // (an Unlit white material when there is none), returned after that.
  Material& MaterialInstance();
  bool HasMaterialInstance() const { return owns_material_; }

  // Overrides on top of the material (copied in).
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  const MaterialPropertyBlock& GetPropertyBlock() const { return block_; }
  // The block itself, to change a value in place without copying the block.
  MaterialPropertyBlock& PropertyBlock() { return block_; }
  void ClearPropertyBlock() { block_.Clear(); }
  // Shorthand for a block with the material's instance colour.
  void SetOverrideColor(const glm::vec4& color);

  // The colour this renderer draws with (see the top of this file); white
  // without a material.
  glm::vec4 EffectiveColor() const;

  // The mesh's bounds in world space; empty at the object's position
  // without a mesh.
  Bounds WorldBounds() const;

  // True when a camera drew this renderer in the last frame it rendered
  // (inside the view and not culled). Never set headless.
  bool IsVisible() const { return visible_; }
  void SetVisibleThisFrame(bool v) { visible_ = v; }

  static const std::vector<MeshRenderer*>& AllEnabled() { return Registry<MeshRenderer>::All(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Registry<MeshRenderer>;
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> shared_material_;
  bool owns_material_ = false;
  MaterialPropertyBlock block_;
  bool visible_ = false;
  int registry_slot_ = -1;
};

}  // namespace engine
