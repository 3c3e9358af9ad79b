#pragma once
// The publisher modules' data store: its readiness, which the view
// framework's boot and views wait for, and its id counter. The store holds
// no registries yet (no module that keeps records is built), so reading and
// writing cover the counter only.
#include <functional>

namespace game {

class Database final {
 public:
  static constexpr const char* kIdCounterKey = "databaseId";
  // Write options the boot component uses on pause: JSON, binary, force.
  static constexpr int kPauseWriteOptions = 131;

  // Subscribes the callback; the first call reads the store and then runs
  // and clears every subscribed callback.
  static void Initialize(std::function<void()> onInitFinished);
  // At once when the store is initialised, else at the end of Initialize.
  static void Subscribe(std::function<void()> callback);
  static bool IsInit();
  // The next unique id; the counter is stored by Write.
  static int UniqueId();
  static void Write(int options);
  // Writes first when asked; the store is then uninitialised.
  static void Dispose(bool write);
};

}  // namespace game
