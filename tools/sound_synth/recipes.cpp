#include "recipes.h"

#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr float kPeak = 0.89f;  // -1 dBFS

double Exp(double t, double tau) { return std::exp(-t / tau); }

// ---- Interface

Buffer UIClick() {
  Buffer b(0.07);
  Tone(b, 0.0, 0.06, 2300, 1900, 0.8, Sine(), {0.0008, 0.010, 0.005});
  NoiseBurst(
      b, 0.0, 0.02, 11, Pass::High, [](double) { return 4000.0; }, [](double t) { return 0.5 * Exp(t, 0.003); });
  Finish(b, kPeak);
  return b;
}

Buffer UIError() {
  // Two soft buzzes stepping down: "no".
  Buffer b(0.4);
  Tone(b, 0.00, 0.15, MidiToHz(63), MidiToHz(62.6), 0.5, Square(), {0.004, 0.12, 0.02});
  Tone(b, 0.17, 0.22, MidiToHz(58), MidiToHz(57.5), 0.5, Square(), {0.004, 0.14, 0.04});
  Finish(b, kPeak);
  return b;
}

Buffer Welcome() {
  // A rising C major arpeggio that rings out on the octave.
  Buffer b(1.3);
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    Tone(b, 0.09 * i, 1.3 - 0.09 * i, MidiToHz(notes[i]), MidiToHz(notes[i]), i == 3 ? 0.5 : 0.35, Bell(),
         {0.004, i == 3 ? 0.45 : 0.25, 0.05});
  Tone(b, 0.27, 1.0, MidiToHz(60), MidiToHz(60), 0.25, Pluck(), {0.01, 0.35, 0.05});
  Finish(b, kPeak);
  return b;
}

// ---- The run

Buffer BlockStop2() {
  // A short wooden "thock" as a block settles on the stack.
  Buffer b(0.2);
  Tone(b, 0.0, 0.18, 420, 170, 0.8, {{1.0, 1.0}, {2.4, 0.3, 2.5}}, {0.001, 0.045, 0.02});
  NoiseBurst(
      b, 0.0, 0.03, 21, Pass::Band, [](double) { return 1800.0; }, [](double t) { return 1.4 * Exp(t, 0.006); }, 1.5);
  Finish(b, kPeak);
  return b;
}

// Combo k (1..5): a quick three-note sparkle that climbs with the combo.
Buffer Combo(int k) {
  Buffer b(0.6);
  const double root = 72.0 + 2.0 * (k - 1) + (k >= 4 ? 1.0 : 0.0);  // C D E G A
  const double steps[] = {0, 7, 12};
  for (int i = 0; i < 3; ++i) {
    const double start = 0.055 * i;
    Tone(b, start, 0.6 - start, MidiToHz(root + steps[i]), MidiToHz(root + steps[i]), 0.4 + 0.05 * i, Bell(),
         {0.002, 0.14 + 0.02 * k, 0.03});
  }
  // Brighter shimmer as the combo grows.
  NoiseBurst(
      b, 0.0, 0.25, 30 + k, Pass::High, [](double) { return 7000.0; },
      [k](double t) { return 0.02 * k * Exp(t, 0.06); });
  Finish(b, kPeak);
  return b;
}
Buffer Combo1() { return Combo(1); }
Buffer Combo2() { return Combo(2); }
Buffer Combo3() { return Combo(3); }
Buffer Combo4() { return Combo(4); }
Buffer Combo5() { return Combo(5); }

Buffer ColorChange() {
  // An upward sweep with a small ping on top.
  Buffer b(0.4);
  Tone(b, 0.0, 0.32, 480, 1500, 0.5, {{1.0, 1.0}, {2.0, 0.25}}, {0.01, 0.0, 0.12}, 9.0, 0.01);
  Tone(b, 0.22, 0.18, MidiToHz(91), MidiToHz(91), 0.3, Bell(), {0.002, 0.06, 0.03});
  Finish(b, kPeak);
  return b;
}

Buffer LetterPickup() {
  Buffer b(0.32);
  Tone(b, 0.00, 0.30, MidiToHz(88), MidiToHz(88), 0.45, Pluck(), {0.002, 0.08, 0.03});
  Tone(b, 0.07, 0.25, MidiToHz(95), MidiToHz(95), 0.45, Pluck(), {0.002, 0.09, 0.03});
  Finish(b, kPeak);
  return b;
}

Buffer GemPickup() {
  // Glassy double ping.
  Buffer b(0.5);
  const std::vector<Partial> crystal = {{1.0, 1.0}, {2.0, 0.35, 1.5}, {3.01, 0.2, 2.2}, {4.2, 0.1, 3.0}};
  Tone(b, 0.00, 0.45, MidiToHz(91), MidiToHz(91), 0.5, crystal, {0.001, 0.16, 0.03});
  Tone(b, 0.06, 0.44, MidiToHz(96), MidiToHz(96), 0.45, crystal, {0.001, 0.18, 0.03});
  Finish(b, kPeak);
  return b;
}

