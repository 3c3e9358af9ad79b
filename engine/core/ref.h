#pragma once
// Handles that read as null once their target is destroyed.
#include <memory>

namespace engine {

// Shared by an object or component and every handle to it. Cleared the
// moment the target is destroyed (before its memory goes at the end of the
// frame), so a handle never reaches a dead target.
struct LifeToken {
  bool alive = true;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <typename U>
  Ref(U* target)  // NOLINT(google-explicit-constructor): handles are made from targets freely
      : ptr_(target), token_(target ? target->LifeTokenPtr() : nullptr) {}
  template <typename U>
  Ref(const Ref<U>& other) : ptr_(other.Raw()), token_(other.Token()) {}

  T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  // For conversions between handle types.
  T* Raw() const { return ptr_; }
  const std::shared_ptr<LifeToken>& Token() const { return token_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
