#include "sounds.hpp"

#include <algorithm>
#include <array>

namespace soundgen {
namespace {

// ---- engine ----

/// One cylinder firing as heard at the exhaust: a few damped resonances and a puff of noise.
Signal FiringPulse(Rng& rng) {
  Signal pulse(Frames(0.09));
  AddPartial(pulse, 0.0, 150.0, 1.0, 0.014, 0.0015);
  AddPartial(pulse, 0.0, 330.0, 0.6, 0.008, 0.001);
  AddPartial(pulse, 0.0, 720.0, 0.3, 0.004, 0.0005);
  OnePole puff;
  for (std::size_t i = 0; i < Frames(0.012); ++i) {
    pulse[i] += 0.35f * AttackDecay(Seconds(i), 0.0005, 0.003) * puff.Lowpass(rng.Noise(), 1800.0);
  }
  return pulse;
}

// A four-cylinder beat at 80 firings a second: one second holds exactly 80, so the loop is seamless.
// At the game's pitch range (0.25 to 1.25) it runs from a 20 Hz idle to a 100 Hz rev.
Signal EngineLoop() {
  constexpr double kLength = 1.0;
  constexpr int kFirings = 80;
  Rng rng(11);
  const std::size_t n = Frames(kLength);
  Signal out(n);
  const std::array<float, 4> cylinder = {1.0f, 0.84f, 0.95f, 0.78f};
  for (int c = 0; c < kFirings; ++c) {
    Signal pulse = FiringPulse(rng);
    float jitter = 1.0f + 0.08f * rng.Noise();
    AddCircular(out, pulse, static_cast<std::size_t>(std::llround(static_cast<double>(c) * n / kFirings)),
                cylinder[c % 4] * jitter);
  }
  Signal noise = NoiseTable(n, rng);
  OnePole breath;
  Signal exhaust = RenderLoop(n, 3, [&](std::size_t i) {
    double t = Seconds(i);
    double beat = 0.5 + 0.5 * std::sin(kTau * kFirings * t);
    return static_cast<float>(breath.Lowpass(noise[i], 900.0) * beat * beat);
  });
  for (std::size_t i = 0; i < n; ++i) {
    double t = Seconds(i);
    float rumble = 0.25f * Sine(40.0 * t);  // half-order shake, 40 whole cycles per loop
    out[i] = SoftClip(1.3f * (out[i] + rumble + 0.5f * exhaust[i]));
  }
  // Dark and centred: a low-pass for the rumble, and the pulses' offset taken out.
  Svf tone;
  Signal clipped = out;
  out = RenderLoop(n, 2, [&](std::size_t i) { return tone.Process(clipped[i], 1600.0, 0.7).low; });
  RemoveOffset(out);
  Normalize(out, 0.8f);
  return out;
}

// The starter cranks the engine over, it catches, revs once and settles towards idle.
Signal EngineStart() {
  Rng rng(12);
  Signal out(Frames(1.5));
  // Starter motor whine.
  double whinePhase = 0.0;
  OnePole whineFilter;
  for (std::size_t i = 0; i < Frames(0.62); ++i) {
    double t = Seconds(i);
    double hz = 150.0 + 80.0 * t / 0.62;
    whinePhase += hz / kSampleRate;
    float envelope = static_cast<float>(std::min(t / 0.02, 1.0) * std::clamp((0.62 - t) / 0.1, 0.0, 1.0));
    out[i] += 0.22f * envelope * whineFilter.Lowpass(Saw(whinePhase, hz / kSampleRate), 1200.0);
  }
  // Compression strokes while cranking.
  for (double t = 0.03; t < 0.5; t += 1.0 / (6.0 + 4.0 * t)) {
    Signal thud(Frames(0.08));
    AddPartial(thud, 0.0, 90.0, 0.5, 0.03, 0.004);
    AddPartial(thud, 0.0, 210.0, 0.2, 0.015, 0.002);
    Add(out, thud, Frames(t), 1.0f);
  }
  // Firing: 12 a second at the catch, a rev to 55, then down towards a 22 Hz idle.
  double phase = 0.0;
  int firing = 0;
  const std::array<float, 4> cylinder = {1.0f, 0.84f, 0.95f, 0.78f};
  for (std::size_t i = Frames(0.5); i < out.size(); ++i) {
    double t = Seconds(i);
    double rate = t < 0.75 ? 12.0 + (55.0 - 12.0) * (t - 0.5) / 0.25 : 22.0 + 33.0 * std::exp(-(t - 0.75) / 0.18);
    double before = phase;
    phase += rate / kSampleRate;
    if (std::floor(phase) != std::floor(before) || i == Frames(0.5)) {
      double swell = std::min((t - 0.5) / 0.1 + 0.4, 1.0) * (t > 1.1 ? 1.0 - 0.4 * (t - 1.1) / 0.4 : 1.0);
      float first = firing == 0 ? 1.6f : 1.0f;  // the first catch coughs
      Add(out, FiringPulse(rng), i, static_cast<float>(swell) * cylinder[firing % 4] * first);
      ++firing;
    }
  }
  Svf tone;
  OnePole offset;
  for (float& v : out) v = offset.Highpass(tone.Process(SoftClip(1.3f * v), 1600.0, 0.7).low, 25.0);
  FadeEdges(out, 0.002, 0.15);
  Normalize(out, 0.85f);
  return out;
}

// ---- air, boost, tyres ----

// Band-passed noise whose centre drifts and whose level gusts; both repeat whole times per loop.
Signal WindLoop() {
  constexpr double kLength = 2.0;
  Rng rng(21);
  const std::size_t n = Frames(kLength);
  Signal noise = NoiseTable(n, rng);
  Signal under = NoiseTable(n, rng);
  Svf band, body, soften;
  Signal out = RenderLoop(n, 3, [&](std::size_t i) {
    double u = Seconds(i) / kLength;
    double centre = 600.0 + 260.0 * std::sin(kTau * u) + 140.0 * std::sin(kTau * 3.0 * u + 1.3);
    double gust = 0.75 + 0.25 * std::sin(kTau * 2.0 * u + 0.4);
    float whistle = band.Process(noise[i], centre, 1.6).band;
    float rush = body.Process(under[i], 220.0, 0.7).low;
    return soften.Process(static_cast<float>(gust * (whistle + 0.6 * rush)), 1500.0, 0.7).low;
  });
  Normalize(out, 0.7f);
  return out;
}

// Roaring jet: a resonant band of noise over a broad body, a low sawtooth rumble and crackles.
Signal BoostLoop() {
  constexpr double kLength = 1.5;
  Rng rng(31);
  const std::size_t n = Frames(kLength);
  Signal noise = NoiseTable(n, rng);
  Signal crackles(n);
  for (int k = 0; k < 40; ++k) {
    Signal pop(Frames(0.006));
    for (std::size_t i = 0; i < pop.size(); ++i) pop[i] = AttackDecay(Seconds(i), 0.0002, 0.0012) * rng.Noise();
    AddCircular(crackles, pop, static_cast<std::size_t>(rng.Range(0.0, static_cast<double>(n))),
                static_cast<float>(rng.Range(0.3, 1.0)));
  }
  Svf roar, body, soften;
  OnePole hiss, rumbleFilter;
  constexpr double kRumbleHz = 46.0;  // 69 whole cycles per loop
  Signal out = RenderLoop(n, 3, [&](std::size_t i) {
    double t = Seconds(i);
    double u = t / kLength;
    float r = roar.Process(noise[i], 380.0 + 60.0 * std::sin(kTau * 3.0 * u), 2.2).band;
    float b = body.Process(noise[i], 1400.0, 0.7).low;
    float h = hiss.Highpass(noise[i], 3500.0);
    float rumble = rumbleFilter.Lowpass(Saw(kRumbleHz * t, kRumbleHz / kSampleRate), 300.0);
    double flutter = 0.85 + 0.15 * std::sin(kTau * 18.0 * u);
    float jet = static_cast<float>(flutter * (1.2 * r + 0.9 * b + 0.15 * h) + 0.35 * rumble + 0.3 * crackles[i]);
    return soften.Process(SoftClip(1.3f * jet), 5000.0, 0.7).low;
  });
  Normalize(out, 0.8f);
  return out;
}

// Tyre squeal: a 1 kHz tone wobbling in pitch, chattering in level, over scrubbing noise.
Signal SkidLoop() {
  constexpr double kLength = 1.0;
  Rng rng(41);
  const std::size_t n = Frames(kLength);
  Signal noise = NoiseTable(n, rng);
  Svf scrub;
  Signal out = RenderLoop(n, 3, [&](std::size_t i) {
    double t = Seconds(i);
    double u = t / kLength;
    // Phase of 1000 Hz + 60 Hz·sin(3 turns) + 25 Hz·sin(7 turns): a whole number of cycles per loop.
    double phase = 1000.0 * t - 60.0 * kLength / (kTau * 3.0) * std::cos(kTau * 3.0 * u) -
                   25.0 * kLength / (kTau * 7.0) * std::cos(kTau * 7.0 * u);
    float tone = Sine(phase) + 0.35f * Sine(2.0 * phase) + 0.12f * Sine(3.0 * phase);
    double chatter = 0.7 + 0.3 * (0.5 + 0.5 * std::sin(kTau * 17.0 * u));
    float s = scrub.Process(noise[i], 2400.0, 1.2).band;
    return static_cast<float>(0.6 * chatter * tone + 0.5 * s);
  });
  Normalize(out, 0.7f);
  return out;
}

// ---- crashes ----

struct CrashShape {
  std::uint64_t seed;
  double length;
  double thumpHz, thumpDecay;    // the low body blow
  double noiseDecay, noiseBright;  // the burst: how long, how bright at the start
  double ringHz, ringAmp, ringDecay;  // the bent metal
  int crunches, debris;          // little hits inside the burst, bits landing afterwards
};

Signal Crash(const CrashShape& shape) {
  Rng rng(shape.seed);
  Signal out(Frames(shape.length));
  Svf burstFilter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Seconds(i);
    double cutoff = 800.0 + (shape.noiseBright - 800.0) * std::exp(-t / 0.08);
    out[i] += 0.9f * AttackDecay(t, 0.001, shape.noiseDecay) * burstFilter.Process(rng.Noise(), cutoff, 0.8).low;
  }
  double phase = 0.0;
  for (std::size_t i = 0; i < std::min(out.size(), Frames(0.8)); ++i) {
    double t = Seconds(i);
    phase += shape.thumpHz * (1.0 + 1.2 * std::exp(-t / 0.03)) / kSampleRate;
    out[i] += 0.9f * AttackDecay(t, 0.002, shape.thumpDecay) * Sine(phase);
  }
  const std::array<double, 7> ratios = {1.0, 1.47, 2.09, 2.56, 3.39, 4.17, 5.12};
  for (std::size_t j = 0; j < ratios.size(); ++j) {
    double hz = shape.ringHz * ratios[j] * (1.0 + 0.01 * rng.Noise());
    if (hz > 0.45 * kSampleRate) continue;
    AddPartial(out, 0.004, hz, shape.ringAmp * rng.Range(0.6, 1.0) / (1.0 + 0.3 * j),
               shape.ringDecay / (1.0 + 0.35 * j));
  }
  for (int k = 0; k < shape.crunches; ++k) {
    double start = 0.35 * std::pow(rng.Range(0.0, 1.0), 1.5);
    Svf click;
    double centre = rng.Range(2500.0, 4500.0);
    Signal hit(Frames(0.008));
    for (std::size_t i = 0; i < hit.size(); ++i) {
      hit[i] = AttackDecay(Seconds(i), 0.0003, 0.002) * click.Process(rng.Noise(), centre, 2.0).band;
    }
    Add(out, hit, Frames(start), static_cast<float>(1.2 * (1.0 - start / 0.4)));
  }
  for (int k = 0; k < shape.debris; ++k) {
    double start = rng.Range(0.2, shape.length - 0.3);
    double hz = rng.Range(1800.0, 4200.0);
    double amplitude = rng.Range(0.05, 0.14);
    AddPartial(out, start, hz, amplitude, 0.025, 0.0005);
    if (hz * 2.7 < 0.45 * kSampleRate) AddPartial(out, start, hz * 2.7, amplitude * 0.5, 0.012, 0.0005);
  }
  for (float& v : out) v = SoftClip(1.2f * v);
  FadeEdges(out, 0.001, 0.05);
  Normalize(out, 0.95f);
  return out;
}

// ---- interface ----

void AddNoiseTick(Signal& out, Rng& rng, double length, float amplitude) {
  OnePole edge;
  for (std::size_t i = 0; i < std::min(out.size(), Frames(length)); ++i) {
    out[i] += amplitude * AttackDecay(Seconds(i), 0.0002, length / 3.0) * edge.Highpass(rng.Noise(), 2000.0);
  }
}

Signal ButtonClick() {
  Rng rng(51);
  Signal out(Frames(0.06));
  AddPartial(out, 0.0, 1900.0, 0.6, 0.005, 0.0003);
  AddPartial(out, 0.0, 620.0, 0.5, 0.012, 0.0005);
  AddNoiseTick(out, rng, 0.0015, 0.4f);
  FadeEdges(out, 0.0, 0.01);
  Normalize(out, 0.7f);
  return out;
}

// One short tick that, looped, ticks 14 times a second while a number counts up.
Signal CountingTick() {
  Rng rng(52);
  Signal out(Frames(1.0 / 14.0));
  AddPartial(out, 0.0, 3100.0, 0.5, 0.004, 0.0003);
  AddPartial(out, 0.0, 1550.0, 0.35, 0.007, 0.0003);
  AddNoiseTick(out, rng, 0.001, 0.3f);
  FadeEdges(out, 0.0, 0.02);
  Normalize(out, 0.55f);
  return out;
}

/// A struck bell: inharmonic partials, the higher ones dying sooner.
void AddBell(Signal& out, double start, double hz, double amplitude, double decay) {
  const std::array<double, 4> ratios = {1.0, 2.32, 2.95, 4.1};
  const std::array<double, 4> levels = {1.0, 0.45, 0.3, 0.15};
  for (std::size_t j = 0; j < ratios.size(); ++j) {
    if (hz * ratios[j] > 0.45 * kSampleRate) continue;
    AddPartial(out, start, hz * ratios[j], amplitude * levels[j], decay / (1.0 + 0.8 * j), 0.001);
  }
}

/// A mallet note: harmonic partials with a quick attack.
void AddNote(Signal& out, double start, double hz, double amplitude, double decay) {
  const std::array<double, 4> levels = {1.0, 0.5, 0.25, 0.1};
  for (std::size_t j = 0; j < levels.size(); ++j) {
    double partial = hz * static_cast<double>(j + 1);
    if (partial > 0.45 * kSampleRate) continue;
    AddPartial(out, start, partial, amplitude * levels[j], decay / (1.0 + 0.6 * j), 0.004);
  }
}

void AddSparkles(Signal& out, Rng& rng, int count, double from, double to, double amplitude) {
  for (int k = 0; k < count; ++k) {
    AddPartial(out, rng.Range(from, to), rng.Range(2500.0, 5500.0), amplitude * rng.Range(0.5, 1.0),
               rng.Range(0.02, 0.06), 0.0005);
  }
}

// Cash register: key click, drawer thunk, two bell strikes and a few coins.
Signal Purchase() {
  Rng rng(61);
  Signal out(Frames(0.9));
  Svf keyFilter;
  for (std::size_t i = 0; i < Frames(0.008); ++i) {
    out[i] += 0.5f * AttackDecay(Seconds(i), 0.0003, 0.002) * keyFilter.Process(rng.Noise(), 3000.0, 1.5).band;
  }
  AddPartial(out, 0.0, 250.0, 0.3, 0.02, 0.001);
  AddPartial(out, 0.05, 110.0, 0.5, 0.05, 0.003);
  AddBell(out, 0.07, 2093.0, 0.55, 0.45);
  AddBell(out, 0.13, 2637.0, 0.4, 0.4);
  AddSparkles(out, rng, 6, 0.1, 0.4, 0.1);
  FadeEdges(out, 0.0005, 0.1);
  Normalize(out, 0.8f);
  return out;
}

// Band-passed noise sweeping up and back down.
Signal SlideWhoosh() {
  constexpr double kLength = 0.45;
  Rng rng(71);
  Signal out(Frames(kLength));
  Svf sweep;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double u = Seconds(i) / kLength;
    double arc = std::sin(kTau / 2.0 * std::pow(u, 0.8));
    auto o = sweep.Process(rng.Noise(), 350.0 * std::pow(8.0, arc), 1.4);
    out[i] = static_cast<float>(arc * arc) * (o.band + 0.3f * o.low);
  }
  FadeEdges(out, 0.002, 0.02);
  Normalize(out, 0.6f);
  return out;
}

