/*
 * Moves a view model through set-up, ready and disposed.
 */
#include "game/fabric/view_model.h"

namespace game {

void ViewModel::Initialize() {
  SetReady(false);
  disposed = false;
  InitializeViewModel();
}

void ViewModel::OnInitializationComplete() { SetReady(true); }

void ViewModel::Dispose() {
  if (disposed) return;
  DisposeManaged();
  DisposeUnmanaged();
  disposed = true;
}

void ViewModel::SetReady(bool ready) {
  if (isReady == ready) return;
  // Stored before the event, so a handler that asks IsReady gets the new value.
  isReady = ready;
  readyStateChanged_(*this, ready);
}

}  // namespace game
