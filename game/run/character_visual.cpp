/*
 * Puts a character model on the runner, keeps it in the run's colour and passes animation requests
 * on to it. LoadVisual borrows a model from the pool or, failing that, instantiates one, and
 * ReturnVisual gives it up the matching way. In between, the SetCharacter methods forward to the
 * CharacterModel and note the request in fields, even while no model is worn. A skin chosen in the
 * shop ends in Init, which swaps the model; a colour change ends in ChangeRendererMaterial, which
 * repaints the worn one.
 */
#include "game/run/character_visual.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"
#include "game/fabric/shop.h"
#include "game/run/character_model.h"
#include "game/run/character_models.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"

namespace game {

void CharacterVisual::OnCreate() {
  if (!m_CharacterModelParent) {
    if (engine::Transform* t = GetTransform().Find("Model")) m_CharacterModelParent = &t->Object();
  }
  // Remembered because Init and the kick's lift both move this object; ResetToDefaults puts it
  // back.
  if (m_CharacterModelParent) modelLocalPos = m_CharacterModelParent->GetTransform().LocalPosition();
}

void CharacterVisual::OnEnable() {
  subscriptions_.Add(ColorChanger::onChangeColor(), this, &CharacterVisual::OnChangeColor);
}

void CharacterVisual::OnDisable() { subscriptions_.Clear(); }

// An empty name means the default character. The model's parent starts the run at zero, not at its
// remembered place.
void CharacterVisual::Init(const std::string& name) {
  if (m_CharacterModelParent) m_CharacterModelParent->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  LoadVisual(name.empty() ? std::string(kDefaultCharacterId) : name);
}

void CharacterVisual::LoadVisual(const std::string& name) {
  // A model still worn (a swap, or a second Init) goes back first.
  ReturnVisual();
  modelName = name;
  if (!m_CharacterModelParent) return;
  engine::SceneObject* model = ObjectPool::Instance().GetItemFromPool(kCharacterPoolTag, name);
  ownModel = false;
  if (!model && GetWorld().HasTemplate(CharacterTemplatePath(name))) {
    engine::Log::WarningF("The pool lent no character model \"{}\": the runner wears a copy of its own", name);
    model = GetWorld().Instantiate(CharacterTemplatePath(name));
    // Decides how ReturnVisual gives the model up: destroyed if it was instantiated here, returned
    // if the pool lent it.
    ownModel = model != nullptr;
  }
  if (!model) {
    engine::Log::ErrorF("No character model \"{}\": the runner is drawn without one", name);
    return;
  }
  engine::Transform& t = model->GetTransform();
  // A borrowed model may still carry the scale or placement of its last use, so all of it is set
  // anew.
  t.SetParent(&m_CharacterModelParent->GetTransform(), false);
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
  t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  m_VisualModel = model;
  m_CharacterModel = model->GetComponent<CharacterModel>();
  if (m_CharacterModel) {
    // KickCallback finds the runner through this reference; without it a kick animation plays but
    // kicks nothing.
    m_CharacterModel->controller = &Object();
    m_CharacterModel->Reset();
  } else {
    engine::Log::ErrorF("The character model \"{}\" has no CharacterModel: it will not move", name);
  }
  roleMainFx = nullptr;
  roleFxChild = nullptr;
  if (engine::Transform* fx = t.Find("roleFx")) {
    roleMainFx = fx->Object().GetComponent<engine::ParticleEffect>();
    if (!fx->Children().empty()) roleFxChild = fx->Children().front()->Object().GetComponent<engine::ParticleEffect>();
  }
  // Runs after the model and effect references are set, since it paints through them, and a
  // borrowed model may still show an earlier colour.
  ChangeRendererMaterial(EnvironmentGenerator::Instance().CurrentActiveColor);
  fall = pushing = false;
  lastTrigger = "Idle";
}

void CharacterVisual::ReturnVisual() {
  // The pointer is taken out first so that the fields can be cleared before the model goes; no
  // request reaches it after that. With nothing worn, this just clears the state.
  engine::SceneObject* model = m_VisualModel.Get();
  m_VisualModel = nullptr;
  m_CharacterModel = nullptr;
  roleMainFx = nullptr;
  roleFxChild = nullptr;
  detached = false;
  if (!model) return;
  // A scale tween left running would go on resizing the model after it has been handed back.
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(*model));
  if (ownModel)
    GetWorld().Destroy(*model);
  else
    ObjectPool::Instance().ReturnItemToPool(model);
  ownModel = false;
}

void CharacterVisual::ChangeRendererMaterial(BlockColor bcol) {
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  if (CharacterModel* m = m_CharacterModel.Get()) {
    auto material = gen.GetMaterialForBlockColor(bcol);
    for (auto& r : m->colourRenderers)
      if (r && material) r->SetSharedMaterial(material);
  }
  const glm::vec4 c = gen.GetColorForBlockColor(bcol);
  if (roleMainFx) roleMainFx->SetStartColor(c);
  if (roleFxChild) roleFxChild->SetStartColor(c);
}

