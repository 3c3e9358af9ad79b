#pragma once
// View models of the view framework: plain state holders that announce when
// they are ready. Services and views wait for them.
#include <memory>

#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace game {

class IViewModel;
using ViewModelReadyEvent = engine::Event<IViewModel&, bool>;

class IViewModel {
 public:
  virtual ~IViewModel() { token_->alive = false; }
  virtual ViewModelReadyEvent& readyStateChanged() = 0;
  virtual bool IsReady() const = 0;
  virtual void Initialize() = 0;
  virtual void Dispose() = 0;

  // Waiters keep engine::Ref handles, which read as null once the view
  // model is gone (its patch was detached).
  const std::shared_ptr<engine::LifeToken>& LifeTokenPtr() const { return token_; }

 private:
  std::shared_ptr<engine::LifeToken> token_ = std::make_shared<engine::LifeToken>();
};

class ViewModel : public IViewModel {
 public:
  ViewModelReadyEvent& readyStateChanged() override { return readyStateChanged_; }
  bool IsReady() const override { return isReady; }
  // Not ready (announced when it was), not disposed, then the subclass's
  // own set-up, which ends with OnInitializationComplete.
  void Initialize() override;
  void Dispose() override;

 protected:
  virtual void InitializeViewModel() = 0;
  // Ready, announced.
  virtual void OnInitializationComplete();
  virtual void DisposeManaged() {}
  virtual void DisposeUnmanaged() = 0;
  // Announces only an actual change.
  void SetReady(bool ready);

  bool isReady = false;
  bool disposed = false;

 private:
  ViewModelReadyEvent readyStateChanged_;
};

}  // namespace game
