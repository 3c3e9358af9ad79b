/*
 * Runs the score tiles at a level's end and the end area. Init lays a tile, the first few tiles
 * blink in a wave until a stack is kicked, and a block entering a tile's trigger lights it.
 * ShowFinalActivated marks the chosen tile and raises a static event that tiles and end area are
 * subscribed to while enabled. Blocks are recognised by the tag on their collider's object. The
 * end area reports the blocks that enter it and raises the maximum score level once per setting of
 * the game manager's flag.
 */
#include "game/track/score_multiplier_platform.h"

#include <cstdio>

#include "engine/core/random.h"
#include "engine/physics/collision.h"
#include "engine/render/material.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/services/ab_test_manager.h"

namespace game {
namespace {

// The tag on a block's collider, by which the zone knows kicked pieces.
const std::string kBlockTag = "ColorBlock";

bool IsBlock(const engine::SceneObject& o) { return o.CompareTag(kBlockTag); }

// Uses only the colour's red, green and blue; alpha comes from the caller. It writes to the
// renderer's own material instance, so other tiles keep their colours.
void Tint(engine::MeshRenderer* mr, const glm::vec4& rgb, float alpha) {
  if (!mr) return;
  mr->MaterialInstance().SetColor(glm::vec4(glm::vec3(rgb), alpha));
}

}  // namespace

// ------------------------------------------------------------------ Base

void ScoreMultiplierBase::OnCollisionEnter(const engine::Collision& collision) {
  // Only the first block plays the effect; the tile's Init clears the flag for the next lay.
  if (hasCollided || !collision.collider || !IsBlock(collision.collider->Object())) return;
  hasCollided = true;
  if (colFX) colFX->Play(false);
}

// ------------------------------------------------------------------ Tile

KESTO_STATIC_EVENT(ScoreMultiplierPlatform, onScoreMultPlatformAcitvated, bool, engine::SceneObject*, bool)
KESTO_STATIC_EVENT(ScoreMultiplierPlatform, onFinalScoreMultChosen)

std::string ScoreMultiplierPlatform::TextFor(float mult) {
  // Zero, a negative number and NaN all fail this test and give an empty text.
  if (!(mult > 0.0f)) return {};
  char buf[32];
  // Seven significant digits hide the float's rounding: 1.2f widens to about 1.2000000477 and
  // still prints as "1.2", while 2.0 prints as "2".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(mult));
  return std::string(buf) + "米";
}

void ScoreMultiplierPlatform::OnCreate() {
  // Taken before Init first stretches the tile, as Init builds its sizes from this width and
  // height.
  if (MainMR) defPlatformScale = MainMR->GetTransform().LocalScale();
  // The tile tints its own copies of its materials; they are made now, as
  // the pool fills, rather than on the tile's first lay at a level's end.
  if (MainMR) MainMR->MaterialInstance();
  if (WallMR) WallMR->MaterialInstance();
  defTextPos = {0.0f, 9.0f, 0.0f};
}

// Subscribed only while enabled, so a tile that is switched off does not react to kicks or to the
// final choice.
void ScoreMultiplierPlatform::OnEnable() {
  subscriptions_.Add(PlayerController::onStackKicked(), this, &ScoreMultiplierPlatform::OnStackKicked);
  subscriptions_.Add(onFinalScoreMultChosen(), this, &ScoreMultiplierPlatform::OnFinalChosen);
}

void ScoreMultiplierPlatform::OnDisable() { subscriptions_.Clear(); }

void ScoreMultiplierPlatform::SetColors(const glm::vec4& c) {
  Tint(MainMR.Get(), c, 1.0f);
  // The wall keeps its current alpha, so recolouring does not bring a cleared wall back into view.
  if (engine::MeshRenderer* w = WallMR.Get()) Tint(w, c, w->MaterialInstance().Color().a);
}

void ScoreMultiplierPlatform::SetWallAlpha(float a) {
  engine::MeshRenderer* w = WallMR.Get();
  if (!w) return;
  Tint(w, w->MaterialInstance().Color(), a);
  // A clear wall draws nothing: its renderer goes off.
  w->SetEnabled(a > 0.0f);
}

// Sets up a tile for each lay, including one used before. Old routines stop first, since a
// leftover blink would write over the new colours, and the details are stored before SetActive,
// which reads them.
void ScoreMultiplierPlatform::Init(const ScoreMultPlatformDetails& details) {
  StopAllRoutines();
  _details = details;
  const float L = details.length;
  Tint(MainMR.Get(), details.inactiveCol, 1.0f);
  SetWallAlpha(kWallAlpha);
  if (MainMR) MainMR->GetTransform().SetLocalScale({defPlatformScale.x, defPlatformScale.y, L});
  if (BaseObj) BaseObj->GetTransform().SetLocalScale({defPlatformScale.x, 1.0f, L});
  if (WallMR) WallMR->GetTransform().SetLocalScale({defPlatformScale.x, WallMR->GetTransform().LocalScale().y, L});
  if (Trigger) {
    Trigger->SetSize({defPlatformScale.x, triggerHeight, L});
    // Centred half its height up and half the length along, so the box starts at the tile's
    // origin: with length 10 it spans z 0 to 10.
    Trigger->SetCenter({0.0f, triggerHeight * 0.5f, L * 0.5f});
  }
  if (MultText) {
    MultText->GetTransform().SetLocalPosition({0.0f, 9.0f, L * 0.5f});
    MultText->SetText(TextFor(details.mult));
  }
  SetColors(details.inactiveCol);
  if (FX) {
    FX->SetStartColor(glm::vec4(1.0f));
    FX->Stop(false);
  }
  // Puts the tile into its unlit state without raising the event. It also stands the text upright
  // at z -0.5, replacing the place given above.
  SetActive(false);
  finalChosen = false;
  // Comes after the unlit state is set and only for an active object; tiles from kBlinkingTiles on
  // stay still.
  if (details.index < kBlinkingTiles && Object().ActiveInHierarchy()) StartRoutine(KeepBlinking());
  if (ABTestManager::Instance().BackgroundArt() && details.artData) ProcessZoningArt(*details.artData);
  if (BaseScript) BaseScript->hasCollided = false;
}

void ScoreMultiplierPlatform::SetActive(bool lit) {
  const float L = _details.length;
  if (lit) {
    // Raised only when an unlit tile lights up, so further blocks on the same tile are not
    // reported again.
    if (!isActivated) onScoreMultPlatformAcitvated().Raise(true, &Object(), false);
    isActivated = true;
    SetColors(_details.activeCol);
    // A lit tile loses its wall, and its text is laid flat just above the middle of the tile.
    SetWallAlpha(0.0f);
    if (MultText) {
      MultText->GetTransform().SetLocalPosition({0.0f, 1.1f, L * 0.5f});
      MultText->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    }
  } else {
    isActivated = false;
    SetColors(_details.inactiveCol);
    SetWallAlpha(kWallAlpha);
    if (MultText) {
      MultText->GetTransform().SetLocalPosition({0.0f, 9.0f, -0.5f});
      MultText->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    }
  }
}

engine::Routine ScoreMultiplierPlatform::KeepBlinking() {
  SetActive(false);
  // The delay staggers the tiles into a wave: tile 0 starts at once and tile 3 after 0.3 seconds.
  // Each then repeats every 1.1 seconds, 0.1 of it in the active colour, until its routines are
  // stopped.
  co_await engine::RealSeconds{0.1 * _details.index};
  while (true) {
    // Only the colours: the tile is not lit and tells nobody.
    SetColors(_details.activeCol);
    co_await engine::RealSeconds{0.1};
    SetColors(_details.inactiveCol);
    co_await engine::RealSeconds{1.0};
  }
}

void ScoreMultiplierPlatform::OnStackKicked(int) {
  StopAllRoutines();
  // The blink may have been cut off in either colour, so the one that fits the tile's state is put
  // back.
  SetColors(isActivated ? _details.activeCol : _details.inactiveCol);
}

void ScoreMultiplierPlatform::OnTriggerEnter(engine::Collider& other) {
  if (finalChosen || !IsBlock(other.Object())) return;
  SetActive(true);
}

engine::Routine ScoreMultiplierPlatform::FinalBlink() {
  Tint(MainMR.Get(), _details.activeCol, 1.0f);
  // Eight rounds of 0.2 seconds make 1.6 seconds, and the tile ends in its active colour.
  for (int i = 0; i < 8; ++i) {
    co_await engine::RealSeconds{0.1};
    Tint(MainMR.Get(), _details.inactiveCol, 1.0f);
    co_await engine::RealSeconds{0.1};
    Tint(MainMR.Get(), _details.activeCol, 1.0f);
  }
}

// Stops the wave first so that two blinks do not fight over the colour. The activation event goes
// out even if the tile is already lit, this time with its last argument true.
void ScoreMultiplierPlatform::ShowFinalActivated() {
  StopAllRoutines();
  if (Object().ActiveInHierarchy()) StartRoutine(FinalBlink());
  if (FX) FX->Play(false);
  onScoreMultPlatformAcitvated().Raise(true, &Object(), true);
  onFinalScoreMultChosen().Raise();
}

void ScoreMultiplierPlatform::ProcessZoningArt(const ZoningArtData& art) {
  const int index = _details.index;
  // Tiles with an even index get no scenery.
  if (index % 2 == 0 || art.templates.empty()) return;
  // Tiles 1, 5, 9, ... keep their scenery near, 3, 7, 11, ... farther out.
  const bool far = ((index + 1) / 2) % 2 == 0;
  const float halfWidth = MainMR ? MainMR->GetTransform().LocalScale().x * 0.5f : 0.0f;
  const glm::vec3 origin = GetTransform().Position();
  ObjectPool& pool = ObjectPool::Instance();
  for (const float side : {1.0f, -1.0f})
    for (int i = 0; i < art.countPerPlatform; ++i) {
      // Measured from the tile's edge, not its middle: an offset of 5 beside a tile 20 wide gives
      // 15, or 65 on a far tile, and the sign then picks the side.
      const float sideways =
          (engine::Random::Range(art.minOffset.x, art.maxOffset.x) + halfWidth + (far ? 50.0f : 0.0f)) * side;
      const float height = engine::Random::Range(art.minOffset.y, art.maxOffset.y);
      const float scale = engine::Random::Range(art.minScale, art.maxScale);
      const glm::vec3 euler{engine::Random::Range(art.minRotationOffset.x, art.maxRotationOffset.x),
                            engine::Random::Range(art.minRotationOffset.y, art.maxRotationOffset.y),
                            engine::Random::Range(art.minRotationOffset.z, art.maxRotationOffset.z)};
      const PooledTemplateRef& t =
          art.templates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(art.templates.size())))];
      engine::SceneObject* o = pool.GetItemFromPool(t.tag, t.name);
      if (!o) continue;
      o->GetTransform().SetParent(&GetTransform(), true);
      o->GetTransform().SetPosition(origin + glm::vec3(sideways, height, 0.0f));
      o->GetTransform().SetLocalScale(glm::vec3(scale));
      o->GetTransform().SetLocalEulerAngles(euler);
      artObjsList.emplace_back(o);
    }
}

