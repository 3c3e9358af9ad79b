/*
 * Keeps one fabric for the current world and routes patches, views, updates and shutdown through
 * it. Attaching a patch fills it, then registers its view models before its services, so a service
 * can find its own patch's view models while it initialises. The patch list owns its patches,
 * while the retailer and the view list hold plain pointers, so an item has to leave the registry
 * before its patch is destroyed.
 */
#include "game/fabric/fabric.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "engine/core/world_serial.h"

namespace game {

// The retailer still points into the patches for a moment after they are destroyed. Clearing it
// drops those pointers without following them.
Fabric::~Fabric() {
  views.clear();
  patches.clear();
  retailer.Clear();
}

Fabric& FabricFacade::Get() {
  // One per world: a new world (a benchmark's next repetition, each test)
  // starts with an empty fabric.
  static std::unique_ptr<Fabric> fabric;
  static std::uint64_t world = 0;
  if (!fabric || world != engine::CurrentWorldSerial()) {
    world = engine::CurrentWorldSerial();
    fabric.reset();
    fabric = std::make_unique<Fabric>();
  }
  return *fabric;
}

FabricRetailer& FabricFacade::Retailer() { return Get().retailer; }

ViewAdded& FabricFacade::viewAdded() { return Get().viewAdded; }

bool FabricFacade::AttachPatch(std::unique_ptr<FabricPatch> patch) {
  if (!patch) return false;
  Fabric& f = Get();
  const FabricPatch& incoming = *patch;
  for (const auto& p : f.patches) {
    const FabricPatch& held = *p;
    // Taking typeid through a reference compares the dynamic types, so a patch and one derived
    // from it can both be attached.
    if (typeid(held) == typeid(incoming)) return false;
  }
  patch->Fill();
  // The move below hands over ownership but leaves the object where it is, so this reference stays
  // valid while patch becomes null.
  FabricPatch& attached = *patch;
  f.patches.push_back(std::move(patch));
  for (auto& vm : attached.viewModels) f.retailer.AddViewModel(*vm);
  for (auto& s : attached.services) f.retailer.AddService(*s);
  return true;
}

void FabricFacade::DettachPatch(FabricPatch& patch) {
  Fabric& f = Get();
  const auto it = std::find_if(f.patches.begin(), f.patches.end(), [&](const auto& p) { return p.get() == &patch; });
  if (it == f.patches.end()) return;
  for (auto& s : patch.services) {
    // An item refused on attach, because its type was already registered, is still in the patch
    // but not in the registry. It is passed over here without being disposed.
    if (!f.retailer.HasService(*s)) continue;
    s->Dispose();
    f.retailer.RemoveService(*s);
  }
  for (auto& vm : patch.viewModels) {
    if (!f.retailer.HasViewModel(*vm)) continue;
    vm->Dispose();
    f.retailer.RemoveViewModel(*vm);
  }
  // Holding the patch in a local keeps the reference parameter valid while the list entry is
  // erased. Clear then destroys the services before the view models.
  std::unique_ptr<FabricPatch> gone = std::move(*it);
  f.patches.erase(it);
  gone->Clear();
}

bool FabricFacade::IsAttached(const FabricPatch& patch) {
  const auto& ps = Get().patches;
  return std::any_of(ps.begin(), ps.end(), [&](const auto& p) { return p.get() == &patch; });
}

std::size_t FabricFacade::PatchCount() { return Get().patches.size(); }

void FabricFacade::BindView(IView& view) {
  Fabric& f = Get();
  if (IsBound(view)) return;
  // The view joins the list last, so IsBound is still false for it while the listeners and
  // Initialize run.
  f.viewAdded(view);
  view.Initialize(f.retailer);
  f.views.push_back(&view);
}

void FabricFacade::UnbindView(IView& view) { std::erase(Get().views, &view); }

bool FabricFacade::IsBound(const IView& view) {
  const auto& vs = Get().views;
  return std::find(vs.begin(), vs.end(), &view) != vs.end();
}

void FabricFacade::Update() {
  Fabric& f = Get();
  // By index: an update may register another service.
  for (std::size_t i = 0; i < f.retailer.Services().size(); ++i) {
    IService* s = f.retailer.Services()[i];
    if (s->IsRunning()) s->Update();
  }
}

void FabricFacade::OnApplicationFocus(bool has_focus) {
  Fabric& f = Get();
  for (std::size_t i = 0; i < f.retailer.Services().size(); ++i) f.retailer.Services()[i]->SetIsRunning(has_focus);
}

void FabricFacade::Dispose() {
  Fabric& f = Get();
  while (!f.patches.empty()) DettachPatch(*f.patches.back());
  // Detaching removed the items that came with patches. This drops whatever was registered with
  // the retailer directly, without disposing it.
  f.retailer.Clear();
  // A view leaves the list as it is disposed.
  const std::vector<IView*> views = f.views;
  for (IView* v : views) v->Dispose();
  f.views.clear();
}

}  // namespace game