Buffer GemExplode() {
  // A bright burst that falls away, with a scatter of sparkles.
  Buffer b(0.7);
  NoiseBurst(
      b, 0.0, 0.5, 41, Pass::Low, [](double t) { return 800.0 + 5200.0 * Exp(t, 0.08); },
      [](double t) { return 0.9 * Exp(t, 0.1); });
  Noise pick(42);
  for (int i = 0; i < 7; ++i) {
    const double start = 0.02 + 0.045 * i + 0.01 * pick.Next();
    const double note = 88.0 + std::round(6.0 * (pick.Next() + 1.0));
    Tone(b, start, 0.25, MidiToHz(note), MidiToHz(note), 0.18, Bell(), {0.001, 0.07, 0.02});
  }
  Finish(b, kPeak);
  return b;
}

// ---- Rewards

Buffer ChaChing() {
  // "Cha" (two short metallic scrapes), then a ringing "ching".
  Buffer b(0.9);
  for (int i = 0; i < 2; ++i)
    NoiseBurst(
        b, 0.06 * i, 0.06, 51 + i, Pass::Band, [](double) { return 4200.0; },
        [](double t) { return 2.0 * Exp(t, 0.015); }, 2.0);
  const std::vector<Partial> metal = {{1.0, 1.0}, {2.4, 0.5, 1.4}, {3.9, 0.3, 2.0}, {5.6, 0.2, 2.8}};
  Tone(b, 0.13, 0.77, MidiToHz(88), MidiToHz(88), 0.45, metal, {0.001, 0.3, 0.05});
  Tone(b, 0.13, 0.77, MidiToHz(95), MidiToHz(95), 0.3, metal, {0.001, 0.25, 0.05});
  Finish(b, kPeak);
  return b;
}

Buffer Cheer() {
  // A crowd swell (many narrow noise bands, each wobbling on its own) under a
  // short brass fanfare.
  Buffer b(1.9);
  const double len = 1.85;
  for (int v = 0; v < 18; ++v) {
    const double centre = 500.0 + 110.0 * v;
    const double rate = 3.0 + 0.37 * v;
    const double offset = 0.7 * v;
    NoiseBurst(
        b, 0.0, len, 60 + v, Pass::Band,
        [=](double t) { return centre * (1.0 + 0.06 * std::sin(2.0 * std::numbers::pi * 0.8 * t + v)); },
        [=](double t) {
          const double swell = t < 0.35 ? t / 0.35 : std::exp(-(t - 0.35) / 0.7);
          const double wobble = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * rate * t + offset);
          return 0.09 * swell * wobble;
        },
        6.0);
  }
  const double fanfare[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    const double start = 0.1 * i;
    Tone(b, start, i == 3 ? 1.2 : 0.14, MidiToHz(fanfare[i]), MidiToHz(fanfare[i]), 0.22, Brass(),
         {0.015, i == 3 ? 0.5 : 0.0, 0.04}, i == 3 ? 5.5 : 0.0, 0.004);
  }
  Finish(b, kPeak);
  return b;
}

Buffer Whoosh() {
  Buffer b(0.6);
  const double len = 0.55;
  NoiseBurst(
      b, 0.0, len, 71, Pass::Band,
      [=](double t) {
        const double x = t / len;
        return 300.0 + 2600.0 * std::sin(std::numbers::pi * x) * (1.0 - 0.4 * x);
      },
      [=](double t) {
        const double x = std::sin(std::numbers::pi * t / len);
        return 1.6 * x * x;
      },
      1.2);
  Finish(b, kPeak);
  return b;
}

Buffer Thud() {
  Buffer b(0.4);
  Tone(b, 0.0, 0.38, 110, 42, 1.0, {{1.0, 1.0}, {2.0, 0.2, 2.0}}, {0.002, 0.09, 0.04});
  NoiseBurst(
      b, 0.0, 0.12, 81, Pass::Low, [](double) { return 380.0; }, [](double t) { return 2.5 * Exp(t, 0.025); });
  Finish(b, kPeak);
  return b;
}

Buffer WordComplete() {
  // Three quick plucks up to a ringing C major chord.
  Buffer b(1.1);
  const double run[] = {79, 84, 88};
  for (int i = 0; i < 3; ++i)
    Tone(b, 0.1 * i, 0.3, MidiToHz(run[i]), MidiToHz(run[i]), 0.4, Pluck(), {0.002, 0.1, 0.03});
  for (double n : {84.0, 88.0, 91.0}) Tone(b, 0.32, 0.78, MidiToHz(n), MidiToHz(n), 0.3, Bell(), {0.004, 0.32, 0.08});
  Finish(b, kPeak);
  return b;
}

