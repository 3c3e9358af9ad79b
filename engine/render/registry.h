#pragma once
// The live, enabled instances of a component type, so the renderer walks a
// short list each frame instead of searching every object. Components add
// themselves when enabled and leave when disabled or destroyed; removal is
// O(1) (the last entry takes the free slot), so the order is not stable.
#include <vector>

namespace engine {

template <typename T>
class Registry {
 public:
  static const std::vector<T*>& All() { return List(); }

  // `slot` is the component's own index field, -1 while not listed.
  static void Add(T* item, int& slot) {
    if (slot >= 0) return;
    auto& list = List();
    slot = static_cast<int>(list.size());
    list.push_back(item);
  }
  static void Remove(int& slot) {
    if (slot < 0) return;
    auto& list = List();
    T* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    last->registry_slot_ = slot;
    list.pop_back();
    slot = -1;
  }

 private:
  static std::vector<T*>& List() {
    static std::vector<T*> list;
    return list;
  }
};

}  // namespace engine