// Rising arpeggio C E G C with a shimmer on top.
Signal Upgrade() {
  Rng rng(81);
  Signal out(Frames(0.9));
  const std::array<double, 4> notes = {523.25, 659.26, 783.99, 1046.5};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    AddNote(out, 0.07 * static_cast<double>(k), notes[k], 0.5, k + 1 == notes.size() ? 0.45 : 0.16);
  }
  AddPartial(out, 0.21, 2093.0, 0.12, 0.4, 0.02);
  AddPartial(out, 0.24, 3136.0, 0.08, 0.3, 0.02);
  Svf sweep;
  for (std::size_t i = 0; i < Frames(0.25); ++i) {
    double u = Seconds(i) / 0.25;
    out[i] += 0.15f * static_cast<float>(std::sin(kTau / 2.0 * u)) *
              sweep.Process(rng.Noise(), 500.0 * std::pow(8.0, u), 2.0).band;
  }
  AddSparkles(out, rng, 5, 0.22, 0.6, 0.05);
  FadeEdges(out, 0.001, 0.15);
  Normalize(out, 0.75f);
  return out;
}

// A short fanfare that lands on a C major chord.
Signal LevelComplete() {
  Rng rng(91);
  Signal out(Frames(2.6));
  struct Step {
    double at, hz;
  };
  const std::array<Step, 6> melody = {{{0.00, 392.00}, {0.11, 523.25}, {0.22, 659.26},
                                       {0.33, 783.99}, {0.50, 659.26}, {0.61, 783.99}}};
  for (const Step& step : melody) AddNote(out, step.at, step.hz, 0.45, 0.18);
  for (double hz : {523.25, 659.26, 783.99, 1046.5}) AddNote(out, 0.80, hz, 0.35, 0.7);
  AddNote(out, 0.80, 130.81, 0.4, 0.8);
  AddNote(out, 0.80, 261.63, 0.3, 0.8);
  AddSparkles(out, rng, 10, 0.8, 1.8, 0.06);
  FadeEdges(out, 0.001, 0.3);
  Normalize(out, 0.8f);
  return out;
}

}  // namespace

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {"engine_loop", true, EngineLoop},
      {"engine_start", false, EngineStart},
      {"wind_loop", true, WindLoop},
      {"boost_loop", true, BoostLoop},
      {"skid_loop", true, SkidLoop},
      {"crash_1", false, [] { return Crash({101, 1.2, 55, 0.18, 0.14, 7000, 380, 0.35, 0.5, 14, 5}); }},
      {"crash_2", false, [] { return Crash({202, 0.9, 75, 0.10, 0.09, 9000, 620, 0.25, 0.35, 20, 3}); }},
      {"crash_3", false, [] { return Crash({303, 1.4, 45, 0.25, 0.20, 5000, 260, 0.45, 0.8, 10, 7}); }},
      {"crash_4", false, [] { return Crash({404, 1.0, 65, 0.14, 0.12, 8000, 900, 0.30, 0.45, 25, 8}); }},
      {"button_click", false, ButtonClick},
      {"purchase", false, Purchase},
      {"counting_tick", true, CountingTick},
      {"slide_whoosh", false, SlideWhoosh},
      {"upgrade", false, Upgrade},
      {"level_complete", false, LevelComplete},
  };
  return recipes;
}

}  // namespace soundgen
