#include "game/run/pickup_generator.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"

namespace game {

void PickupGenerator::KeepAsDefaults() {
  defPickupType = pickupType;
  defAmt = pickupAmt;
  // Room for the largest grid of these settings, made with the pooled copy:
  // laying it in play then grows no list.
  const std::size_t grid = static_cast<std::size_t>(std::max({1, minCount, maxCount})) *
                           static_cast<std::size_t>(std::max(1, HorizontalRows)) *
                           static_cast<std::size_t>(std::max(1, VerticalRows));
  if (pickupList.capacity() < grid) {
    pickupList.reserve(grid);
    GetTransform().ReserveChildren(grid);
  }
}

void PickupGenerator::OnCreate() {
  KeepAsDefaults();
  // Pooled copies are built inactive: the platform is looked for anyway.
  if (auto* platform = Object().GetComponentInParent<ISplinePlatform>(true))
    platform->RegisterPickupGenerator(this);
}

glm::vec3 PickupGenerator::GridPosition(int i, int r, int j, int rows, int columns) {
  // Alternately to either side of the centre line (0, -1, +1, -2 ... steps),
  // and half a step over for an even count, which centres it (±0.5, ±1.5 ...).
  auto spread = [](int k, int count, float step) {
    const float dir = k % 2 == 0 ? 1.0f : -1.0f;
    float at = dir * static_cast<float>((k + 1) / 2) * step;
    if (count % 2 == 0) at += step * 0.5f;
    return at;
  };
  return {spread(r, columns, horizontalDistance), static_cast<float>(j) * verticalDistance,
          spread(i, rows, distanceBetweenPickups)};
}

void PickupGenerator::Init() {
  ReturnPickupsToPool();
  if (HorizontalRows <= 0) HorizontalRows = 1;
  const int roll = engine::Random::Range(1, 101);
  if (spawnProbability < roll) return;
  const int rows = engine::Random::Range(minCount, std::max(minCount, maxCount) + 1);
  if (rows <= 0) return;
  laying_ = StartRoutine(LayGrid(rows));
}

void PickupGenerator::InitWithDetails(int horCount, int vertCount, int rowCount) {
  HorizontalRows = horCount;
  VerticalRows = vertCount;
  minCount = maxCount = rowCount;
  defAmt = 1;
  Init();
}

engine::Routine PickupGenerator::LayGrid(int rows) {
  const char* name = pickupType == PickupType::Coin ? Pickup::kCoinName : Pickup::kDiamondName;
  const int columns = HorizontalRows;
  for (int i = 0; i < rows; ++i) {
    for (int r = 0; r < columns; ++r) {
      for (int j = 1; j <= VerticalRows; ++j) {
        engine::SceneObject* obj = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::Pickup, name);
        if (!obj) continue;
        engine::Transform& t = obj->GetTransform();
        t.SetParent(&GetTransform(), false);
        t.SetLocalPosition(GridPosition(i, r, j, rows, columns));
        t.SetLocalScale(glm::vec3(1.0f));
        if (auto* p = obj->GetComponent<Pickup>()) p->Initialize(pickupType, this, pickupAmt, 0.0f, false);
        pickupList.emplace_back(obj);
      }
      co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
  }
}

void PickupGenerator::ReturnPickupsToPool() {
  StopRoutine(laying_);
  pickupType = defPickupType;
  pickupAmt = defAmt;
  // Copied first: a returned pickup may still report back to this list.
  auto items = pickupList;
  pickupList.clear();
  for (auto& p : items)
    if (p) ObjectPool::Instance().ReturnItemToPool(p.Get());
}

void PickupGenerator::PickupAll() {
  // Mended: each collection drops its pickup from the list, so the walk
  // goes over a copy (walking the list itself skipped every other coin).
  auto items = pickupList;
  for (auto& p : items)
    if (p)
      if (auto* pickup = p->GetComponent<Pickup>()) pickup->Collect();
}

void PickupGenerator::OnPickupPicked(engine::SceneObject& pickup) {
  std::erase_if(pickupList, [&](const engine::Ref<engine::SceneObject>& r) { return r.Get() == &pickup; });
}

}  // namespace game
