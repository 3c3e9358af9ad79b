#include "game/run/alphabet_pickup.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tweens.h"
#include "engine/core/random.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/run/pickup_templates.h"
#include "game/core/track_links.h"
#include "game/run/game_manager.h"
#include "game/services/audio_manager.h"

namespace game {

namespace {
// The letter's fade: "_Alpha" is how far it has faded; the colour's alpha
// is what the renderer draws.
void SetFade(engine::Material* mat, float t) {
  if (!mat) return;
  mat->SetFloat("_Alpha", t);
  glm::vec4 c = mat->HasColor("_Color") ? mat->GetColor("_Color") : glm::vec4(1.0f);
  c.a = 1.0f - t;
  mat->SetColor(c);
}
}  // namespace

void AlphabetPickup::OnCreate() {
  if (!fx) fx = Object().GetComponentInChildren<engine::ParticleEffect>(true);
}

char AlphabetPickup::Letter() const {
  const std::string& name = Object().Name();
  return name.empty() ? '\0' : name.front();
}

void AlphabetPickup::Initialize() {
  defY = GetTransform().LocalPosition().y;
  _isCollected = false;
}

void AlphabetPickup::OnUpdate() {
  if (_isCollected) return;
  glm::vec3 p = GetTransform().LocalPosition();
  p.y = defY + kBobHeight * std::sin(3.0f * static_cast<float>(engine::Time::TimeSinceStart()));
  GetTransform().SetLocalPosition(p);
}

void AlphabetPickup::OnTriggerEnter(engine::Collider& other) {
  engine::RigidBody* body = other.AttachedBody();
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  if (!body || !runner || &body->Object() != runner || _isCollected) return;
  GameManager* gm = GameManager::Existing();
  if (!gm || !gm->isGameInProgress) return;
  _isCollected = true;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("pickup", {{"kind", "Letter"}, {"letter", std::string(1, Letter())}});
  onAlphabetPickup().Raise(Letter());
  if (AudioManager* audio = AudioManager::Existing()) audio->PlayAudioClip("LetterPickup", 0.25f);
  engine::Ref<AlphabetPickup> self(this);
  engine::Tweens::Of(GetWorld())
      .Value(0.0f, 1.0f, kRiseTime,
             [self](float t) {
               if (!self) return;
               SetFade(self->mat.get(), t);
               glm::vec3 p = self->GetTransform().LocalPosition();
               p.y = kRiseHeight * t;
               self->GetTransform().SetLocalPosition(p);
             })
      .SetEase(engine::Ease::OutCubic)
      .SetTarget(engine::TargetKey(Object()))
      .OnComplete([self] {
        if (self) ObjectPool::Instance().ReturnItemToPool(&self->Object());
      });
  if (fx) fx->Stop();
}

void AlphabetPickup::ResetToDefaults() {
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(Object()));
  SetFade(mat.get(), 0.0f);
  // The collected flag stays: only Initialize, at the letter's placing,
  // makes it collectable again.
}

// ------------------------------------------------------------ LetterSpot

void LetterSpot::OnCreate() {
  // Its one letter hangs under it in play.
  GetTransform().ReserveChildren(1);
  // Pooled copies are built inactive: the platform is looked for anyway.
  if (auto* platform = Object().GetComponentInParent<ISplinePlatform>(true))
    platform->RegisterPickupGenerator(this);
}

char LetterSpot::NextLetter() {
  GameManager* gm = GameManager::Existing();
  return gm ? gm->GetCurrentCharacterToBePickedUp() : '\0';
}

void LetterSpot::Init() {
  ReturnPickupsToPool();
  if (spawnProbability < engine::Random::Range(1, 101)) return;
  const char c = NextLetter();
  if (c == '\0') return;
  engine::SceneObject* obj =
      ObjectPool::Instance().GetItemFromPool(Tags::GameTags::Alphabet, LetterPickupName(c));
  if (!obj) return;
  obj->GetTransform().SetParent(&GetTransform(), false);
  obj->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  obj->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Mended: a letter is made collectable where it is placed. Its flag was
  // cleared only by an initialiser nothing called, so a pooled letter taken
  // once could never be taken again.
  if (auto* a = obj->GetComponent<AlphabetPickup>()) a->Initialize();
  letter_ = obj;
}

AlphabetPickup* LetterSpot::Letter() const { return letter_ ? letter_->GetComponent<AlphabetPickup>() : nullptr; }

void LetterSpot::ReturnPickupsToPool() {
  engine::Ref<engine::SceneObject> letter = letter_;
  letter_.Reset();
  // A letter still rising goes too: the pool's reset ends its rise. One
  // that went back by itself may already lie elsewhere: not ours any more.
  if (letter && !ObjectPool::Instance().IsIdle(*letter) && letter->GetTransform().Parent() == &GetTransform()) ObjectPool::Instance().ReturnItemToPool(letter.Get());
}

}  // namespace game
