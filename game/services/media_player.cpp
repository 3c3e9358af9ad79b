/*
 * Simulates playback as a small state machine: OpenMedia arms it, and OnUpdate starts the clock,
 * counts unscaled time and raises the events.
 */
#include "game/services/media_player.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {

bool MediaPlayer::OpenMedia(const std::filesystem::path& file, bool autoStart) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    engine::Log::WarningF("Video {} cannot be opened: there is no such file", file.string());
    return false;
  }
  file_ = file;
  playing_ = false;
  played_ = 0.0f;
  starting_ = autoStart;
  return true;
}

void MediaPlayer::OnUpdate() {
  if (starting_) {
    starting_ = false;
    playing_ = true;
    onEvent.Raise(EventType::Started);
    // The starting frame adds no time: with 5 seconds and frames of 0.5, the end comes ten updates
    // later.
    return;
  }
  if (!playing_) return;
  played_ += engine::Time::UnscaledDeltaTime();
  if (played_ >= clipSeconds) {
    playing_ = false;
    onEvent.Raise(EventType::FinishedPlaying);
  }
}

}  // namespace game
