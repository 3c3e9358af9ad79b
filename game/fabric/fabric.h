#pragma once
// The view framework itself: the registry, the attached patches and the
// bound views. FabricFacade reaches the one fabric of the world.
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "game/fabric/fabric_patch.h"
#include "game/fabric/fabric_retailer.h"
#include "game/fabric/view.h"

namespace game {

using ViewAdded = engine::Event<IView&>;

class Fabric final {
 public:
  Fabric() = default;
  // Drops everything without disposing: the views of a world that is gone
  // are gone with it.
  ~Fabric();
  Fabric(const Fabric&) = delete;
  Fabric& operator=(const Fabric&) = delete;

  FabricRetailer retailer;
  std::vector<std::unique_ptr<FabricPatch>> patches;
  std::vector<IView*> views;
  ViewAdded viewAdded;
};

class FabricFacade final {
 public:
  static FabricRetailer& Retailer();
  static ViewAdded& viewAdded();

  // Only when no patch of the same exact type is attached: its view models
  // are added to the registry, then its services. Returns whether it was
  // attached (a refused patch is dropped).
  static bool AttachPatch(std::unique_ptr<FabricPatch> patch);
  // Only when attached: its services and view models are disposed and
  // removed from the registry, and the patch goes.
  static void DettachPatch(FabricPatch& patch);
  static bool IsAttached(const FabricPatch& patch);
  static std::size_t PatchCount();

  // Announces the view, initialises it and keeps it (once).
  static void BindView(IView& view);
  static void UnbindView(IView& view);
  static bool IsBound(const IView& view);
  template <typename T>
  static std::vector<T*> GetViews() {
    std::vector<T*> out;
    for (IView* v : Get().views)
      if (auto* t = dynamic_cast<T*>(v)) out.push_back(t);
    return out;
  }

  // Every registered service that runs gets Update().
  static void Update();
  // Every service runs exactly while the application has focus.
  static void OnApplicationFocus(bool has_focus);
  // Detaches every patch (last first), empties the registry, disposes every
  // bound view.
  static void Dispose();

 private:
  static Fabric& Get();
};

}  // namespace game
