#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "engine/core/log.h"

#ifndef KESTO_AUDIO_SOURCE_DIR
#define KESTO_AUDIO_SOURCE_DIR "assets/audio"
#endif
#ifndef KESTO_AUDIO_GENERATED_DIR
#define KESTO_AUDIO_GENERATED_DIR "build/assets/audio"
#endif

namespace engine {

namespace {

constexpr std::array<const char*, 3> kExtensions = {".wav", ".ogg", ".flac"};
constexpr std::string_view kResourcePrefix = "Audio/";

std::vector<std::filesystem::path>& Folders() {
  static std::vector<std::filesystem::path> folders = {KESTO_AUDIO_SOURCE_DIR, KESTO_AUDIO_GENERATED_DIR};
  return folders;
}

// Keeps the name inside the audio folder: no root, no "..".
bool SafeRelative(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sample_rate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sample_rate_(sample_rate > 0 ? sample_rate : 44100),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
  frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
  samples_.resize(static_cast<std::size_t>(frames_ * channels_));  // drop a torn last frame
  length_ = static_cast<double>(frames_) / sample_rate_;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
  if (!sf) {
    Log::WarningF("Audio: cannot read \"{}\": {}", file.string(), sf_strerror(nullptr));
    return nullptr;
  }
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
    Log::WarningF("Audio: \"{}\" holds no sound", file.string());
    sf_close(sf);
    return nullptr;
  }
  // Decoding to float and rounding ourselves gives the same result for every
  // source format (libsndfile's own float-to-short path clips differently).
  std::vector<float> raw(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t got = sf_readf_float(sf, raw.data(), info.frames);
  sf_close(sf);
  if (got <= 0) {
    Log::WarningF("Audio: \"{}\" could not be decoded", file.string());
    return nullptr;
  }
  // Mono and stereo play as they are; anything wider is folded to mono.
  const int in_ch = info.channels;
  const int out_ch = in_ch == 2 ? 2 : 1;
  if (in_ch > 2) Log::WarningF("Audio: \"{}\" has {} channels; mixed down to mono", file.string(), in_ch);
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(got) * static_cast<std::size_t>(out_ch));
  auto to16 = [](float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(v * 32767.0f));
  };
  for (sf_count_t f = 0; f < got; ++f) {
    const float* frame = &raw[static_cast<std::size_t>(f * in_ch)];
    if (out_ch == 2) {
      pcm[static_cast<std::size_t>(f * 2)] = to16(frame[0]);
      pcm[static_cast<std::size_t>(f * 2 + 1)] = to16(frame[1]);
    } else {
      float sum = 0.0f;
      for (int c = 0; c < in_ch; ++c) sum += frame[c];
      pcm[static_cast<std::size_t>(f)] = to16(sum / static_cast<float>(in_ch));
    }
  }
  return std::make_shared<AudioClip>(file.stem().string(), info.samplerate, out_ch, std::move(pcm));
}

std::filesystem::path AudioClip::Resolve(const std::string& resource_path) {
  std::string_view rel = resource_path;
  if (rel.starts_with(kResourcePrefix)) rel.remove_prefix(kResourcePrefix.size());
  if (rel.empty()) return {};
  const std::filesystem::path name{std::string(rel)};
  if (!SafeRelative(name)) {
    Log::WarningF("Audio: refused clip path \"{}\"", resource_path);
    return {};
  }
  std::error_code ec;
  for (const auto& folder : Folders()) {
    // A name given with its extension is looked up as it is.
    if (name.has_extension()) {
      const auto ext = name.extension().string();
      if (std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end()) {
        auto candidate = folder / name;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        continue;
      }
    }
    for (const char* ext : kExtensions) {
      auto candidate = folder / name;
      candidate += ext;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return {};
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resource_path) {
  const auto file = Resolve(resource_path);
  if (file.empty()) return nullptr;
  return LoadFile(file);
}

const std::vector<std::filesystem::path>& AudioClip::SearchPaths() { return Folders(); }

void AudioClip::SetSearchPaths(std::vector<std::filesystem::path> folders) { Folders() = std::move(folders); }

void AudioClip::AddSearchPath(const std::filesystem::path& folder, bool first) {
  auto& f = Folders();
  f.erase(std::remove(f.begin(), f.end(), folder), f.end());
  if (first)
    f.insert(f.begin(), folder);
  else
    f.push_back(folder);
}

}  // namespace engine
