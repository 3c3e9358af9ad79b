/*
 * Starts the fabric from a scene component and passes engine events on to it. Patches are built
 * and attached when the data store calls back, not in OnCreate itself, so view models can read
 * their records while they initialise.
 */
#include "game/fabric/fabric_tailor.h"

#include <algorithm>

#include "engine/core/ref.h"
#include "game/fabric/database.h"
#include "game/fabric/fabric.h"

namespace game {
namespace {

// The list is built on first use, so a type can be registered during static initialisation
// whatever order the source files are initialised in.
std::vector<FabricTailor::PatchType>& Types() {
  static std::vector<FabricTailor::PatchType> types;
  return types;
}

}  // namespace

void FabricTailor::RegisterPatchType(std::type_index type, PatchFactory make) {
  auto& types = Types();
  if (std::any_of(types.begin(), types.end(), [&](const PatchType& t) { return t.type == type; })) return;
  types.push_back(PatchType{type, std::move(make)});
}

const std::vector<FabricTailor::PatchType>& FabricTailor::PatchTypes() { return Types(); }

void FabricTailor::OnCreate() {
  Object().SetPersistent();
  // The callback may come after this component is gone, so it captures a reference that it can
  // check instead of this.
  engine::Ref<FabricTailor> self(this);
  Database::Initialize([self] {
    if (FabricTailor* t = self.Get()) t->OnDatabaseReady();
  });
}

void FabricTailor::OnDatabaseReady() {
  // Registration order is attach order, and FabricFacade::Dispose detaches in reverse.
  for (const PatchType& t : PatchTypes()) FabricFacade::AttachPatch(t.make());
}

void FabricTailor::OnLateUpdate() { FabricFacade::Update(); }

void FabricTailor::OnFocus(bool has_focus) { FabricFacade::OnApplicationFocus(has_focus); }

void FabricTailor::OnPause(bool paused) {
  if (paused) Database::Write(Database::kPauseWriteOptions);
}

void FabricTailor::OnQuit() { Shutdown(); }

void FabricTailor::OnDestroy() {
  if (!disposed) Shutdown();
}

void FabricTailor::Shutdown() {
  Database::Dispose(true);
  FabricFacade::Dispose();
  // OnDestroy tests this flag, so a quit followed by destruction shuts down once.
  disposed = true;
}

}  // namespace game
