#include "game/services/brindle.h"

#include "platform/sdk/publisher_sdk.h"

namespace game {

std::string Brindle::GetPlayerCohort() { return platform::sdk::PublisherSdk::Cohort(); }

}  // namespace game
