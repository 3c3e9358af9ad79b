#include "game/fabric/service.h"

namespace game {

void Service::SetIsRunning(bool running) {
  if (isRunning == running) return;
  isRunning = running;
  Paused(!running);
}

void Service::Initialize(FabricRetailer& retailer) {
  disposed = false;
  awaiter_.Reset();
  awaiter_.onArrived = [this, &retailer](IViewModel& vm) { OnViewModelAdded(retailer, vm); };
  awaiter_.onAllReady = nullptr;
  OnInitialize(retailer);
  if (awaiter_.Count() == 0) {
    OnInitializationComplete();
    return;
  }
  awaiter_.onAllReady = [this] { OnInitializationComplete(); };
}

void Service::Dispose() {
  if (disposed) return;
  awaiter_.Reset();
  DisposeManaged();
  DisposeUnmanaged();
  disposed = true;
}

}  // namespace game
