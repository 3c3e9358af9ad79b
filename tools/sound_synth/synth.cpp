/*
 * Builds sounds by summing layers into one mono buffer. Tone adds up sine partials shaped by an
 * Envelope, while NoiseBurst runs seeded noise through an Svf; both turn seconds into frames and
 * write through Buffer::Add, which settles what happens beyond the ends. Finish measures the whole
 * buffer to set its level, so it belongs after the last layer.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

// A zero or negative length still gets one frame, so the modulo in Add has a non-zero divisor.
Buffer::Buffer(double seconds, bool loop)
    : s(static_cast<std::size_t>(std::max(1.0, std::round(seconds * kRate))), 0.0f), wrap(loop) {}

void Buffer::Add(std::int64_t i, float v) {
  const auto n = static_cast<std::int64_t>(s.size());
  if (wrap) {
    i %= n;
    // The remainder keeps the sign of i: with n = 100, -130 becomes -30 and then 70.
    if (i < 0) i += n;
  } else if (i < 0 || i >= n) {
    return;
  }
  s[static_cast<std::size_t>(i)] += v;
}

double Envelope::At(double t, double duration) const {
  if (t < 0.0 || t > duration) return 0.0;
  double a = attack > 0.0 && t < attack ? t / attack : 1.0;
  if (tau > 0.0 && t > attack) a *= std::exp(-(t - attack) / tau);
  const double left = duration - t;
  if (release > 0.0 && left < release) a *= left / release;
  return a;
}

std::vector<Partial> Sine() { return {{1.0, 1.0}}; }
std::vector<Partial> Bell() { return {{1.0, 1.0}, {2.76, 0.45, 1.8}, {5.40, 0.25, 3.0}, {8.93, 0.12, 4.5}}; }
std::vector<Partial> Pluck() {
  return {{1.0, 1.0}, {2.0, 0.5, 1.6}, {3.0, 0.3, 2.4}, {4.0, 0.18, 3.2}, {5.0, 0.1, 4.0}};
}
std::vector<Partial> Square() { return {{1.0, 1.0}, {3.0, 0.33}, {5.0, 0.2, 1.3}, {7.0, 0.12, 1.6}, {9.0, 0.08, 2.0}}; }
std::vector<Partial> Brass() {
  std::vector<Partial> p;
  for (int k = 1; k <= 8; ++k) p.push_back({double(k), 1.0 / k * std::exp(-0.25 * (k - 1)), 1.0 + 0.2 * k});
  return p;
}

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void Tone(Buffer& b, double start, double duration, double f0, double f1, double amp,
          const std::vector<Partial>& timbre, const Envelope& env, double vibrato_hz, double vibrato_depth) {
  const auto first = static_cast<std::int64_t>(std::llround(start * kRate));
  const auto count = static_cast<std::int64_t>(std::llround(duration * kRate));
  const double ratio = f1 / f0;
  double phase = 0.0;  // of the fundamental, in cycles
  const double nyquist = kRate * 0.45;
  for (std::int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Equal times cover equal musical intervals: a glide from 200 to 800 Hz passes 400 at its
    // midpoint. The ratio needs a non-zero f0.
    double f = f0 * std::pow(ratio, t / duration);
    if (vibrato_hz > 0.0) f *= 1.0 + vibrato_depth * std::sin(2.0 * std::numbers::pi * vibrato_hz * t);
    // Accumulating phase keeps the wave continuous while f changes. It must advance before the
    // silent-sample skip below.
    phase += f / kRate;
    const double e = env.At(t, duration);
    if (e <= 0.0) continue;
    double v = 0.0;
    for (const auto& p : timbre) {
      // Partials from 19845 Hz up would risk folding back as false tones. The test runs per sample
      // because a glide can carry a partial across the limit.
      if (f * p.ratio >= nyquist) continue;
      double pe = e;
      // e already holds the note's own decay, so only the excess is applied: decay 3 adds a factor
      // with 2, giving exp(-3 * (t - attack) / tau) in total.
      if (p.decay != 1.0 && env.tau > 0.0 && t > env.attack)
        pe *= std::exp(-(t - env.attack) * (p.decay - 1.0) / env.tau);
      v += p.level * pe * std::sin(2.0 * std::numbers::pi * phase * p.ratio);
    }
    b.Add(first + i, static_cast<float>(amp * v));
  }
}

float Noise::Next() {
  // These shifts would keep a zero state at zero forever, hence the constructor's swap of seed 0
  // for 1.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
}

Svf::Out Svf::Step(float in, double cutoff_hz) {
  // Run at twice the sample rate (the same input twice), which keeps the
  // filter stable up to a quarter of the output rate.
  const double fc = std::clamp(cutoff_hz, 20.0, kRate / 4.0);
  const double f = 2.0 * std::sin(std::numbers::pi * fc / (2.0 * kRate));
  double high = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    low_ += f * band_;
    // Uses the low just updated but the band from the previous pass; both carry over between
    // calls.
    high = in - low_ - damp_ * band_;
    band_ += f * high;
  }
  return {static_cast<float>(low_), static_cast<float>(band_), static_cast<float>(high)};
}

void NoiseBurst(Buffer& b, double start, double duration, std::uint32_t seed, Pass pass,
                const std::function<double(double)>& cutoff, const std::function<double(double)>& gain, double q) {
  Noise noise(seed);
  Svf filter(q);
  const auto first = static_cast<std::int64_t>(std::llround(start * kRate));
  const auto count = static_cast<std::int64_t>(std::llround(duration * kRate));
  for (std::int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const auto o = filter.Step(noise.Next(), cutoff(t));
    const float v = pass == Pass::Low ? o.low : pass == Pass::Band ? o.band : o.high;
    // 1 ms in and 3 ms out, so even a hard hit starts and ends without a click.
    const double edge = std::min({1.0, t / 0.001, (duration - t) / 0.003});
    b.Add(first + i, static_cast<float>(v * gain(t) * std::max(edge, 0.0)));
  }
}

void Finish(Buffer& b, float peak) {
  float max = 0.0f;
  for (float v : b.s) max = std::max(max, std::fabs(v));
  // Silence stays as it is, which also avoids dividing by zero below.
  if (max <= 0.0f) return;
  // Soft knee: tanh on the normalised signal, then back to the wanted peak.
  const float drive = 1.2f;
  const float top = std::tanh(drive);
  // The loudest sample lands on peak, while one half as loud comes out near 0.64 of it.
  for (float& v : b.s) v = std::tanh(drive * v / max) / top * peak;
}

}  // namespace synth
