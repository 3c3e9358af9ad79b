#pragma once
// Plays a local video file for the cross-promotion item. The desktop build
// decodes no video: a clip "plays" for clipSeconds of real time from the
// frame after it opens, and reports Started and FinishedPlaying as a
// player would.
#include <filesystem>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class MediaPlayer final : public engine::Component {
 public:
  enum class EventType { Started, FinishedPlaying };
  engine::Event<EventType> onEvent;
  float clipSeconds = 5.0f;

  // False (and nothing plays) when the file is not there.
  bool OpenMedia(const std::filesystem::path& file, bool autoStart);
  const std::filesystem::path& File() const { return file_; }
  bool IsPlaying() const { return playing_; }

  void OnUpdate() override;
  void OnDisable() override { playing_ = starting_ = false; }

 private:
  std::filesystem::path file_;
  bool starting_ = false;
  bool playing_ = false;
  float played_ = 0.0f;
};

}  // namespace game
