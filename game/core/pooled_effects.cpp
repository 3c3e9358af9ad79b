/*
 * Runs three kinds of pooled object, each ending its use by handing its own object to
 * ReturnItemToPool. The particle effect and the text are started by a caller, then wait on a
 * routine or on a tween's completion. The decoration needs no start call: each update measures its
 * distance to the shared runner handle.
 */
#include "game/core/pooled_effects.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"
#include "game/core/track_links.h"

namespace game {

void KESTO_FX::OnCreate() {
  if (!_ps) _ps = GetComponent<engine::ParticleEffect>();
}

void KESTO_FX::Initialize() {
  if (_ps) _ps->Play(true);
  StartRoutine(ReturnWhenDone());
}

engine::Routine KESTO_FX::ReturnWhenDone() {
  // The first check runs at once, right after Play.
  while (_ps && _ps->IsPlaying()) co_await engine::NextFrame{};
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

void Text3D::OnCreate() {
  if (!textMesh) textMesh = GetComponent<engine::TextMesh>();
}

void Text3D::Init(const std::string& msg, float fontSize, float yDelta) {
  if (!textMesh) return;
  // A reused copy still has the alpha of 0.5 its last fade ended on, so full white is set again
  // first.
  textMesh->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
  textMesh->SetText(msg);
  textMesh->SetFontSize(fontSize);
  auto& tweens = engine::Tweens::Of(GetWorld());
  const float y = GetTransform().LocalPosition().y;
  tweens.LocalMoveY(GetTransform(), y + yDelta, kSeconds).SetEase(engine::Ease::OutCubic);
  engine::Ref<Text3D> self(this);
  tweens
      .Value(1.0f, 0.5f, kSeconds,
             [self](float a) {
               if (!self || !self->textMesh) return;
               glm::vec4 c = self->textMesh->Color();
               c.a = a;
               self->textMesh->SetColor(c);
             })
      .SetEase(engine::Ease::Linear)
      .SetTarget(engine::TargetKey(this))
      .OnComplete([self] {
        if (self) ObjectPool::Instance().ReturnItemToPool(&self->Object());
      });
}

void Rainbow::OnCreate() {
  if (!cg) cg = GetComponent<engine::CanvasGroup>();
}

void Rainbow::OnUpdate() {
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  if (!runner) return;
  const float runner_z = runner->GetTransform().Position().z;
  const float dz = runner_z - GetTransform().Position().z;
  // Alpha is 1 at a distance of 12, 0.5 at 24 and 0 at 36.
  if (cg) cg->SetAlpha(1.0f - (std::abs(dz) - 12.0f) / 24.0f);
  // Positive dz means the runner is further along z: at 106 against 100, dz is 6 and the object
  // goes back.
  if (dz > 5.0f) ObjectPool::Instance().ReturnItemToPool(&Object());
}

}  // namespace game
