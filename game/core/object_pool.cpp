#include "game/core/object_pool.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/core/game_levels.h"
#include "game/core/ui_splash_screen.h"

namespace game {
namespace {
const std::string kUiTag = "UI";
constexpr float kComponentExitSeconds = 0.3f;
constexpr float kScreenExitSpeed = 0.35f;
}  // namespace

void ObjectPool::Init(std::function<void()> callBack) {
  assetDetailsDict_.clear();
  for (std::size_t i = 0; i < assetPaths.size() && i < assetDetails.size(); ++i)
    assetDetailsDict_[assetPaths[i]] = assetDetails[i];
  if (assetPaths.size() != assetDetails.size())
    engine::Log::WarningF("The pool has {} template paths but {} details; the extra entries are ignored",
                          assetPaths.size(), assetDetails.size());
  initCallBack_ = std::move(callBack);
  // Room for the resets of play (a platform with its blocks and coins, the
  // blocks inside it) before the first one: a reset in play grows nothing.
  constexpr std::size_t kResetDepths = 3, kResetTargets = 256;
  resetLists_.resize(std::max(resetLists_.size(), kResetDepths));
  for (auto& list : resetLists_) list.reserve(kResetTargets);
  StartRoutine(LoadRoutine());
}

engine::Routine ObjectPool::LoadRoutine() {
  StartRoutine(FillRoutine());
  while (!fill_finished_) co_await engine::NextFrame{};
  if (initCallBack_) initCallBack_();
  UISplashScreen::UnRegisterSingleton(Object());
  StartRoutine(IdleFillRoutine());
}

engine::Routine ObjectPool::IdleFillRoutine() {
  // Not before the main scene: the start-up's frames and its time to the
  // main scene stay as they were; the level's start screen waits for a tap
  // long enough.
  const std::string mainScene = GameLevelName(GameLevels::MainLevel);
  do co_await engine::NextFrame{};
  while (GetWorld().ActiveSceneName() != mainScene);
  int madeThisFrame = 0;
  for (const std::string& path : assetPaths) {
    auto it = assetDetailsDict_.find(path);
    if (it == assetDetailsDict_.end() || !it->second.pi) continue;
    const AssetDetails details = it->second;
    for (int i = details.pi->minCount; i < details.pi->idleCount; ++i) {
      engine::SceneObject* copy = MakeCopy(path, &*details.pi);
      if (!copy) break;
      PoolItemOf(*copy)->idle_ = true;
      // Behind the start-up copies: those are lent first, as they were
      // before these existed, and these only when all of them are out.
      auto& set = itemPool_[details.Tag][details.Name];
      set.insert(set.begin(), engine::Ref<engine::SceneObject>(copy));
      if (++madeThisFrame >= idleFillCopiesPerFrame) {
        co_await engine::NextFrame{};
        madeThisFrame = 0;
      }
    }
  }
}

engine::Routine ObjectPool::FillRoutine() {
  int madeThisFrame = 0;
  for (const std::string& path : assetPaths) {
    auto it = assetDetailsDict_.find(path);
    if (it == assetDetailsDict_.end() || !it->second.pi) continue;
    const AssetDetails details = it->second;
    itemPool_[details.Tag];
    namePaths_.try_emplace(details.Name, path);
    nameSettings_.try_emplace(details.Name, *details.pi);
    std::vector<engine::Ref<engine::SceneObject>> set;
    set.reserve(static_cast<std::size_t>(details.pi->minCount));
    for (int i = 0; i < details.pi->minCount; ++i) {
      if (engine::SceneObject* copy = MakeCopy(path, &*details.pi)) {
        set.push_back(copy);
        PoolItemOf(*copy)->idle_ = true;
      }
      // Several copies a frame: hundreds of blocks one a frame would hold
      // the splash screen for seconds, and all of them at once would stall it.
      if (++madeThisFrame >= fillCopiesPerFrame) {
        co_await engine::NextFrame{};
        madeThisFrame = 0;
      }
    }
    // A second path with the same name replaces the earlier set; its copies
    // are no longer lent.
    itemPool_[details.Tag][details.Name] = std::move(set);
  }
  fill_finished_ = true;
}

engine::SceneObject* ObjectPool::MakeCopy(const std::string& path, const PoolItemSettings* settings) {
  engine::SceneObject* copy = GetWorld().Instantiate(path, &GetTransform());
  if (!copy) {
    engine::Log::ErrorF("Pool template \"{}\" could not be made", path);
    return nullptr;
  }
  std::string name = copy->Name();
  if (const auto pos = name.find("(Clone)"); pos != std::string::npos) name.erase(pos, 7);
  copy->SetName(name);
  copy->GetTransform().SetParent(&GetTransform(), false);
  copy->GetTransform().SetLocalPosition({0, 0, 0});
  copy->SetActive(false);
  PoolItem* pi = copy->GetComponent<PoolItem>();
  if (!pi) pi = copy->AddComponent<PoolItem>();
  if (settings) pi->Apply(*settings);
  pi->ours_ = true;
  pi->pool_ = this;
  poolItemReferences_.emplace_back(copy);
  poolItemCompCache_[copy] = pi;
  return copy;
}

PoolItem* ObjectPool::PoolItemOf(engine::SceneObject& item) {
  auto it = poolItemCompCache_.find(&item);
  if (it != poolItemCompCache_.end() && it->second) return it->second.Get();
  PoolItem* pi = item.GetComponent<PoolItem>();
  if (pi) poolItemCompCache_[&item] = pi;
  return pi;
}

engine::SceneObject* ObjectPool::GetItemFromPool(Tags::GameTags tag, const std::string& name,
                                                 std::function<void()> actionOnReturn) {
  return GetItemFromPool(Tags::GetTagFor(tag), name, std::move(actionOnReturn));
}

engine::SceneObject* ObjectPool::GetItemFromPool(const std::string& tag, const std::string& name,
                                                 std::function<void()> actionOnReturn) {
  auto tagIt = itemPool_.find(tag);
  if (tagIt == itemPool_.end()) {
    engine::Log::Warning("Tag Name does not exist");
    return nullptr;
  }
  auto nameIt = tagIt->second.find(name);
  if (nameIt == tagIt->second.end()) {
    engine::Log::Warning("Item Name does not exist: " + name);
    return nullptr;
  }
  auto& idle = nameIt->second;
  engine::SceneObject* copy = nullptr;
  // Copies destroyed behind the pool's back are dropped here.
  while (!idle.empty() && !copy) {
    copy = idle.back().Get();
    idle.pop_back();
  }
  if (copy) {
    if (PoolItem* pi = PoolItemOf(*copy)) {
      pi->idle_ = false;
      pi->leaving_ = false;
      // An exit still playing belongs to the use before: it never ends it.
      pi->exitCallback_ = nullptr;
      pi->exitScreen_ = nullptr;
      ++pi->lends_;
    }
    copy->SetActive(true);
  } else {
    auto path = namePaths_.find(name);
    if (path == namePaths_.end()) {
      engine::Log::Warning("Item Name does not exist: " + name);
      return nullptr;
    }
    auto settings = nameSettings_.find(name);
    copy = MakeCopy(path->second, settings == nameSettings_.end() ? nullptr : &settings->second);
    if (!copy) return nullptr;
    ++madeOnDemand_[name];
    if (PoolItem* pi = PoolItemOf(*copy)) ++pi->lends_;
    copy->SetActive(true);
  }
  if (actionOnReturn) poolReturnActionDict_[copy] = std::move(actionOnReturn);
  if (copy->Tag() == kUiTag) TraceUi(*copy, true);
  return copy;
}

bool ObjectPool::IsIdle(engine::SceneObject& item) {
  PoolItem* pi = PoolItemOf(item);
  return pi && pi->idle_;
}

bool ObjectPool::IsLeaving(engine::SceneObject& item) {
  PoolItem* pi = PoolItemOf(item);
  return pi && pi->leaving_;
}

void ObjectPool::ReturnItemToPool(engine::SceneObject* item, std::function<void()> callback) {
  if (!item) return;
  if (!item->IsAlive()) {
    engine::Log::Warning("A destroyed object was returned to the pool");
    return;
  }
  PoolItem* pi = PoolItemOf(*item);
  if (!pi || !pi->ours_) {
    // Not a copy of ours: it has no set to go back to.
    engine::Log::WarningF("\"{}\" was returned to the pool but did not come from it; it is destroyed", item->Name());
    GetWorld().Destroy(*item);
    return;
  }
  if (pi->isSingleUse) {
    ResetItem(*item);
    std::erase_if(poolItemReferences_, [item](const engine::Ref<engine::SceneObject>& r) { return r.Raw() == item; });
    poolItemCompCache_.erase(item);
    poolReturnActionDict_.erase(item);
    GetWorld().Destroy(*item);
    return;
  }
  if (item->Tag() == kUiTag && !pi->idle_) {
    // A second return while the exit plays (a scene load during a toast's
    // exit) would replay the exit, and its end would park whatever the copy
    // has become by then: it is ignored.
    if (pi->leaving_) return;
    std::vector<IPoolComponentAnimator*> parts;
    for (auto& c : item->Components())
      if (auto* a = dynamic_cast<IPoolComponentAnimator*>(c.get()); a && c->IsActiveAndEnabled()) parts.push_back(a);
    for (engine::Transform* child : item->GetTransform().Children())
      child->Object().GetComponentsInChildren<IPoolComponentAnimator>(parts);
    for (IPoolComponentAnimator* a : parts) a->ExecuteAnimExit([] {}, kComponentExitSeconds);
    IPoolScreenAnimator* screen = nullptr;
    for (auto& c : item->Components())
      if (auto* a = dynamic_cast<IPoolScreenAnimator*>(c.get()); a && c->IsAlive()) {
        screen = a;
        break;
      }
    if (screen) {
      engine::Ref<PoolItem> record(pi);
      const unsigned lend = pi->lends_;
      pi->leaving_ = true;
      pi->exitCallback_ = std::move(callback);
      pi->exitScreen_ = screen;
      screen->ExecuteExitAnim(
          [record, lend] {
            // The copy, its record and the pool may all be gone by now.
            if (!record || !record->pool_) return;
            if (record->lends_ != lend || record->idle_) return;
            PoolItem& pi = *record;
            ObjectPool& pool = *pi.pool_;
            engine::SceneObject& item = pi.Object();
            IPoolScreenAnimator* screen = pi.exitScreen_;
            pi.exitScreen_ = nullptr;
            pi.leaving_ = false;
            pool.ReturnLentChildren(item);
            pool.ResetItem(item);
            pool.RePool(item, std::exchange(pi.exitCallback_, nullptr));
            if (screen) screen->UIElementReturnedBack();
          },
          kScreenExitSpeed, 0.0f);
      return;
    }
  }
  if (item->Tag() == kUiTag) ReturnLentChildren(*item);
  ResetItem(*item);
  RePool(*item, std::move(callback));
}

// Allocates only when it finds one, so the texts and coins that come back
// many times a run cost nothing here.
void ObjectPool::CollectLent(engine::Transform& t, std::vector<engine::Ref<engine::SceneObject>>& out) {
  for (engine::Transform* child : t.Children()) {
    engine::SceneObject& o = child->Object();
    const PoolItem* pi = o.GetComponent<PoolItem>();
    if (pi && pi->ours_ && !pi->idle_)
      out.emplace_back(&o);
    else
      CollectLent(*child, out);
  }
}

void ObjectPool::ReturnLentChildren(engine::SceneObject& item) {
  // Floating texts, flying coins and badges hang under the screen that
  // placed them; parked with it they would come back in its next use.
  std::vector<engine::Ref<engine::SceneObject>> lent;
  CollectLent(item.GetTransform(), lent);
  for (auto& ref : lent) {
    engine::SceneObject* o = ref.Get();
    if (!o) continue;
    PoolItem* pi = PoolItemOf(*o);
    if (!pi || pi->idle_) continue;
    // At once, without an exit: the parent is going away now.
    pi->leaving_ = false;
    if (pi->isSingleUse) {
      ReturnItemToPool(o);
      continue;
    }
    if (o->Tag() == kUiTag) ReturnLentChildren(*o);
    ResetItem(*o);
    RePool(*o, nullptr);
  }
}

void ObjectPool::ResetItem(engine::SceneObject& item) {
  PoolItem* pi = PoolItemOf(item);
  if (pi && pi->idle_) return;
  // A reset may return further items (a platform its blocks), so each depth
  // of that has a list of its own; the lists are kept, so resets in play
  // allocate nothing once they have grown.
  if (resetDepth_ == resetLists_.size()) resetLists_.emplace_back();
  std::vector<IResetToDefaults*>& targets = resetLists_[resetDepth_];
  targets.clear();
  for (auto& c : item.Components())
    if (auto* r = dynamic_cast<IResetToDefaults*>(c.get()); r && c->IsAlive()) targets.push_back(r);
  for (engine::Transform* child : item.GetTransform().Children())
    child->Object().GetComponentsInChildren<IResetToDefaults>(targets);
  ++resetDepth_;
  // By index: a deeper reset may grow resetLists_ and move this list.
  for (std::size_t i = 0; i < resetLists_[resetDepth_ - 1].size(); ++i)
    resetLists_[resetDepth_ - 1][i]->ResetToDefaults();
  resetLists_[resetDepth_ - 1].clear();
  --resetDepth_;
}

void ObjectPool::RePool(engine::SceneObject& item, std::function<void()> callback) {
  PoolItem* pi = PoolItemOf(item);
  if (!pi || pi->idle_) return;
  auto tagIt = itemPool_.find(item.Tag());
  if (tagIt == itemPool_.end() || !tagIt->second.count(item.Name())) {
    // Renamed or retagged since it was lent: there is no set to keep it in.
    engine::Log::WarningF("\"{}\" (tag \"{}\") has no pool set to return to; it is destroyed", item.Name(), item.Tag());
    std::erase_if(poolItemReferences_, [&item](const engine::Ref<engine::SceneObject>& r) { return r.Raw() == &item; });
    poolItemCompCache_.erase(&item);
    poolReturnActionDict_.erase(&item);
    GetWorld().Destroy(item);
    return;
  }
  item.GetTransform().SetParent(&GetTransform(), true);
  if (pi->isActiveAfterReturn) {
    item.GetTransform().SetLocalPosition(outOfScreenPos);
  } else {
    item.SetActive(false);
    item.GetTransform().SetLocalPosition({0, 0, 0});
  }
  tagIt->second[item.Name()].emplace_back(&item);
  pi->idle_ = true;
  if (item.Tag() == kUiTag) TraceUi(item, false);
  if (callback) {
    callback();
  } else if (auto it = poolReturnActionDict_.find(&item); it != poolReturnActionDict_.end()) {
    auto action = std::move(it->second);
    poolReturnActionDict_.erase(it);
    if (action) action();
  }
}

void ObjectPool::DisablePoolItems() {
  for (std::size_t i = poolItemReferences_.size(); i-- > 0;) {
    if (i >= poolItemReferences_.size()) continue;  // a return removed entries
    engine::SceneObject* item = poolItemReferences_[i].Get();
    if (!item) {
      engine::Log::Warning("Reference null!! @ index: " + std::to_string(i));
      poolItemReferences_.erase(poolItemReferences_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!item->ActiveInHierarchy()) continue;
    PoolItem* pi = PoolItemOf(*item);
    if (pi && pi->forceReturnOnly) continue;
    if (pi && pi->idle_) continue;  // parked copies are already home
    ReturnItemToPool(item);
  }
}

std::size_t ObjectPool::IdleCount(const std::string& tag, const std::string& name) const {
  auto t = itemPool_.find(tag);
  if (t == itemPool_.end()) return 0;
  auto n = t->second.find(name);
  return n == t->second.end() ? 0 : n->second.size();
}

std::size_t ObjectPool::CopyCount(const std::string& tag, const std::string& name) const {
  std::size_t n = 0;
  for (const auto& r : poolItemReferences_)
    if (const engine::SceneObject* o = r.Get(); o && o->Name() == name && o->Tag() == tag) ++n;
  return n;
}

void ObjectPool::TraceUi(engine::SceneObject& item, bool open) {
  // Screens' texts and coins come and go all run long: no event is built
  // unless a trace is written.
  if (!engine::Trace::Enabled()) return;
  engine::Trace::Emit("ui", {{"name", item.Name()}, {"open", open}});
}

}  // namespace game
