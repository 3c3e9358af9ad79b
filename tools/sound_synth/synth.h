#pragma once
// A tiny offline synthesiser: mono float buffers, oscillators with pitch
// glides, decaying envelopes, seeded noise and a state-variable filter.
// Everything is deterministic, so a build writes the same bytes every time.
#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

struct Buffer {
  std::vector<float> s;
  bool wrap = false;  // a loop: writes past the end land at the start

  explicit Buffer(double seconds, bool loop = false);
  std::size_t Frames() const { return s.size(); }
  void Add(std::int64_t i, float v);
};

// Amplitude over a note: a linear attack, then an exponential decay with
// time constant tau (tau <= 0: hold), and a short release at the very end so
// no note ends with a click.
struct Envelope {
  double attack = 0.002;
  double tau = 0.2;
  double release = 0.01;
  double At(double t, double duration) const;
};

// One partial of a timbre: frequency ratio, level, and how much faster than
// the note it dies away (1 = with the note's envelope).
struct Partial {
  double ratio;
  double level;
  double decay = 1.0;
};

// Sine bank timbres.
std::vector<Partial> Sine();
std::vector<Partial> Bell();    // inharmonic, glassy
std::vector<Partial> Pluck();   // harmonic, upper partials die first
std::vector<Partial> Square();  // odd harmonics, soft
std::vector<Partial> Brass();   // saw-like, rolled off

double MidiToHz(double midi);

// Adds a note from start for duration seconds. The pitch glides
// exponentially from f0 to f1 (f1 = f0 for a steady note).
void Tone(Buffer& b, double start, double duration, double f0, double f1, double amp,
          const std::vector<Partial>& timbre, const Envelope& env, double vibrato_hz = 0.0, double vibrato_depth = 0.0);

// Deterministic white noise.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next();  // [-1, 1]
 private:
  std::uint32_t state_;
};

// Chamberlin state-variable filter; cutoff may change every sample.
class Svf {
 public:
  explicit Svf(double q = 0.7) : damp_(1.0 / q) {}
  struct Out {
    float low, band, high;
  };
  Out Step(float in, double cutoff_hz);

 private:
  double damp_;
  double low_ = 0.0, band_ = 0.0;
};

enum class Pass { Low, Band, High };

// Adds filtered noise; cutoff(t) and gain(t) are given over the burst's own
// time in seconds.
void NoiseBurst(Buffer& b, double start, double duration, std::uint32_t seed, Pass pass,
                const std::function<double(double)>& cutoff, const std::function<double(double)>& gain, double q = 0.7);

// Scales so the loudest sample is at peak; a gentle saturation first keeps
// dense mixes from sounding hard.
void Finish(Buffer& b, float peak);

}  // namespace synth
