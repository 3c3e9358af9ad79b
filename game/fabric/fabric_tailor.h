#pragma once
// Boot of the view framework, placed in the first scene: initialises the
// data store, then attaches one of every patch type of the program, updates
// the services after every frame and follows focus, pause and quit.
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "game/fabric/fabric_patch.h"

namespace game {

class FabricTailor final : public engine::Component {
 public:
  using PatchFactory = std::function<std::unique_ptr<FabricPatch>()>;
  struct PatchType {
    std::type_index type;
    PatchFactory make;
  };

  // The program's patch types, in registration order. Registering a type a
  // second time changes nothing.
  template <typename T>
  static void RegisterPatchType() {
    static_assert(std::is_base_of_v<FabricPatch, T> && !std::is_abstract_v<T>);
    RegisterPatchType(typeid(T), [] { return std::unique_ptr<FabricPatch>(std::make_unique<T>()); });
  }
  static void RegisterPatchType(std::type_index type, PatchFactory make);
  static const std::vector<PatchType>& PatchTypes();

  bool IsDisposed() const { return disposed; }

  void OnCreate() override;
  void OnLateUpdate() override;
  void OnFocus(bool has_focus) override;
  void OnPause(bool paused) override;
  void OnQuit() override;
  void OnDestroy() override;

 private:
  void OnDatabaseReady();
  void Shutdown();

  bool disposed = false;
};

}  // namespace game
