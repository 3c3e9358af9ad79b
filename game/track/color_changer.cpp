#include "game/track/color_changer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "game/core/tags.h"
#include "game/core/track_links.h"
#include "game/run/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/track/environment_generator.h"

namespace game {
namespace {

bool InEndlessRun() {
  const GameManager* gm = GameManager::Existing();
  return gm && gm->battleType == BattleType::endless;
}

void Tint(const engine::Ref<engine::ParticleEffect>& fx, const glm::vec4& c) {
  if (fx) fx->SetStartColor(c);
}

}  // namespace

engine::Event<BlockColor, int>& ColorChanger::onChangeColor() {
  static engine::Event<BlockColor, int> e;
  return e;
}

engine::Event<int>& ColorChanger::onTouch() {
  static engine::Event<int> e;
  return e;
}

void ColorChanger::Init(BlockColor color, int sectionID) {
  m_SectionID = sectionID;
  ChangeColor(color);
  if (endlessTxt) endlessTxt->SetText("");
  if (endlessLvTxt) endlessLvTxt->SetText("第 " + std::to_string(sectionID) + " 关");
}

void ColorChanger::ChangeColor(BlockColor color) {
  ChangetoCol = color;
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  const glm::vec4 display = gen.GetColorForBlockColor(color);
  Tint(BurstFX, display);
  Tint(FX, display);
  Tint(FX2, display);
  if (MainMR) MainMR->SetSharedMaterial(gen.GetMaterialForBlockColor(color));
  if (GradientMR && MainMR) {
    const auto& body = MainMR->SharedMaterial();
    GradientMR->MaterialInstance().SetColor(engine::ShaderProperty::MainColor(),
                                            body ? body->Color() : glm::vec4(1.0f));
  }
}

double ColorChanger::LimitShare(int sectionID) {
  return std::min(0.1 + 0.025 * static_cast<double>(sectionID - 1), 0.2);
}

void ColorChanger::SetLimitFromBossRows(int blockCount) {
  // The tiny bias keeps an exact product such as 20 x 0.85 from landing
  // just below its whole number.
  const double share = LimitShare(m_SectionID);
  limitscore = static_cast<int>(std::floor(static_cast<double>(blockCount) * (1.0 - share) + 1e-9));
  if (endlessTxt) endlessTxt->SetText(std::to_string(limitscore));
}

void ColorChanger::OnEnable() {
  const bool endless = InEndlessRun();
  if (endlessTxt) endlessTxt->Object().SetActive(endless);
  if (endlessLvTxt) endlessLvTxt->Object().SetActive(endless);
}

void ColorChanger::OnTriggerEnter(engine::Collider& other) {
  // Only a collider on the tagged object itself counts. The runner's
  // children carry colliders of their own (the block peeler reaches ahead
  // of the runner): counted as the runner, they would pass one gate twice,
  // and in an endless run the second pass, with the stack already spent,
  // loses the run.
  engine::SceneObject* owner = &other.Object();
  if (owner->CompareTag(Tags::GetTagFor(Tags::GameTags::Player))) {
    if (InEndlessRun()) {
      onTouch().Raise(limitscore);
    } else {
      onChangeColor().Raise(ChangetoCol, m_SectionID);
    }
    if (BurstFX) BurstFX->Play(true);
    if (AudioManager* audio = AudioManager::Existing()) audio->PlayAudioClip(kPassSound, kPassSoundVolume);
  } else if (owner->CompareTag(Tags::GetTagFor(Tags::GameTags::Boss))) {
    if (GateBossLink::setBossColor) GateBossLink::setBossColor(*owner, ChangetoCol);
    if (InEndlessRun()) SetLimitFromBossRows(GateBossLink::takeBlockCount ? GateBossLink::takeBlockCount() : 0);
  }
}

void ColorChanger::OnDestroy() {
  // The gate events are shared by every gate: take back only what this one
  // put there, never the runner's, the generator's or another gate's.
  onChangeColor().RemoveAll(this);
  onTouch().RemoveAll(this);
}

// ---- The row.

void MultiColorChanger::OnCreate() {
  if (m_ColorChangers.empty())
    for (ColorChanger* c : Object().GetComponentsInChildren<ColorChanger>(true)) m_ColorChangers.emplace_back(c);
  // Room for the widest row, so keeping the order allocates nothing in play.
  constexpr std::size_t kWidestRow = 4;
  gateOrder_.reserve(std::max(kWidestRow, m_ColorChangers.size()));
}

void MultiColorChanger::Init(BlockColor primary, const std::vector<BlockColor>& others, int sectionID) {
  m_PrimaryColor = primary;
  // The first Init sees the row as built (or as gates were added since).
  if (gateOrder_.size() != m_ColorChangers.size()) gateOrder_ = m_ColorChangers;
  m_ColorChangers = gateOrder_;
  const int n = static_cast<int>(m_ColorChangers.size());
  for (int i = 0; i < n; ++i) {
    const int j = engine::Random::Range(0, n);
    std::swap(m_ColorChangers[static_cast<std::size_t>(i)], m_ColorChangers[static_cast<std::size_t>(j)]);
  }
  if (n > 1 && static_cast<int>(others.size()) < n - 1)
    engine::Log::WarningF(
        "Gate row \"{}\" has {} gates but only {} other colours; the extra gates repeat the colours given",
        Object().Name(), n, others.size());
  for (int i = 0; i < n; ++i) {
    ColorChanger* gate = m_ColorChangers[static_cast<std::size_t>(i)].Get();
    if (!gate) continue;
    BlockColor c = primary;
    if (i > 0 && !others.empty()) c = others[static_cast<std::size_t>(i - 1) % others.size()];
    gate->Init(c, sectionID);
  }
}

int MultiColorChanger::ColorChangerCount() const { return static_cast<int>(m_ColorChangers.size()); }

void MultiColorChanger::ProcessFeverMode(bool isFever) {
  if (!isFever) return;
  const float reach = static_cast<float>(GameManager::GetFeverModeParams().totalDistancetoBeInvolved);
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  if (!runner) return;
  if (std::fabs(GetTransform().Position().z - runner->GetTransform().Position().z) > reach) return;
  for (auto& gate : m_ColorChangers)
    if (gate) gate->ChangeColor(m_PrimaryColor);
}

void MultiColorChanger::OnEnable() {
  subscriptions_.Add(GameManager::onFeverMode(), this, &MultiColorChanger::ProcessFeverMode);
}

void MultiColorChanger::OnDisable() { subscriptions_.Clear(); }

}  // namespace game
