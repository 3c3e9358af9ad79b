// Writes the game's sounds as 16-bit mono .wav files.
//
//   kesto_sound_synth --out DIR [--only NAME] [--list]
//
// The build runs it into the build tree's assets/audio folder, where the
// game's clip look-up finds them.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recipes.h"

namespace {

// Returns false after printing the reason. The target keeps its old content until the final
// rename.
bool WriteWav(const std::filesystem::path& file, const synth::Buffer& b) {
  SF_INFO info{};
  info.samplerate = synth::kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // Written beside the target and renamed, so an interrupted build never
  // leaves a torn clip behind.
  auto tmp = file;
  tmp += ".tmp";
  SNDFILE* sf = sf_open(tmp.string().c_str(), SFM_WRITE, &info);
  if (!sf) {
    std::fprintf(stderr, "sound_synth: cannot write %s: %s\n", tmp.string().c_str(), sf_strerror(nullptr));
    return false;
  }
  std::vector<short> pcm(b.s.size());
  // Clamping comes before scaling so that loud samples flatten instead of wrapping round in 16
  // bits: 1.5 becomes 32767, 0.5 becomes 16384 and -1 becomes -32767.
  std::transform(b.s.begin(), b.s.end(), pcm.begin(),
                 [](float v) { return static_cast<short>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); });
  const auto frames = static_cast<sf_count_t>(pcm.size());
  const bool ok = sf_writef_short(sf, pcm.data(), frames) == frames;
  // Closing completes the file, so it has to come before the rename.
  sf_close(sf);
  std::error_code ec;
  if (!ok) {
    std::fprintf(stderr, "sound_synth: short write to %s\n", tmp.string().c_str());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::fprintf(stderr, "sound_synth: cannot rename %s: %s\n", tmp.string().c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// Gives exit code 2 for a bad command line, apart from the 1 that main returns when the work
// itself fails.
int Usage() {
  std::fprintf(stderr, "usage: kesto_sound_synth --out DIR [--only NAME] [--list]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  std::string only;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last without its value fails this test and ends in Usage.
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--list") {
      list = true;
    } else {
      return Usage();
    }
  }
  // Handled before the check on the output folder, so --list works without --out.
  if (list) {
    for (const auto& r : synth::Recipes()) std::printf("%s\n", r.name.c_str());
    return 0;
  }
  if (out.empty()) return Usage();

  std::error_code ec;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "sound_synth: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
    return 1;
  }
  int written = 0;
  for (const auto& r : synth::Recipes()) {
    // The name must match exactly, case included: "combo1" is found, "Combo1" is not.
    if (!only.empty() && r.name != only) continue;
    // A sound is synthesised only once it is selected. The first failure ends the run, and clips
    // already written stay.
    if (!WriteWav(out / (r.name + ".wav"), r.make())) return 1;
    ++written;
  }
  if (written == 0) {
    std::fprintf(stderr, "sound_synth: no recipe named \"%s\"\n", only.c_str());
    return 1;
  }
  // Reached only when every clip was written; a run with --only leaves the stamp as it was.
  if (only.empty()) std::ofstream(out / "sounds.stamp") << written << " clips\n";
  return 0;
}