void ScoreMultiplierPlatform::ResetToDefaults() {
  StopAllRoutines();
  // The list is emptied before anything is returned, so a reset reached again through the pool
  // does not return the same objects twice.
  auto art = std::move(artObjsList);
  artObjsList.clear();
  for (auto& o : art)
    if (o) ObjectPool::Instance().ReturnItemToPool(o.Get());
}

// -------------------------------------------------------------- End area

KESTO_STATIC_EVENT(ScoreMultiplierEnd, onScoreMultEndReached)
KESTO_STATIC_EVENT(ScoreMultiplierEnd, onScoreMultEndNewTileEntered)

void ScoreMultiplierEnd::Init() {
  Type = EChunkEnd::SCOREMULTIPLIER;
  endReached = false;
  finalChosen = false;
}

float ScoreMultiplierEnd::GetSize() const {
  // The area's z scale serves as its length; without an area the size is 0.
  return m_AreaTransform ? m_AreaTransform->GetTransform().LocalScale().z : 0.0f;
}

glm::vec3 ScoreMultiplierEnd::GetAreaPos() const {
  return m_AreaTransform ? m_AreaTransform->GetTransform().Position() : GetTransform().Position();
}

void ScoreMultiplierEnd::OnEnable() {
  subscriptions_.Add(ScoreMultiplierPlatform::onFinalScoreMultChosen(), this, &ScoreMultiplierEnd::OnFinalChosen);
}

