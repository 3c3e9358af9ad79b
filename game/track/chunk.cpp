/*
 * Builds one stretch of the finish zone across several frames and gives its pieces back
 * afterwards. Init stops any earlier build and starts GenerateScoreMults, which lays the tiles,
 * adds the end object and then calls onDone. smps holds the tile components for scoring, while
 * m_Platforms holds each borrowed object, the end included, for showing, hiding and returning.
 * Init forgets the old list without returning it, so a used chunk goes through Reset first.
 */
#include "game/track/chunk.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/services/ab_test_manager.h"
#include "game/track/environment_generator.h"
#include "game/track/multiplier_wall.h"

namespace game {
namespace {

// Moves each channel 55% of the way to white and makes the colour opaque: 0.2 becomes 0.2 * 0.45 +
// 0.55 = 0.64.
glm::vec4 Lighter(const glm::vec4& c) { return glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1.0f), 0.55f), 1.0f); }

}  // namespace

ScoreMultColor Chunk::GetScoreMultColor() const {
  ScoreMultColor c;
  // The generator is looked up only when the palette is wanted; if there is none, the four colour
  // texts are used after all.
  const EnvironmentGenerator* gen = paletteColors ? EnvironmentGenerator::Existing() : nullptr;
  if (gen) {
    c.activeStart = gen->GetColorForBlockColor(BlockColor::Color2);
    c.activeEnd = gen->GetColorForBlockColor(BlockColor::Color1);
    c.inactiveStart = Lighter(c.activeStart);
    c.inactiveEnd = Lighter(c.activeEnd);
    return c;
  }
  c.activeStart = KESTO_Utilities::hexToColor(scoreMultActiveColorStart);
  c.activeEnd = KESTO_Utilities::hexToColor(scoreMultActiveColorEnd);
  c.inactiveStart = KESTO_Utilities::hexToColor(scoreMultInActiveColorStart);
  c.inactiveEnd = KESTO_Utilities::hexToColor(scoreMultInActiveColorEnd);
  return c;
}

void Chunk::OnCreate() {
  // Chunks are pooled copies made at start-up: room for a long zone's tiles
  // and their end now, so building one in play grows no list.
  constexpr std::size_t kTilesUpFront = 24;
  m_Platforms.reserve(kTilesUpFront + 1);
  resetObjects_.reserve(kTilesUpFront + 1);
  smps.reserve(kTilesUpFront);
  GetTransform().ReserveChildren(kTilesUpFront + 1);
  endObject_.reserve(32);
}

void Chunk::Init(const MultiplierChunkData& data, const glm::vec3& start, engine::Transform* parent,
                 std::function<void()> onDone) {
  // Stopped before the lists are cleared, so a half-finished build cannot add its tiles to the new
  // one.
  StopRoutine(build_);
  m_Platforms.clear();
  chunkEnd_ = nullptr;
  std::optional<BreakableWallData> wall;
  // Wall values are optional: they are taken only when the chunk data also implements the wall
  // interface.
  if (const auto* w = dynamic_cast<const IBreakableWallData*>(&data)) wall = w->GetBreakableWallData();
  engine::Ref<engine::SceneObject> p(parent ? &parent->Object() : &Object());
  building_ = true;
  // The routine reads this member by reference until its last step, so it must not change while a
  // build is running.
  endObject_ = data.EndObjectPoolId();
  build_ = StartRoutine(GenerateScoreMults(data.GetScoreMultDetails(), wall, start, p, std::move(onDone)));
}

