#pragma once
// Lays a platform's blocks in lanes (across the track) and rows (along it)
// from the lane description the track generator hands over, then keeps
// them in step with the run: a passed gate gives white lanes their colours;
// fever, a revive and the size-up power-up turn nearby blocks to the
// mandatory colour.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/core/color_lane_types.h"
#include "game/core/game_records.h"
#include "game/core/init_callback.h"
#include "game/track/color_lane_details.h"
#include "game/track/platform_type.h"
#include "game/track/row_lane_data.h"

namespace game {

class ColorBlock;
struct ColorBlockDetails;
class SplineHelper;

// One lane's layout.
struct RowLaneDetails {
  ColorBlockHeight height = ColorBlockHeight::Default;
  int count = 0;  // rows
  BlockColor color = BlockColor::Color1;
  int tileCount = 1;  // blocks stacked per row
};

// Where a single lane's run of wrong colours begins and ends (row indices).
struct WrongColorDetails {
  int wrongColorStart = -1;
  int wrongColorEnd = -1;
  int wrongColorCount = 0;
};

class ColorLaneGenerator final : public engine::Component, public IColorLane, public IResetToDefaults {
 public:
  using ColorType = ColorLaneColorType;
  static constexpr float bonusPlatformXOffset = 3.5f;

  // ---- Template settings.
  engine::Ref<engine::SceneObject> Container;  // own object when not set
  ColorType UseColors = ColorType::Default;    // overwritten by every Init
  const RowLanesGroupData* forcedGroupDataData = nullptr;
  bool ForcePlatform = false;
  PlatformType ForcedPlatformType = PlatformType::Default;
  bool UseOverrides = false;
  int ColumnCount = 0;
  int RowCount = 0;
  float RowDistance = 0.0f;
  float ColumnDistance = 0.0f;
  float ColumnWidth = 0.0f;
  engine::Ref<SplineHelper> PatternSpline;  // the platform's main path when not set
  bool IgnorePadding = false;
  bool IgnoreRotation = false;
  bool ForceCustomPositions = false;
  engine::Ref<engine::SceneObject> CustomPositionsParent;
  bool ForceHeight = false;
  ColorBlockHeight ForcedTileHeight = ColorBlockHeight::Default;
  bool InitCoinsPerTile = false;
  int HorizontalCoins = 0;
  int VerticalCoins = 0;
  bool SingleLaneMiddleOnly = false;
  bool AutoAdjustLength = false;

  // IColorLane
  void Init(const ColorLaneDetails& cld, const RowLanesGroupData* rowLaneGroupData) override;
  // IResetToDefaults
  void ResetToDefaults() override;

  // ---- Reactions (subscribed while enabled).
  void OnChangeColor(BlockColor color, int sectionID);
  void OnGameEnd();
  void OnFeverMode(bool isFever);
  void OnRevive(const ReviveDetails& details);
  // The size-up power-up was taken: blocks within `sizeUpDistance` along z
  // turn to the mandatory colour.
  void ProcessSizeUp(float sizeUpDistance);

  // ---- Reading the layout (tests, trace).
  const ColorLaneDetails& LaneDetails() const { return _laneDetails; }
  const std::vector<RowLaneDetails>& RowLanes() const { return m_RowLaneDetails; }
  const std::vector<BlockColor>& LaneColors() const { return _colors; }
  const std::vector<engine::Ref<ColorBlock>>& Pieces() const { return piecesList; }
  bool IsLaying() const { return laying_.IsRunning(); }
  // Sideways place of lane c whose side sign is s.
  float GetXOffset(int c, int s) const;
  // The rows and run of a single lane from `start` on.
  WrongColorDetails GetWrongColorDetails(const SingleLaneMultiColorDetails& details, int start) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Fill the given lists in place (cleared first): a platform laid again
  // reuses the room of the last one's.
  void GetColorsForThisLane(std::vector<BlockColor>& list);
  void InitializeRowLanesDetails(const RowLaneData& d, std::vector<RowLaneDetails>& out) const;
  BlockColor LaneColor(int lane) const;
  void TurnToMandatoryColor();
  float ZDistanceToRunner() const;

  engine::Routine LayRowsAndLanes();
  engine::Routine LayCustomPositions();
  engine::Routine LaySingleLane();
  // Takes a block from the pool below `parent`; null (logged) when the
  // pool has none or the template carries no block.
  ColorBlock* TakeBlock(engine::Transform& parent);
  ColorBlockDetails BaseDetails(BlockColor color) const;
  void Place(ColorBlock& block, const ColorBlockDetails& details);
  engine::Transform& ContainerTransform() const;
  // The colour and primary flag a block laid in `cur` has after the gate
  // of its section was passed.
  std::pair<BlockColor, bool> Repainted(BlockColor cur) const;

  // A gate of the section was passed while blocks were still to be laid:
  // they are laid in their repainted colours.
  struct Repaint {
    bool active = false;
    BlockColor previous = BlockColor::Color1;
    BlockColor gate = BlockColor::Color1;
  };
  Repaint repaint_;

  ColorLaneDetails _laneDetails;
  const RowLanesGroupData* m_CurrentRowLaneGroupData = nullptr;
  std::vector<RowLaneDetails> m_RowLaneDetails;
  std::vector<BlockColor> _colors;
  std::vector<engine::Ref<ColorBlock>> piecesList;
  std::vector<engine::Ref<ColorBlock>> resetPieces_;  // room for ResetToDefaults
  std::vector<engine::Ref<engine::SceneObject>> CustomPositions;
  engine::RoutineHandle laying_;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
