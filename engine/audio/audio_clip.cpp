#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <chrono>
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

AudioClip::~AudioClip() {
  if (decoding_.valid()) decoding_.wait();
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
  if (decoding_.valid()) decoding_.wait();
  return samples_;
}

bool AudioClip::Decoded() const {
  return !decoding_.valid() || decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

namespace {

// Rounds half away from zero, as lround does, without a library call: a
// float plus one half is exact in double, so the cut toward zero rounds.
std::int16_t To16(float v) {
  v = std::clamp(v, -1.0f, 1.0f);
  const double x = static_cast<double>(v * 32767.0f);
  return static_cast<std::int16_t>(static_cast<int>(x + (x >= 0.0 ? 0.5 : -0.5)));
}

// Reads the whole file as floats, in blocks, into out (frames x out_ch
// samples, zeros past what the file gives); closes the file. Returns the
// frames read.
sf_count_t DecodeInto(SNDFILE* sf, int in_ch, int out_ch, std::vector<std::int16_t>& out) {
  // Decoding to float and rounding ourselves gives the same result for every
  // source format (libsndfile's own float-to-short path clips differently).
  constexpr sf_count_t kBlock = 4096;
  std::vector<float> raw(static_cast<std::size_t>(kBlock * in_ch));
  const auto frames = static_cast<sf_count_t>(out.size()) / out_ch;
  sf_count_t done = 0;
  while (done < frames) {
    const sf_count_t got = sf_readf_float(sf, raw.data(), std::min(kBlock, frames - done));
    if (got <= 0) break;
    std::int16_t* dst = out.data() + done * out_ch;
    for (sf_count_t f = 0; f < got; ++f) {
      const float* frame = &raw[static_cast<std::size_t>(f * in_ch)];
      if (out_ch == 2) {
        dst[f * 2] = To16(frame[0]);
        dst[f * 2 + 1] = To16(frame[1]);
      } else {
        float sum = 0.0f;
        for (int c = 0; c < in_ch; ++c) sum += frame[c];
        dst[f] = To16(sum / static_cast<float>(in_ch));
      }
    }
    done += got;
  }
  sf_close(sf);
  return done;
}

}  // namespace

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
  // Mono and stereo play as they are; anything wider is folded to mono.
  const int in_ch = info.channels;
  const int out_ch = in_ch == 2 ? 2 : 1;
  if (in_ch > 2) Log::WarningF("Audio: \"{}\" has {} channels; mixed down to mono", file.string(), in_ch);
  const std::size_t sample_count = static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(out_ch);

  if (static_cast<double>(info.frames) / info.samplerate <= kBackgroundSeconds) {
    std::vector<std::int16_t> pcm(sample_count);
    const sf_count_t got = DecodeInto(sf, in_ch, out_ch, pcm);
    if (got <= 0) {
      Log::WarningF("Audio: \"{}\" could not be decoded", file.string());
      return nullptr;
    }
    pcm.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(out_ch));
    return std::make_shared<AudioClip>(file.stem().string(), info.samplerate, out_ch, std::move(pcm));
  }
  // A long file: its length is known from the header; the worker fills the
  // samples in place (a file that ends early leaves silence at the end).
  // The worker also makes the buffer: clearing megabytes of samples here
  // would cost the frame that asked for the music.
  auto clip = std::make_shared<AudioClip>(file.stem().string(), info.samplerate, out_ch, std::vector<std::int16_t>{});
  clip->frames_ = info.frames;
  clip->length_ = static_cast<double>(info.frames) / clip->sample_rate_;
  AudioClip* target = clip.get();
  const std::string name = file.string();
  clip->decoding_ = std::async(std::launch::async, [sf, in_ch, out_ch, target, name, sample_count] {
                      target->samples_.resize(sample_count);
                      if (DecodeInto(sf, in_ch, out_ch, target->samples_) <= 0)
                        Log::WarningF("Audio: \"{}\" could not be decoded", name);
                    }).share();
  return clip;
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