// The parameters are taken by value because the routine runs on after Init has returned, when
// references to the caller's data could dangle.
engine::Routine Chunk::GenerateScoreMults(ScoreMultDetails d, std::optional<BreakableWallData> wall,
                                          glm::vec3 start, engine::Ref<engine::SceneObject> parent,
                                          std::function<void()> onDone) {
  const std::string& endObject = endObject_;
  smps.clear();
  const ScoreMultColor colors = GetScoreMultColor();
  const int N = d.totalMults;
  const float L = d.platformLength;
  ObjectPool& pool = ObjectPool::Instance();
  const std::string misc = Tags::GetTagFor(Tags::GameTags::Misc);
  ABTestManager& ab = ABTestManager::Instance();
  const EnvironmentGenerator* gen = EnvironmentGenerator::Existing();
  // Spelt once: the name is longer than a string holds in place.
  static const std::string kTileName(kTilePoolName);
  // The tiles and the end piece: the lists keep this room for later zones.
  m_Platforms.reserve(static_cast<std::size_t>(std::max(N, 0)) + 1);
  smps.reserve(static_cast<std::size_t>(std::max(N, 0)));
  for (int i = 0; i < N; ++i) {
    // The first tile needs no wait and each later one takes its own frame, which spreads the cost
    // of the build.
    if (i > 0) co_await engine::NextFrame{};
    engine::SceneObject* tile = pool.GetItemFromPool(misc, kTileName);
    // Places are worked out from i, so a tile the pool could not give leaves a gap and the rest
    // stay where they belong.
    if (!tile) continue;
    auto* smp = tile->GetComponent<ScoreMultiplierPlatform>();
    ScoreMultPlatformDetails t;
    t.index = i;
    t.totalMults = N;
    // With a base of 1 and an increment of 0.5, the tiles carry 1, 1.5, 2 and so on.
    t.mult = d.baseMult + d.multIncrement * static_cast<float>(i);
    t.length = L;
    // Divided by N and not N - 1, so the last of ten tiles stands at 0.9 of the fade, and a single
    // tile divides by 1, not 0.
    const float at = static_cast<float>(i) / static_cast<float>(N);
    t.inactiveCol = glm::mix(colors.inactiveStart, colors.inactiveEnd, at);
    t.activeCol = glm::mix(colors.activeStart, colors.activeEnd, at);
    t.artData = ab.BackgroundArt() && gen ? gen->GetCurrentArtData() : nullptr;
    // Looked up again for each tile, since the parent may have gone between frames; the chunk
    // itself then takes its place.
    engine::Transform* into = parent ? &parent->GetTransform() : &GetTransform();
    tile->GetTransform().SetParent(into, false);
    tile->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    tile->GetTransform().SetLocalPosition(start + glm::vec3(0.0f, 0.0f, L * static_cast<float>(i)));
    // Listed before the component check, so that even a tile without its component is returned by
    // Reset.
    m_Platforms.emplace_back(tile);
    if (!smp) {
      engine::Log::ErrorF("The \"{}\" template has no tile component", kTilePoolName);
      continue;
    }
    smp->Init(t);
    smps.emplace_back(smp);
  }
  co_await engine::NextFrame{};
  if (engine::SceneObject* end = pool.GetItemFromPool(misc, endObject)) {
    engine::Transform* into = parent ? &parent->GetTransform() : &GetTransform();
    end->GetTransform().SetParent(into, false);
    end->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // One length past the start of the last tile: ten tiles of length 4 start at 0 to 36, and the
    // end stands at 40.
    end->GetTransform().SetLocalPosition(start + glm::vec3(0.0f, 0.0f, L * static_cast<float>(N)));
    m_Platforms.emplace_back(end);
    if (IChunkEnd* e = ChunkEndOf(*end)) {
      e->Init();
      // Kept as a component because the reference tracks engine objects; GetChunkEnd casts it back
      // to the interface.
      chunkEnd_ = dynamic_cast<engine::Component*>(e);
      if (e->GetType() == EChunkEnd::WALL) {
        if (auto* w = dynamic_cast<MultiplierWall*>(e); w && wall) {
          w->SendWallData(*wall);
        } else {
          engine::Log::ErrorF("The wall \"{}\" ends a chunk without wall values; it keeps its last ones", endObject);
        }
      }
    }
  }
  IsActive = false;
  if (ab.MultiplierWall()) DisableAll();
  // Cleared before the callback, so onDone sees a finished chunk. It is called even if the pool
  // had no end object.
  building_ = false;
  if (onDone) onDone();
}

IChunkEnd* Chunk::GetChunkEnd() const {
  engine::Component* c = chunkEnd_.Get();
  return c ? dynamic_cast<IChunkEnd*>(c) : nullptr;
}

void Chunk::Activate() {
  IsActive = true;
  for (auto& o : m_Platforms)
    if (o) o->SetActive(true);
}

void Chunk::DisableAll() {
  IsActive = false;
  for (auto& o : m_Platforms)
    if (o) o->SetActive(false);
}

// The first live tile is the starting point even when unlit, and only a lit tile with a strictly
// higher multiplier replaces it. With 1, 1.5 and 2 and the first two lit, the result is 1.5; on a
// tie the earlier tile stays.
ScoreMultiplierPlatform* Chunk::GetBestMultiplierPlatform() const {
  ScoreMultiplierPlatform* best = nullptr;
  for (const auto& ref : smps) {
    ScoreMultiplierPlatform* s = ref.Get();
    if (!s) continue;
    if (!best)
      best = s;
    else if (s->isActivated && s->GetMult() > best->GetMult())
      best = s;
  }
  return best;
}

void Chunk::Reset() {
  StopRoutine(build_);
  building_ = false;
  smps.clear();
  chunkEnd_ = nullptr;
  // A return that reaches back here finds the walk below under way.
  if (resetting_) return;
  // Walked from a list of their own; both lists keep their room for the
  // next zone.
  std::vector<engine::Ref<engine::SceneObject>>& objects = resetObjects_;
  objects.clear();
  // Swapping leaves m_Platforms empty before any return begins and hands each list the other's
  // storage, so nothing is allocated.
  objects.swap(m_Platforms);
  resetting_ = true;
  ObjectPool& pool = ObjectPool::Instance();
  // An object already idle in the pool is passed over, so it is not returned a second time.
  for (auto& o : objects)
    if (o && !pool.IsIdle(*o)) pool.ReturnItemToPool(o.Get());
  resetting_ = false;
  objects.clear();
}

}  // namespace game
