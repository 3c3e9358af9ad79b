#pragma once
// The coloured tile that lies on the track in rows and lanes and becomes a
// piece of the runner's stack when the runner touches it in its own colour.
// The track builders take it from the pool (tag and name "ColorBlock") and
// set it up from a ColorBlockDetails record.
//
// As a track object it has its set-up, colour and material, the tutorial
// marker, the add effect, the flash, its housekeeping and its pooled reset;
// as a piece of the runner's stack it moves into place, keeps its height as
// pieces join and leave, sways behind the runner, flies off under a force,
// is knocked off by stack obstacles, glides back on a revive and takes the
// gates' colours.
#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game/core/color_lane_types.h"
#include "game/core/init_callback.h"
#include "game/core/wall_collidable.h"

namespace engine {
class MeshRenderer;
class Collider;
class RigidBody;
class Material;
}  // namespace engine

namespace game {

// What a builder tells one block. Everything but canCollect starts at zero.
struct ColorBlockDetails {
  BlockColor mainColor = BlockColor::Color1;
  bool isPrimary = false;
  bool isHelper = false;
  float width = 0.0f;
  float length = 0.0f;
  ColorBlockHeight pieceHeight = ColorBlockHeight::Default;
  bool isPassable = false;  // kept for the data; the game never reads it
  bool haveCoins = false;
  int horizontalCoins = 0;
  int verticalCoins = 0;
  int currentRow = 0;  // 1-based: row 1 is met first
  int rowCount = 0;
  bool canCollect = true;
  int sectionID = 0;
  bool isWhite = false;
};

// The coins a block may carry on top. The pickup generator implements it;
// a block without one lays no coins.
class IColorBlockCoins {
 public:
  virtual ~IColorBlockCoins() = default;
  virtual void InitWithDetails(int horizontal, int vertical, int rows) = 0;
  virtual void ReturnPickupsToPool() = 0;
  // Collects every coin still lying on the block.
  virtual void PickupAll() = 0;
};

class PlayerController;
class Floater;
struct StackPieceInfo;
struct ReviveDetails;

class ColorBlock final : public engine::Component,
                         public IResetToDefaults,
                         public IWallCollidable,
                         private engine::TransformWatcher {
 public:
  static constexpr const char* kPoolTag = "ColorBlock";
  static constexpr const char* kPoolName = "ColorBlock";
  static constexpr const char* kTemplatePath = "Prefabs/Blocks/ColorBlock";
  // Below this world height a block has fallen off the track for good.
  static constexpr float kFallenY = -150.0f;
  // The tutorial marker shows while the runner is this close along z.
  static constexpr float kHelperDistance = 50.0f;
  static constexpr float kFlashTime = 0.2f;
  // Length of the add effect's one state; it hides itself when it ends.
  static constexpr float kAddFxLength = 0.35f;

  // ---- Template references.
  engine::Ref<engine::MeshRenderer> mainMR;  // its object carries the collider
  engine::Ref<engine::MeshRenderer> fxMR;
  engine::Ref<engine::SceneObject> Helper;
  IColorBlockCoins* pickupGen = nullptr;
  // Keeps the block afloat once a bridge fall throws it into the water.
  engine::Ref<Floater> m_Floater;

  // ---- The block's state.
  bool canCollect = true;
  bool isPrimaryColor = false;
  bool isHelperNeeded = false;
  float pieceHeightValue = 0.2f;
  glm::vec3 defScale{1.0f};
  int totalCollisions = 0;

  // The look of a preview tile of the rewarded start (its colour is set from
  // the block's own).
  std::shared_ptr<engine::Material> m_PreviewMat;

  // ---- Stack state.
  static constexpr float swayFactor = 0.05f;
  static constexpr float kMoveInSeconds = 0.2f;
  static constexpr float kFollowRate = 15.0f;
  static constexpr float kReviveFollowRate = 3.0f;
  // Closer than this to where it is going, a piece is there.
  static constexpr float kSettled = 1e-4f;
  // A held piece's transform follows its trail (where the sway puts it) to
  // within this while it moves, and exactly where it stops: the small moves
  // of a long sway's tail cost the transform and the physics nothing.
  static constexpr float kTrailHair = 1e-3f;
  // Frames a held piece must have been still, with the runner, before it
  // rests (leaves the frame's update list until something moves it).
  static constexpr int kRestFrames = 10;
  bool isStackPiece = false;
  int StackNumber = -1;
  bool moveToTarget = false;
  bool isReviving = false;
  float currReviveBuffer = 0.0f;
  glm::vec3 targetPos{0.0f};
  float swayDelta = 0.0f;
  float lastPlayerX = 0.0f;

  // A stacked piece met a stack obstacle: its number (every piece numbered
  // up to it is knocked off).
  static engine::Event<int>& onCollideWithObstacle();

  // The object it lies on (set by the builders).
  engine::Ref<engine::SceneObject> platform;
  engine::SceneObject* Platform() const { return platform.Get(); }
  engine::SceneObject* GetPlatform() const { return platform.Get(); }

  // A piece thrown onto the track hit it for the first time. Nobody
  // listens; emptied whenever any block is destroyed.
  static engine::Event<>& EventOnTileCollided();

  void Init(const ColorBlockDetails& details);
  void ChangeToColor(BlockColor bcol);
  void UpdateColorBlock(BlockColor color, bool isPrimary);
  void SetActiveColor(BlockColor bcol);
  void FlashToColor(const glm::vec4& target, float delay);
  void ShowAddUX(bool showFX);
  void OnFXFinished();
  void ProcessBossAnimation(const glm::vec3& endPos, float delay);
  float GetStrength(int resistance) const;
  // The forward part of the speed it struck a wall with.
  float GetStrength(int resistance, const glm::vec3& impactVelocity) const override;
  void ResetToDefaults() override;

  // ---- The stack.
  void AddToStack(int sn, PlayerController* controller);
  void AddToPreviewStack(PlayerController* controller);
  void ProcessAddForce(float baseForce);
  void OnObstacleCollision();
  void MakeDynamicBridgePiece();
  // Back to the scale it had when it was set up.
  void SetDefaultScale();
  // The runner let go of this block (it handed it to the pool or the bridge).
  void ForgetController(const PlayerController* controller);
  PlayerController* Controller() const;

  // ---- Read-only views.
  bool CanCollect() const { return canCollect; }
  bool IsFirstBlock() const { return _details.currentRow == 1; }
  bool IsLastBlock() const { return _details.currentRow == _details.rowCount; }
  int RowCount() const { return _details.rowCount; }
  // The colour it was laid as, not the one it shows.
  BlockColor CurrentColor() const { return _details.mainColor; }
  float Width() const { return _details.width; }
  BlockColor GetActiveColor() const { return activeColor; }
  ColorBlockHeight GetPieceHeight() const { return _details.pieceHeight; }
  float GetPieceHeightValue() const { return pieceHeightValue; }
  bool IsStackPiece() const { return isStackPiece; }
  const ColorBlockDetails& Details() const { return _details; }
  // The colour the renderer shows now (the property block's "_Color").
  glm::vec4 ShownColor() const;
  bool AddFxShown() const;

  void OnCreate() override;
  void OnUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDisable() override;
  void OnDestroy() override;
  // A held piece at rest: its update would change nothing until its pose
  // (or the runner's, above it) or its state changes, which wakes it.
  bool Resting() const { return resting_; }
  // Where the sway has the piece (its transform is within kTrailHair).
  const glm::vec3& Trail() const { return trail_; }

  // Told only of changes at or below its transform: a held piece at rest is
  // woken by its runner when that really moves, not by its jitter.
  ColorBlock() : engine::TransformWatcher(true) {}

 private:
  friend class PlayerController;
  // A held piece whose update changed nothing, with the runner standing
  // still above it, for kRestFrames frames rests; a change at or below its
  // transform, a real move of the runner (PlayerController wakes its resting
  // pieces) or any call that changes its state wakes it (its update runs
  // again).
  bool StillUnder(const PlayerController& pc);
  void Rest();
  void Wake();
  void TransformChanged() override { Wake(); }
  int still_frames_ = 0;
  bool resting_ = false;
  int restSlot_ = -1;          // in the controller's list of resting pieces
  unsigned runnerMoves_ = 0;   // the runner's count of real moves when last looked at
  glm::vec3 trail_{0.0f};
  unsigned trailCount_ = ~0u;  // the transform's change count the trail was last matched with
  // Held from creation to destruction: pooled blocks keep listening.
  engine::Subscriptions subscriptions_;
  void SetShownColor(const glm::vec4& c);
  void SetFxShown(bool shown);
  void ReturnToPool();
  void SetColliderLayer(int layer);
  // Tells the runner that this block left its stack for good.
  void LeaveController();
  void Freeze();
  // Gives the block its own body again (it leaves the stack's body).
  void Release();
  void OnPieceAdded(const StackPieceInfo& info);
  void OnPieceRemoved(const StackPieceInfo& info);
  void OnAddForce(float force);
  void OnBridgeFall();
  void OnGateColor(BlockColor color, int section);
  void OnRevive(const ReviveDetails& rd);
  void OnObstacleHitNumber(int number);

  ColorBlockDetails _details;
  BlockColor activeColor = BlockColor::Color1;
  engine::Ref<engine::Collider> mainCol;
  engine::Ref<engine::RigidBody> body;
  engine::TweenHandle fxTimer_;
  bool returning_ = false;
  engine::Ref<engine::Component> _controller;
};

// On the stack's anchor, whose kinematic body carries the held pieces'
// colliders: hands their contacts (stack obstacles, damping walls) to the
// blocks, as a block's own body would.
class StackContacts final : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
};

// Registers the pooled template "ColorBlock": a box whose base sits at its
// origin, a kinematic body, a trigger box on the box's own object (tag
// "ColorBlock"), the add-effect shell and the tutorial marker.
void RegisterColorBlockTemplate(engine::World& world);

}  // namespace game
