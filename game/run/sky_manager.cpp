/*
 * Picks a random sky material on enabling in an endless run and again at each colour gate, then
 * announces the matching colour. The shared render settings are changed only while showing_ is
 * set, and OnDisable puts the earlier sky back. One instance at a time is reachable through
 * instance().
 */
#include "game/run/sky_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/render_settings.h"
#include "game/core/track_links.h"
#include "game/run/game_manager.h"
#include "game/track/color_changer.h"

namespace game {
namespace {
SkyManager* g_sky = nullptr;
}  // namespace

SkyManager* SkyManager::instance() { return g_sky; }

engine::Event<const glm::vec4&>& SkyManager::changeSky() {
  static engine::Event<const glm::vec4&> e;
  return e;
}

// Also false when the current sky has no colour of its own, as with index 4 and only 3 colours;
// out is then left untouched.
bool SkyManager::GetColor(glm::vec4& out) const {
  if (lastIndex < 0 || lastIndex >= static_cast<int>(allColor.size())) return false;
  out = allColor[static_cast<std::size_t>(lastIndex)];
  return true;
}

void SkyManager::OnCreate() { g_sky = this; }

void SkyManager::OnDestroy() {
  // A newer manager may have taken the place already, and it must stay reachable.
  if (g_sky == this) g_sky = nullptr;
}

void SkyManager::OnEnable() {
  lastIndex = -1;
  // Subscribed in every kind of run: elsewhere a gate still draws an index and sends its colour,
  // but the rendered sky stays.
  subscriptions_.Add(ColorChanger::onTouch(), this, &SkyManager::OnTouch);
  GameManager* gm = GameManager::Existing();
  const bool endless = gm && gm->battleType == BattleType::endless;
  if (skyObj) skyObj->SetActive(endless);
  if (!endless) return;
  // The sky in use must be stored before changeMat overwrites it, and showing_ must be set first
  // or changeMat would not apply the material.
  normalSky_ = engine::RenderSettings::Current().sky_material;
  showing_ = true;
  changeMat();
}

void SkyManager::OnDisable() {
  subscriptions_.Clear();
  // Without the check, a run that never showed a sky here would put an unset normalSky_ into the
  // render settings.
  if (showing_) engine::RenderSettings::Current().sky_material = normalSky_;
  showing_ = false;
}

void SkyManager::changeMat() {
  const int count = static_cast<int>(allSky.size());
  if (count == 0) return;
  // A new sky always differs from the current one, so with a single sky
  // there is nothing to change to once it shows.
  if (count < 2 && lastIndex != -1) {
    if (!warnedOneSky_) engine::Log::Warning("The endless sky has a single material: it stays as it is");
    warnedOneSky_ = true;
    return;
  }
  // Redraws until the index differs. This can end because at least two skies exist whenever
  // lastIndex is set.
  int index = engine::Random::Range(0, count);
  while (index == lastIndex && lastIndex != -1) index = engine::Random::Range(0, count);
  // Must come before GetColor, which looks the colour up by lastIndex.
  lastIndex = index;
  if (showing_) engine::RenderSettings::Current().sky_material = allSky[static_cast<std::size_t>(index)];
  glm::vec4 colour;
  if (GetColor(colour))
    changeSky().Raise(colour);
  else
    engine::Log::Warning("The endless skies have fewer colours than materials: the landscape keeps its colour");
  if (engine::SceneObject* runner = TrackLinks::localPlayer.Get(); runner && Water) {
    // The water keeps its height and reach; it only comes across with the runner.
    glm::vec3 at = Water->GetTransform().LocalPosition();
    at.x = runner->GetTransform().LocalPosition().x;
    Water->GetTransform().SetLocalPosition(at);
  }
}

void SkyManager::OnLateUpdate() {
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  if (!runner || !skyObj) return;
  const glm::vec3 r = runner->GetTransform().LocalPosition();
  skyObj->GetTransform().SetLocalPosition({r.x + offsetV3.x, 0.0f, r.z + offsetV3.z});
}

}  // namespace game