// ---- Music

// Eight bars in C major (I - vi - IV - V, two bars each) at 112 beats a
// minute. Rendered into a loop buffer: tails that run past the end are
// mixed into the start, so the track loops without a seam.
Buffer BgMusic() {
  constexpr double bpm = 112.0;
  constexpr double beat = 60.0 / bpm;
  constexpr int beats = 32;
  Buffer b(beats * beat, true);

  struct Chord {
    double root;
    double tones[3];
  };
  const Chord chords[4] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}};

  for (int c = 0; c < 4; ++c) {
    const double at = c * 8 * beat;
    // Pad: soft, slow chord.
    for (double n : chords[c].tones)
      Tone(b, at, 8 * beat + 0.3, MidiToHz(n), MidiToHz(n), 0.055, {{1.0, 1.0}, {2.0, 0.2}, {3.0, 0.08}},
           {0.35, 0.0, 0.45}, 4.5, 0.002);
    // Bass: root on 1, the "and" of 2, 3 and the octave on the "and" of 4.
    for (int bar = 0; bar < 2; ++bar) {
      const double bt = at + bar * 4 * beat;
      const double r = chords[c].root;
      const struct { double pos, len, note; } pattern[] = {{0, 1.0, r}, {1.5, 0.5, r}, {2, 1.0, r}, {3.5, 0.5, r + 12}};
      for (const auto& p : pattern)
        Tone(b, bt + p.pos * beat, p.len * beat, MidiToHz(p.note), MidiToHz(p.note), 0.22, Pluck(),
             {0.004, 0.18, 0.03});
    }
  }

  // Lead melody (beat, length in beats, note).
  const struct {
    double pos, len, note;
  } melody[] = {
      {0, 1, 76},  {1, 1, 79},  {2, 1.5, 84},  {3.5, 0.5, 83},  {4, 1, 79},    {5, 1, 76},      {6, 2, 79},
      {8, 1, 76},  {9, 1, 72},  {10, 1.5, 76}, {11.5, 0.5, 79}, {12, 2, 81},   {14, 1, 79},     {15, 1, 76},
      {16, 1, 77}, {17, 1, 81}, {18, 1.5, 84}, {19.5, 0.5, 81}, {20, 1, 79},   {21, 1, 77},     {22, 2, 76},
      {24, 1, 74}, {25, 1, 79}, {26, 1, 83},   {27, 1, 81},     {28, 1.5, 79}, {29.5, 0.5, 77}, {30, 2, 74},
  };
  for (const auto& m : melody)
    Tone(b, m.pos * beat, m.len * beat + 0.25, MidiToHz(m.note), MidiToHz(m.note), 0.13, Pluck(), {0.006, 0.3, 0.12},
         5.0, 0.003);

  // Light drums: kick on 1 and 3, a soft snare on 2 and 4, closed hats on
  // the eighths.
  for (int i = 0; i < beats; ++i) {
    const double t = i * beat;
    if (i % 2 == 0) {
      Tone(b, t, 0.3, 130, 45, 0.45, Sine(), {0.001, 0.08, 0.03});
    } else {
      NoiseBurst(
          b, t, 0.18, 900 + i, Pass::Band, [](double) { return 1900.0; }, [](double x) { return 0.35 * Exp(x, 0.045); },
          0.8);
      Tone(b, t, 0.12, 200, 170, 0.08, Sine(), {0.001, 0.04, 0.02});
    }
    for (int h = 0; h < 2; ++h)
      NoiseBurst(
          b, t + h * beat / 2, 0.05, 500 + 2 * i + h, Pass::High, [](double) { return 8000.0; },
          [h](double x) { return (h == 0 ? 0.1 : 0.06) * Exp(x, 0.012); });
  }
  Finish(b, 0.7f);
  return b;
}

}  // namespace

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {"UIClick", UIClick},
      {"UIError", UIError},
      {"Welcome", Welcome},
      {"BlockStop2", BlockStop2},
      {"combo1", Combo1},
      {"combo2", Combo2},
      {"combo3", Combo3},
      {"combo4", Combo4},
      {"combo5", Combo5},
      {"ColorChange", ColorChange},
      {"LetterPickup", LetterPickup},
      {"GemPickup", GemPickup},
      {"GemExplode", GemExplode},
      {"ChaChing", ChaChing},
      {"cheer", Cheer},
      {"Whoosh", Whoosh},
      {"Thud", Thud},
      {"WordComplete", WordComplete},
      {"bgMusic", BgMusic},
  };
  return recipes;
}

}  // namespace synth
