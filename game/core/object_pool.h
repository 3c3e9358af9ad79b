#pragma once
// Lends copies of pooled templates by tag and name, makes more when none is
// idle, and takes them back restored. Play creates no objects: the expected
// copies are made during start-up, a few milliseconds' worth per frame.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/small_function.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/core/tags.h"

namespace game {

// Values a pooled template carries.
struct PoolItemSettings {
  int minCount = 1;
  bool isSingleUse = false;
  bool isActiveAfterReturn = false;
  bool forceReturnOnly = false;
  // Copies to have once the start screen has waited a while: the ones past
  // minCount are made after the start-up, a few a frame, and are lent only
  // when the start-up copies are all out (the largest levels' blocks).
  int idleCount = 0;
};

class ObjectPool;
class IPoolScreenAnimator;

// On every pooled copy.
class PoolItem final : public engine::Component {
 public:
  int minCount = 1;
  bool isSingleUse = false;
  bool isActiveAfterReturn = false;
  bool forceReturnOnly = false;

  void Apply(const PoolItemSettings& s) {
    minCount = s.minCount;
    isSingleUse = s.isSingleUse;
    isActiveAfterReturn = s.isActiveAfterReturn;
    forceReturnOnly = s.forceReturnOnly;
  }

 private:
  friend class ObjectPool;
  bool idle_ = false;     // in its idle set
  bool ours_ = false;     // made by the pool
  bool leaving_ = false;  // a screen playing its exit before it is parked
  // Times lent: an exit that ends after its copy was parked and lent again
  // leaves the new use alone.
  unsigned lends_ = 0;
  // A screen's exit in play: what its return asked for, kept here so the
  // exit's callback holds no more than this record.
  std::function<void()> exitCallback_;
  IPoolScreenAnimator* exitScreen_ = nullptr;
  engine::Ref<ObjectPool> pool_;
};

// One per pooled template: its PoolItem values (none: the path is skipped),
// its item name and its tag.
struct AssetDetails {
  std::optional<PoolItemSettings> pi;
  std::string Name;
  std::string Tag;
};

// What an exit animation calls when it ends: small callables are kept inside
// it (the size of a tween's callback), so a screen's exit allocates nothing.
using PoolExitCallback = engine::SmallFunction<void(), 48>;

// Screens leave with an exit animation before they are pooled again. The
// screen animators implement these.
class IPoolScreenAnimator {
 public:
  virtual ~IPoolScreenAnimator() = default;
  virtual void ExecuteExitAnim(PoolExitCallback callBack, float speed, float delay) = 0;
  virtual void UIElementReturnedBack() = 0;
};
class IPoolComponentAnimator {
 public:
  virtual ~IPoolComponentAnimator() = default;
  virtual void ExecuteAnimExit(PoolExitCallback callback, float animTime) = 0;
};

class ObjectPool final : public KESTO_OSTREL_Singleton<ObjectPool>, public IInitCallBack {
 public:
  // Editor data (config/pool.json).
  std::vector<std::string> assetPaths;
  std::vector<AssetDetails> assetDetails;

  static inline const glm::vec3 outOfScreenPos{10000.0f, 10000.0f, -10000.0f};
  // Start-up copies made per frame. A count, not a time share, so a seeded
  // headless run reaches the main scene on the same frame on any machine.
  // A block copy costs about 40 us here, so 32 of them stay well under the
  // 4 ms a start-up frame may take.
  int fillCopiesPerFrame = 32;
  // Copies made per frame after the start-up, up to each set's idleCount:
  // a few, so the frames of the start screen stay short.
  int idleFillCopiesPerFrame = 4;

  void Init(std::function<void()> callBack) override;

  engine::SceneObject* GetItemFromPool(Tags::GameTags tag, const std::string& name,
                                       std::function<void()> actionOnReturn = nullptr);
  engine::SceneObject* GetItemFromPool(const std::string& tag, const std::string& name,
                                       std::function<void()> actionOnReturn = nullptr);
  void ReturnItemToPool(engine::SceneObject* item, std::function<void()> callback = nullptr);
  // Takes back every active copy; the scene loader calls it before a load.
  void DisablePoolItems();

  // For tests and tools.
  bool FillFinished() const { return fill_finished_; }
  std::size_t IdleCount(const std::string& tag, const std::string& name) const;
  std::size_t CopyCount() const { return poolItemReferences_.size(); }
  std::size_t CopyCount(const std::string& tag, const std::string& name) const;
  // Copies made because none was idle when one was asked for, by item name:
  // the start-up fill fell short of what play needed.
  const std::map<std::string, int>& MadeOnDemand() const { return madeOnDemand_; }
  bool IsIdle(engine::SceneObject& item);
  // A screen between its return and its parking.
  bool IsLeaving(engine::SceneObject& item);

 private:
  engine::Routine LoadRoutine();
  engine::Routine FillRoutine();
  engine::Routine IdleFillRoutine();
  engine::SceneObject* MakeCopy(const std::string& path, const PoolItemSettings* settings);
  PoolItem* PoolItemOf(engine::SceneObject& item);
  void ResetItem(engine::SceneObject& item);
  void RePool(engine::SceneObject& item, std::function<void()> callback);
  // Parks at once the copies lent below a screen that is being parked.
  void ReturnLentChildren(engine::SceneObject& item);
  // The lent copies below t (not below those: they go with their own).
  static void CollectLent(engine::Transform& t, std::vector<engine::Ref<engine::SceneObject>>& out);
  void TraceUi(engine::SceneObject& item, bool open);

  std::map<std::string, AssetDetails> assetDetailsDict_;
  std::map<std::string, std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>>> itemPool_;
  std::vector<engine::Ref<engine::SceneObject>> poolItemReferences_;
  std::map<std::string, std::string> namePaths_;
  std::map<std::string, PoolItemSettings> nameSettings_;
  std::unordered_map<const engine::SceneObject*, engine::Ref<PoolItem>> poolItemCompCache_;
  std::unordered_map<const engine::SceneObject*, std::function<void()>> poolReturnActionDict_;
  std::function<void()> initCallBack_;
  std::map<std::string, int> madeOnDemand_;
  bool fill_finished_ = false;
  // The components ResetItem calls, one list per depth of nested resets.
  std::vector<std::vector<IResetToDefaults*>> resetLists_;
  std::size_t resetDepth_ = 0;
};

}  // namespace game
