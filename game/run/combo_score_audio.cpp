/*
 * Builds the combo sound table from JSON and looks clips up by ladder value. Load is strict about
 * structure but keeps an entry whose clip is missing, so the lookup has to cope with null clips.
 */
#include "game/run/combo_score_audio.h"

#include "engine/core/log.h"
#include "game/core/config.h"

namespace game {

engine::AudioClipPtr ComboScoreAudioCollection::GetAudioClipByValue(int _Value) const {
  if (comboScoreAudios.empty()) {
    engine::Log::Warning("ComboScoreAudioCollection: no combo sounds, nothing to play");
    return nullptr;
  }
  for (const auto& a : comboScoreAudios) {
    if (a.comboScoreValueData.value != _Value) continue;
    // Only the first match counts: when its clip is null, a later entry with the same value is not
    // tried.
    if (a.clip) return a.clip;
    break;
  }
  // Still null when the front entry's own clip failed to load, so a non-empty table does not
  // guarantee a sound.
  return comboScoreAudios.front().clip;
}

ComboScoreAudioCollection ComboScoreAudioCollection::Load() {
  const std::string file = "combo_score_audio";
  const nlohmann::json j = Config::Load(file);
  const auto list = Config::Get<nlohmann::json>(j, file, "comboScoreAudios");
  if (!list.is_array()) throw ConfigError(file, "comboScoreAudios", "is not a list");
  if (list.empty()) throw ConfigError(file, "comboScoreAudios", "is empty; the ladder needs at least one sound");
  ComboScoreAudioCollection out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = "comboScoreAudios[" + std::to_string(i) + "]";
    ComboScoreAudio a;
    a.comboScoreValueData.value = Config::Get<int>(list[i], file, "value", where);
    a.clipName = Config::Get<std::string>(list[i], file, "clip", where);
    a.clip = engine::AudioClip::Load("Audio/" + a.clipName);
    // A missing clip is only logged; the entry stays, which keeps the list in file order.
    if (!a.clip)
      engine::Log::WarningF("ComboScoreAudioCollection: no clip \"Audio/{}\" for value {}", a.clipName,
                            a.comboScoreValueData.value);
    out.comboScoreAudios.push_back(std::move(a));
  }
  return out;
}

}  // namespace game
