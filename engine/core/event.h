#pragma once
// Multicast events with the semantics of a delegate list: adding twice calls
// twice, removing by owner and method removes the last match, raising calls a
// snapshot of the list, raising with no subscribers does nothing.
//
// The list is copied only when it changes while a raise is walking it, so
// raising never allocates and subscribing costs no copy of the others.
// Method subscriptions keep the object and the method, not a closure, so
// they need no allocation of their own either.
//
// A component keeps its subscriptions in a Subscriptions member: it removes
// every one on Clear() (the component's OnDisable, when it listens while
// enabled) and when it is destroyed, so nothing stays subscribed to a
// component that is gone, not even a raise already walking the list.
//
// Subscriptions made in a world last as long as that world: once it is gone,
// a raise in the next one calls none of them (its components are gone too)
// and the next subscription starts a fresh list.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/world_serial.h"

namespace engine {

class Subscriptions;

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
    Entry e{obj, detail::KeyOf(method), true, &CallMethod<C, R, P...>, {}};
    Push(std::move(e));
  }
  // Subscribes a free callable under an owner and an optional key; it is
  // removed with Remove(owner, key) or RemoveAll(owner).
  void Add(const void* owner, Fn fn, int key = 0) {
    detail::MethodKey k{};
    std::memcpy(k.data(), &key, sizeof(int));
    Push(Entry{owner, k, false, nullptr, std::move(fn)});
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
    List& list = Writable();
    std::erase_if(list, [owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() { list_.reset(); }

  bool Empty() const { return !list_ || list_->empty() || Stale(); }
  std::size_t Count() const { return list_ && !Stale() ? list_->size() : 0; }

  // Calls every subscriber of the list as it was when Raise began.
  void Raise(Args... args) const {
    if (!list_ || Stale()) return;
    std::shared_ptr<const List> snapshot = list_;
    for (const auto& e : *snapshot) {
      if (e.live && !*e.live) continue;
      if (e.thunk)
        e.thunk(e.owner, e.key, args...);
      else
        e.fn(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  friend class Subscriptions;
  using Thunk = void (*)(const void* obj, const detail::MethodKey& key, Args... args);
  struct Entry {
    const void* owner;
    detail::MethodKey key;
    bool is_method;
    Thunk thunk;  // set for methods
    Fn fn;        // set for free callables
    // Set for entries of a Subscriptions: false once it is destroyed, so a
    // raise that took its snapshot before skips the entry.
    std::shared_ptr<const bool> live = nullptr;
  };
  using List = std::vector<Entry>;

  template <typename C, typename R, typename... P>
  static void CallMethod(const void* obj, const detail::MethodKey& key, Args... args) {
    R (C::*method)(P...);
    std::memcpy(&method, key.data(), sizeof(method));
    (static_cast<C*>(const_cast<void*>(obj))->*method)(args...);
  }

  // The list to change: this one, unless a raise is walking it (then a copy,
  // so the raise goes on over the list as it was).
  List& Writable() {
    if (Stale()) list_.reset();
    if (!list_) world_ = CurrentWorldSerial();
    if (!list_)
      list_ = std::make_shared<List>();
    else if (list_.use_count() > 1)
      list_ = std::make_shared<List>(*list_);
    return *list_;
  }
  void Push(Entry e) { Writable().push_back(std::move(e)); }
  void RemoveLast(const void* owner, const detail::MethodKey& key, bool is_method) {
    if (!list_ || Stale()) return;
    for (std::size_t i = list_->size(); i-- > 0;) {
      const Entry& e = (*list_)[i];
      if (e.owner == owner && e.is_method == is_method && e.key == key) {
        List& list = Writable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  // Subscribed in a world that is gone (lists begun outside any world are
  // tied to none).
  bool Stale() const { return world_ != 0 && world_ != CurrentWorldSerial(); }

  std::shared_ptr<List> list_;
  std::uint64_t world_ = 0;  // serial of the world the list was begun in
};

// The subscriptions of one component (or any other listener): each
// (event, owner) pair it adds is recorded and removed again by Clear() and
// by the destructor. Events owned by another object (not static, not the
// world's) must outlive the subscription or be left before that object goes.
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() {
    if (live_) *live_ = false;
    Clear();
  }

  // Subscribes obj->method to event.
  template <typename... A, typename C, typename R, typename... P>
  void Add(Event<A...>& event, C* obj, R (C::*method)(P...)) {
    typename Event<A...>::Entry e{obj, detail::KeyOf(method), true, &Event<A...>::template CallMethod<C, R, P...>, {}};
    Push(event, obj, std::move(e));
  }
  // Subscribes a free callable under owner.
  template <typename... A>
  void Add(Event<A...>& event, const void* owner, typename Event<A...>::Fn fn) {
    Push(event, owner, typename Event<A...>::Entry{owner, {}, false, nullptr, std::move(fn)});
  }

  // Leaves every event subscribed to since the last Clear.
  void Clear() {
    // Taken first: a removal may run code that subscribes again.
    std::vector<Record> records;
    records.swap(records_);
    for (const Record& r : records) r.remove_all(r.event, r.owner);
    // The room goes back for the next subscriptions (a pooled object
    // subscribes again each time it is enabled).
    records.clear();
    if (records_.empty()) records_.swap(records);
  }
  bool Empty() const { return records_.empty(); }

 private:
  struct Record {
    void* event;
    const void* owner;
    void (*remove_all)(void* event, const void* owner);
  };

  template <typename... A>
  void Push(Event<A...>& event, const void* owner, typename Event<A...>::Entry e) {
    if (!live_) live_ = std::make_shared<bool>(true);
    e.live = live_;
    event.Push(std::move(e));
    for (const Record& r : records_)
      if (r.event == &event && r.owner == owner) return;
    records_.push_back(
        Record{&event, owner, [](void* ev, const void* o) { static_cast<Event<A...>*>(ev)->RemoveAll(o); }});
  }

  std::vector<Record> records_;
  std::shared_ptr<bool> live_;
};

}  // namespace engine

// Defines Class::name(), the accessor of one of the class's static events:
// one event per process, built on first use.
#define KESTO_STATIC_EVENT(Class, name, ...)  \
  engine::Event<__VA_ARGS__>& Class::name() { \
    static engine::Event<__VA_ARGS__> e;      \
    return e;                                 \
  }
