#pragma once
// The combo ladder's sounds: one clip per ladder value, played by the sound
// manager when a perfect row raises the combo multiplier.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

// One step of the combo ladder.
struct ComboScoreValueData {
  int value = 1;
};

struct ComboScoreAudio {
  ComboScoreValueData comboScoreValueData;
  std::string clipName;       // resource name under "Audio/"
  engine::AudioClipPtr clip;  // null when the clip is missing
};

class ComboScoreAudioCollection {
 public:
  std::vector<ComboScoreAudio> comboScoreAudios;

  // The clip of the first entry whose ladder value is _Value; when there is
  // none, or its clip is missing, the first entry's clip. Null (with a
  // warning) when the collection is empty.
  engine::AudioClipPtr GetAudioClipByValue(int _Value) const;

  // Reads config/combo_score_audio.json ({"comboScoreAudios": [{"value": 2,
  // "clip": "combo2"}, ...]}) and loads each clip. Throws ConfigError.
  static ComboScoreAudioCollection Load();
};

}  // namespace game
