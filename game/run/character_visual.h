#pragma once
// The runner's look: wears the chosen character model (lent by the pool),
// forwards the runner's animation requests to the model's CharacterModel,
// dresses the model in the run's colour, lifts it for the kick and leaves
// it behind at the kick itself. The kick lands when the model's kick clip
// sends its event.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/particle_effect.h"
#include "game/core/color_lane_types.h"
#include "game/core/init_callback.h"
#include "game/fabric/view.h"

namespace game {

class CharacterModel;
class ICollectible;
class Shop;

// A view of the publisher framework only to hear the shop's selections;
// without the framework it is a plain component.
class CharacterVisual final : public View, public IResetToDefaults {
 public:
  // The shop category of characters (a shop selection of another category
  // leaves the model alone).
  int m_TagId = 0;
  // The object the model hangs below (the template's "Model").
  engine::Ref<engine::SceneObject> m_CharacterModelParent;
  engine::Ref<engine::SceneObject> m_VisualModel;
  engine::Ref<CharacterModel> m_CharacterModel;
  engine::Ref<engine::ParticleEffect> roleMainFx;
  engine::Ref<engine::ParticleEffect> roleFxChild;

  void Init(const std::string& modelName);
  void SetCharacterAnimSpeed(float speed);
  void SetCharacterPushing(bool on);
  void SetCharacterFall(bool on);
  void SetCharacterSadIdle();
  void SetCharacterKick();
  void EnableCharacter();
  void ResetCharacter();
  void OnPlayerStartKick();
  void OnPlayerKick();
  void ScaleVisualModel(const glm::vec3& scale, float time);
  void CancelVisualModelTweens();
  void ProcessPowerUpFX(const std::string& tag, const std::string& name);
  void ChangeRendererMaterial(BlockColor bcol);
  // A selection in the shop: the model changes when the category is ours.
  void OnCollectibleSelected(const std::string& templateName, int tagId);
  void ResetToDefaults() override;

  // ---- State, read by tests and the debug snapshot.
  const std::string& ModelName() const { return modelName; }
  float AnimSpeed() const { return animSpeed; }
  bool Pushing() const { return pushing; }
  bool Falling() const { return fall; }
  bool ModelDetached() const { return detached; }
  const std::string& LastTrigger() const { return lastTrigger; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnInitialization(FabricRetailer& retailer) override;
  void OnViewModelAdded(IViewModel& vm) override;
  void OnViewModelsReady() override;
  void DisposeManaged() override;

 private:
  void OnShopCollectibleSelected(ICollectible* collectible, int tagId);
  engine::Ref<Shop> shop_;

  void LoadVisual(const std::string& name);
  void ReturnVisual();
  void OnChangeColor(BlockColor bcol, int);

  std::string modelName;
  float animSpeed = 1.0f;
  bool pushing = false;
  bool fall = false;
  bool detached = false;
  // Made here because the pool had none: destroyed, not returned.
  bool ownModel = false;
  std::string lastTrigger = "Idle";
  glm::vec3 modelLocalPos{0.0f};
  engine::Subscriptions subscriptions_;
};

}  // namespace game
