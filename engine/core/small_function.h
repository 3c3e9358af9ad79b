#pragma once
// A copyable callable like std::function that keeps callables of up to
// `Capacity` bytes inside itself instead of on the heap. std::function keeps
// only trivially copyable callables of two pointers inline, so a lambda that
// holds a Ref (a pointer and a shared life token) allocates every time it is
// made; tween callbacks and routine waits are made all through a level.
// Larger callables still work: they go to the heap, as std::function's would.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Sig, std::size_t Capacity = 48>
class SmallFunction;

namespace small_function_detail {
template <typename T>
struct IsNullable : std::false_type {};
template <typename Sig>
struct IsNullable<std::function<Sig>> : std::true_type {};
template <typename Sig, std::size_t N>
struct IsNullable<SmallFunction<Sig, N>> : std::true_type {};
}  // namespace small_function_detail

template <typename R, typename... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  // Whether a callable of type F is kept inline (no allocation).
  template <typename F>
  static constexpr bool kFitsInline = sizeof(F) <= Capacity && alignof(F) <= alignof(void*) &&
                                      std::is_nothrow_move_constructible_v<F>;

  SmallFunction() noexcept = default;
  SmallFunction(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)

  template <typename F, typename D = std::decay_t<F>,
            typename = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  SmallFunction(F&& f) {  // NOLINT(google-explicit-constructor): made from lambdas as std::function is
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || small_function_detail::IsNullable<D>::value) {
      if (!f) return;  // an empty function makes an empty one, as with std::function
    }
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
      ops_ = &kHeapOps<D>;
    }
  }

  SmallFunction(const SmallFunction& o) : ops_(nullptr) {
    if (o.ops_) {
      o.ops_->copy(o.buf_, buf_);
      ops_ = o.ops_;
    }
  }
  SmallFunction(SmallFunction&& o) noexcept : ops_(o.ops_) {
    if (ops_) {
      ops_->move(o.buf_, buf_);
      o.ops_ = nullptr;
    }
  }
  SmallFunction& operator=(const SmallFunction& o) {
    if (this != &o) {
      SmallFunction copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      // The new callable is taken before the old one is destroyed: `o` may
      // live inside the old one (a callback assigning its own capture).
      SmallFunction taken(std::move(o));
      Reset();
      if (taken.ops_) {
        taken.ops_->move(taken.buf_, buf_);
        ops_ = taken.ops_;
        taken.ops_ = nullptr;
      }
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  ~SmallFunction() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  bool operator==(std::nullptr_t) const noexcept { return ops_ == nullptr; }

  R operator()(Args... args) const {
    if (!ops_) throw std::bad_function_call();
    return ops_->call(const_cast<unsigned char*>(buf_), std::forward<Args>(args)...);
  }

  // Whether the callable held sits on the heap (it was too large to keep inline).
  bool OnHeap() const noexcept { return ops_ && ops_->heap; }

 private:
  struct Ops {
    R (*call)(void* self, Args&&... args);
    void (*copy)(const void* from, void* to);
    void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
    void (*destroy)(void* self) noexcept;
    bool heap;
  };

  template <typename D>
  static constexpr Ops kInlineOps{
      [](void* self, Args&&... args) -> R {
        return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
      },
      [](const void* from, void* to) { ::new (to) D(*static_cast<const D*>(from)); },
      [](void* from, void* to) noexcept {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* self) noexcept { static_cast<D*>(self)->~D(); },
      false,
  };
  template <typename D>
  static constexpr Ops kHeapOps{
      [](void* self, Args&&... args) -> R {
        return std::invoke(**static_cast<D**>(self), std::forward<Args>(args)...);
      },
      [](const void* from, void* to) { *static_cast<D**>(to) = new D(**static_cast<D* const*>(from)); },
      [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
      [](void* self) noexcept { delete *static_cast<D**>(self); },
      true,
  };

  void Reset() noexcept {
    if (ops_) {
      const Ops* ops = ops_;
      ops_ = nullptr;
      ops->destroy(buf_);
    }
  }

  static_assert(Capacity >= sizeof(void*), "the buffer must hold at least a pointer");
  alignas(void*) unsigned char buf_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
