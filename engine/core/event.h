#pragma once
// Multicast events with the semantics of a delegate list: adding twice calls
// twice, removing by owner and method removes the last match, raising calls a
// snapshot of the list, raising with no subscribers does nothing.
//
// The list is copy-on-write, so raising never allocates: subscribing is rare,
// raising happens every frame.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct AnyClass {};
using MethodKey = std::array<unsigned char, sizeof(void (AnyClass::*)())>;

template <typename M>
MethodKey KeyOf(M method) {
  static_assert(sizeof(M) == sizeof(MethodKey), "unexpected member pointer size");
  MethodKey key{};
  std::memcpy(key.data(), &method, sizeof(M));
  return key;
}
}  // namespace detail

template <typename... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Subscribes obj->method.
  template <typename C, typename R, typename... P>
  void Add(C* obj, R (C::*method)(P...)) {
    Entry e{obj, detail::KeyOf(method), true, [obj, method](Args... a) { (obj->*method)(a...); }};
    Push(std::move(e));
  }
  // Subscribes a free callable under an owner and an optional key; it is
  // removed with Remove(owner, key) or RemoveAll(owner).
  void Add(const void* owner, Fn fn, int key = 0) {
    detail::MethodKey k{};
    std::memcpy(k.data(), &key, sizeof(int));
    Push(Entry{owner, k, false, std::move(fn)});
  }
  template <typename C, typename R, typename... P>
  void Remove(C* obj, R (C::*method)(P...)) {
    RemoveLast(obj, detail::KeyOf(method), true);
  }
  void Remove(const void* owner, int key = 0) {
    detail::MethodKey k{};
    std::memcpy(k.data(), &key, sizeof(int));
    RemoveLast(owner, k, false);
  }
  void RemoveAll(const void* owner) {
    if (!list_) return;
    auto next = std::make_shared<List>();
    for (const auto& e : *list_)
      if (e.owner != owner) next->push_back(e);
    list_ = next->empty() ? nullptr : std::move(next);
  }
  void Clear() { list_.reset(); }

  bool Empty() const { return !list_ || list_->empty(); }
  std::size_t Count() const { return list_ ? list_->size() : 0; }

  // Calls every subscriber of the list as it was when Raise began.
  void Raise(Args... args) const {
    if (!list_) return;
    std::shared_ptr<const List> snapshot = list_;
    for (const auto& e : *snapshot) e.fn(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Entry {
    const void* owner;
    detail::MethodKey key;
    bool is_method;
    Fn fn;
  };
  using List = std::vector<Entry>;

  void Push(Entry e) {
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    next->push_back(std::move(e));
    list_ = std::move(next);
  }
  void RemoveLast(const void* owner, const detail::MethodKey& key, bool is_method) {
    if (!list_) return;
    for (std::size_t i = list_->size(); i-- > 0;) {
      const Entry& e = (*list_)[i];
      if (e.owner == owner && e.is_method == is_method && e.key == key) {
        auto next = std::make_shared<List>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = next->empty() ? nullptr : std::move(next);
        return;
      }
    }
  }

  std::shared_ptr<const List> list_;
};

}  // namespace engine
