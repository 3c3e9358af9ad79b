/*
 * Carries a service through initialisation, pausing and disposal, holding back completion until
 * the view models it waits for are ready.
 */
#include "game/fabric/service.h"

namespace game {

void Service::SetIsRunning(bool running) {
  if (isRunning == running) return;
  isRunning = running;
  Paused(!running);
}

void Service::Initialize(FabricRetailer& retailer) {
  disposed = false;
  awaiter_.Begin([this, &retailer](IViewModel& vm) { OnViewModelAdded(retailer, vm); });
  OnInitialize(retailer);
  // End returns true when nothing is awaited, and completion then runs here. Otherwise the awaiter
  // keeps the callback for later.
  if (awaiter_.End([this] { OnInitializationComplete(); })) OnInitializationComplete();
}

void Service::Dispose() {
  if (disposed) return;
  awaiter_.Reset();
  DisposeManaged();
  DisposeUnmanaged();
  disposed = true;
}

}  // namespace game