void CharacterVisual::OnChangeColor(BlockColor bcol, int) { ChangeRendererMaterial(bcol); }

void CharacterVisual::OnCollectibleSelected(const std::string& templateName, int tagId) {
  // Choices made for another tag are ignored.
  if (tagId != m_TagId) return;
  Init(templateName);
}

void CharacterVisual::OnInitialization(FabricRetailer& retailer) {
  // The shop can also be set by OnViewModelAdded; subscribing waits for OnViewModelsReady, which
  // does nothing while shop_ is null.
  shop_ = WaitViewModel<Shop>(retailer);
  visibility = game::Visibility::Visible;
}

void CharacterVisual::OnViewModelAdded(IViewModel& vm) {
  if (auto* s = dynamic_cast<Shop*>(&vm)) shop_ = s;
}

void CharacterVisual::OnViewModelsReady() {
  if (shop_) shop_->EventOnCollectibleSelected.Add(this, &CharacterVisual::OnShopCollectibleSelected);
}

void CharacterVisual::DisposeManaged() {
  // Must run before shop_ is cleared, and with the same object and method that were added.
  if (shop_) shop_->EventOnCollectibleSelected.Remove(this, &CharacterVisual::OnShopCollectibleSelected);
  shop_ = nullptr;
}

void CharacterVisual::OnShopCollectibleSelected(ICollectible* collectible, int tagId) {
  if (collectible) OnCollectibleSelected(collectible->GameplayTemplate().name, tagId);
}

void CharacterVisual::SetCharacterAnimSpeed(float speed) {
  animSpeed = speed;
  if (m_CharacterModel) m_CharacterModel->SetAnimSpeed(speed);
}
void CharacterVisual::SetCharacterPushing(bool on) {
  pushing = on;
  if (m_CharacterModel) m_CharacterModel->SetPushing(on);
}
void CharacterVisual::SetCharacterFall(bool on) {
  fall = on;
  if (m_CharacterModel) m_CharacterModel->SetFall(on);
}
void CharacterVisual::SetCharacterSadIdle() {
  lastTrigger = "SadIdle";
  if (m_CharacterModel) m_CharacterModel->SadIdle();
}
void CharacterVisual::SetCharacterKick() {
  lastTrigger = "Kick";
  if (m_CharacterModel) m_CharacterModel->Kick();
}
void CharacterVisual::EnableCharacter() {
  if (m_CharacterModel) m_CharacterModel->Enable();
}

void CharacterVisual::ResetCharacter() {
  fall = false;
  pushing = false;
  lastTrigger = "Idle";
  if (m_CharacterModel) m_CharacterModel->Reset();
}

// Lifts the parent rather than the model, so CancelVisualModelTweens does not stop it;
// ResetToDefaults does. It runs on unscaled time, so slowed game time does not stretch it.
void CharacterVisual::OnPlayerStartKick() {
  if (!m_CharacterModelParent) return;
  engine::Tweens::Of(GetWorld())
      .LocalMoveY(*m_CharacterModelParent, 1.5f, 1.0f)
      .SetEase(engine::Ease::OutCubic)
      .SetUnscaled();
}

void CharacterVisual::OnPlayerKick() {
  // A second kick before the model is given back changes nothing.
  if (!m_VisualModel || detached) return;
  // The model stays where it kicked; the runner object goes on alone.
  m_VisualModel->GetTransform().SetParent(GetTransform().Parent(), true);
  // m_VisualModel still points at the model, so requests still reach it and ReturnVisual can still
  // collect it.
  detached = true;
}

void CharacterVisual::ScaleVisualModel(const glm::vec3& scale, float time) {
  if (!m_VisualModel) return;
  engine::Tweens::Of(GetWorld()).Scale(*m_VisualModel, scale, time).SetEase(engine::Ease::OutSine).SetUnscaled();
}

void CharacterVisual::CancelVisualModelTweens() {
  if (m_VisualModel) engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(*m_VisualModel));
}

// The effect becomes a child of the model and so moves and scales with it. If the pool lends none,
// nothing is shown.
void CharacterVisual::ProcessPowerUpFX(const std::string& tag, const std::string& name) {
  if (!m_VisualModel) return;
  engine::SceneObject* fx = ObjectPool::Instance().GetItemFromPool(tag, name);
  if (!fx) return;
  fx->GetTransform().SetParent(&m_VisualModel->GetTransform(), false);
  fx->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  fx->GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void CharacterVisual::ResetToDefaults() {
  if (m_CharacterModelParent) {
    // The lift is stopped before the position is restored, or its next step would move the parent
    // away again.
    engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(*m_CharacterModelParent));
    m_CharacterModelParent->GetTransform().SetLocalPosition(modelLocalPos);
  }
  // Needs to work for a detached model too: it goes by m_VisualModel and not by what hangs under
  // the parent.
  ReturnVisual();
  fall = pushing = false;
  lastTrigger = "Idle";
  animSpeed = 1.0f;
  modelName.clear();
}

}  // namespace game