void ScoreMultiplierEnd::OnDisable() { subscriptions_.Clear(); }

void ScoreMultiplierEnd::OnTriggerEnter(engine::Collider& other) {
  if (finalChosen || !IsBlock(other.Object())) return;
  GameManager& gm = GameManager::Instance();
  // The flag sits in the game manager, so this end's Init does not reopen the upgrade. The new
  // level is stored before the events below, so their listeners already find it raised.
  if (!gm.AddFinalLv) {
    GameDataManager& data = GameDataManager::Instance();
    if (auto upgrades = data.GetGameUpgradesData()) {
      upgrades->MaxScoreLevel += kUpgradeLevels;
      data.SetGameUpgradesData(upgrades);
    }
    gm.AddFinalLv = true;
  }
  if (impactFX) impactFX->Play(false);
  // The first block alone raises the end-reached event, while each block let through raises the
  // new-tile event after it.
  if (!endReached) {
    endReached = true;
    onScoreMultEndReached().Raise();
  }
  onScoreMultEndNewTileEntered().Raise();
}

float BossMultiplierEnd::GetSize() const {
  return m_AreaTransform ? m_AreaTransform->GetTransform().LocalScale().z : 0.0f;
}

glm::vec3 BossMultiplierEnd::GetAreaPos() const {
  return m_AreaTransform ? m_AreaTransform->GetTransform().Position() : GetTransform().Position();
}

// Returns the first component that is a chunk end, or null when the object has none.
IChunkEnd* ChunkEndOf(engine::SceneObject& o) {
  for (auto& c : o.Components())
    if (auto* e = dynamic_cast<IChunkEnd*>(c.get())) return e;
  return nullptr;
}

}  // namespace game
