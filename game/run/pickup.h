#pragma once
// One coin or diamond on the track ("CoinPickup", "DiamondPickup"): it bobs,
// is drawn toward the runner during fever and by the magnet, and is
// collected when the runner or a stacked piece touches it.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/core/init_callback.h"

namespace game {

enum class PickupType { Diamond = 0, Coin = 1 };
enum class PickupAmount { Small = 0, Big = 1 };

struct PowerUpData;
class PickupGenerator;

class Pickup final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr const char* kCoinName = "CoinPickup";
  static constexpr const char* kDiamondName = "DiamondPickup";
  // Fever draws pickups this close ahead (or behind) into the runner's lane.
  static constexpr float kFeverPullDistance = 20.0f;
  static constexpr float kFeverPullRate = 6.0f;
  // The magnet's reach and pull speed (units a second).
  static constexpr float kMagnetDistance = 30.0f;
  static constexpr float kMagnetSpeed = 50.0f;
  static constexpr float kBobHeight = 0.048f;
  static constexpr float kBobRate = 3.0f;

  // (kind, amount, where it was collected in the world).
  static engine::Event<PickupType, int, glm::vec3>& onPickup() {
    static engine::Event<PickupType, int, glm::vec3> e;
    return e;
  }

  // The visual part; the object itself when not set.
  engine::Ref<engine::SceneObject> pickupObj;

  void Initialize(PickupType ptype, PickupGenerator* generator, int amt, float xOffset, bool showText);
  void Collect();
  bool IsCollected() const { return _isCollected; }
  PickupType Type() const { return _pickuptype; }
  int Amount() const { return _amt; }
  bool MagnetActive() const { return m_magnetPowerUpActive; }

  void ResetToDefaults() override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnPowerUpStatus(const PowerUpData& data, bool active);

  PickupType _pickuptype = PickupType::Coin;
  int _amt = 1;
  bool _isCollected = false;
  glm::vec3 _initPos{0.0f};
  bool _showText = false;
  PickupGenerator* m_pickupGen = nullptr;
  bool m_magnetPowerUpActive = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
