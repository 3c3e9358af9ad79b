#pragma once
// A decoded sound: 16-bit PCM samples, interleaved, held in memory. Long
// files (music) are decoded on a worker thread: the clip answers its length
// at once and its samples once they are there, so no frame waits for them
// unless it reads them.
//
// Clips are loaded by resource path: "Audio/" + name resolves to the file
// name(.wav|.ogg|.flac) under one of the audio search folders, first match
// wins. The source assets folder comes first, then the folder the sound
// generator writes into at build time.
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Backend-owned data attached to a clip (an OpenAL buffer, say). Released with
// the clip.
class ClipBackendData {
 public:
  virtual ~ClipBackendData() = default;
};

class AudioClip final {
 public:
  // samples are interleaved frames of `channels` samples each (1 or 2).
  AudioClip(std::string name, int sample_rate, int channels, std::vector<std::int16_t> samples);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sample_rate_; }
  int Channels() const { return channels_; }
  std::int64_t Frames() const { return frames_; }
  // Seconds at pitch 1.
  double Length() const { return length_; }
  // Waits for a decode still under way.
  const std::vector<std::int16_t>& Samples() const;
  // False while a worker still decodes the samples.
  bool Decoded() const;

  // Files longer than this are decoded on a worker thread.
  static constexpr double kBackgroundSeconds = 4.0;

  // Decodes a file (any format libsndfile reads). Returns null and logs a
  // warning when the file is missing, unreadable or empty.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

  // Resolves a resource path ("Audio/Whoosh", or a bare "Whoosh") against the
  // search folders and decodes the first match. Returns null, without a log
  // line, when no file has that name: a missing clip is an ordinary answer
  // the caller decides about. Paths that climb out of the folder ("..") or
  // are absolute are refused with a warning.
  static std::shared_ptr<AudioClip> Load(const std::string& resource_path);
  // The file Load would read, or empty.
  static std::filesystem::path Resolve(const std::string& resource_path);

  // Audio search folders, in look-up order. The defaults are the source tree's
  // assets/audio and the build tree's generated assets/audio.
  static const std::vector<std::filesystem::path>& SearchPaths();
  static void SetSearchPaths(std::vector<std::filesystem::path> folders);
  // Puts a folder first (a --assets override, a test's own folder).
  static void AddSearchPath(const std::filesystem::path& folder, bool first = true);

  // The backend that uploaded this clip keeps its data here.
  ClipBackendData* BackendData() const { return backend_data_.get(); }
  void SetBackendData(std::unique_ptr<ClipBackendData> data) const { backend_data_ = std::move(data); }

 private:
  std::string name_;
  int sample_rate_;
  int channels_;
  std::int64_t frames_;
  double length_;
  std::vector<std::int16_t> samples_;
  std::shared_future<void> decoding_;  // valid while a worker fills samples_
  mutable std::unique_ptr<ClipBackendData> backend_data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
