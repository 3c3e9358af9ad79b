#pragma once
// Static events of screens that services built before them listen to: the
// settings screen's vibration switch and the end game's tap bar. The
// screens raise them; tests may raise them by hand.
#include "engine/core/event.h"

namespace game {

struct UISettingsMenuEvents {
  // The vibration switch changed; true: vibration on.
  static engine::Event<bool>& EventOnVibrationChange() {
    static engine::Event<bool> event;
    return event;
  }
};

struct UITapTapSliderEvents {
  // A tap on the end game's bar, with the bar's fill.
  static engine::Event<float>& onTapTap() {
    static engine::Event<float> event;
    return event;
  }
};

}  // namespace game
