#pragma once
// The state of the run as the trace's "snapshot" event reports it.
#include <nlohmann/json.hpp>

namespace game {

// Fields that are not known yet in this build keep neutral values.
nlohmann::json RunSnapshot();

}  // namespace game
