#pragma once
// Lays a grid of pooled coins or diamonds on its platform or above a block:
// rows along the track, columns across it and layers upward, all centred on
// the generator and spread alternately to either side, one column a frame.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/core/spline_platform.h"
#include "game/run/color_block.h"
#include "game/run/pickup.h"

namespace game {

class PickupGenerator final : public engine::Component, public IPickupGenerator, public IColorBlockCoins {
 public:
  static constexpr float distanceBetweenPickups = 4.0f;
  static constexpr float verticalDistance = 2.5f;
  static constexpr float horizontalDistance = 2.5f;

  // ---- Template values.
  PickupType pickupType = PickupType::Coin;
  int minCount = 1;
  int maxCount = 1;
  int pickupAmt = 1;
  int spawnProbability = 100;  // percent
  int HorizontalRows = 1;
  int VerticalRows = 1;

  std::vector<engine::Ref<engine::SceneObject>> pickupList;

  // The local position of pickup (row i, column r, layer j) in a grid of
  // `rows` rows and `columns` columns.
  static glm::vec3 GridPosition(int i, int r, int j, int rows, int columns);

  void Init() override;
  void InitWithDetails(int horCount, int vertCount, int rowCount) override;
  void ReturnPickupsToPool() override;
  void PickupAll() override;
  void OnPickupPicked(engine::SceneObject& pickup);

  // The current type and amount become the ones restored at every return
  // (taken at creation; a builder that sets them later calls it again).
  void KeepAsDefaults();

  void OnCreate() override;

 private:
  engine::Routine LayGrid(int rows);

  PickupType defPickupType = PickupType::Coin;
  int defAmt = 1;
  engine::RoutineHandle laying_;
};

}  // namespace game
