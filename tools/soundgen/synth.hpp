#pragma once
// Building blocks of the sound synthesiser: a seeded noise source, oscillators, filters, envelopes and
// the loop renderer. Signals are mono float samples in [-1, 1] at kSampleRate.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 22050;
inline constexpr double kTau = 6.283185307179586;

using Signal = std::vector<float>;

inline std::size_t Frames(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kSampleRate)); }
inline double Seconds(std::size_t frame) { return static_cast<double>(frame) / kSampleRate; }

/// splitmix64: the same seed gives the same sound on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  /// Uniform in [-1, 1).
  float Noise() { return static_cast<float>(static_cast<double>(Next() >> 11) * 0x1.0p-52 - 1.0); }
  /// Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t state_;
};

/// White noise of `frames` samples; read it modulo its length for a noise that loops.
Signal NoiseTable(std::size_t frames, Rng& rng);

/// Topology-preserving state-variable filter: stays stable while its cutoff moves every sample.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Out Process(float x, double cutoffHz, double q);

 private:
  double ic1_ = 0, ic2_ = 0;
};

class OnePole {
 public:
  float Lowpass(float x, double cutoffHz);
  float Highpass(float x, double cutoffHz) { return x - Lowpass(x, cutoffHz); }

 private:
  double z_ = 0;
};

/// Band-limited sawtooth and square from a phase in cycles and the phase step per sample.
float Saw(double phaseCycles, double step);
float Square(double phaseCycles, double step);
inline float Sine(double phaseCycles) { return static_cast<float>(std::sin(kTau * phaseCycles)); }
inline float Triangle(double phaseCycles) {
  double p = phaseCycles - std::floor(phaseCycles);
  return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

/// 0 before `attack` has risen (linear), then e^(-t/decay).
inline float AttackDecay(double t, double attack, double decay) {
  if (t < 0) return 0.0f;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

/// Adds a sine partial starting at `start` seconds: a linear rise over `attack`, then e^(-t/decay).
void AddPartial(Signal& out, double start, double hz, double amplitude, double decay, double attack = 0.002);

/// Renders a seamless loop of `frames` samples: the generator is called for `passes` rounds with the
/// index modulo `frames` (so its filters reach their steady state) and the last round is kept.
/// Everything periodic in the generator must repeat a whole number of times per loop.
Signal RenderLoop(std::size_t frames, int passes, const std::function<float(std::size_t)>& generator);

/// Adds `source` into `out` at `offset`, wrapping around the end (for loops built from events).
void AddCircular(Signal& out, const Signal& source, std::size_t offset, float gain);
void Add(Signal& out, const Signal& source, std::size_t offset, float gain);

void Normalize(Signal& signal, float peak);
/// Subtracts the mean: for loops, whose every sample repeats, this is an exact DC block.
void RemoveOffset(Signal& signal);
void FadeEdges(Signal& signal, double fadeInSeconds, double fadeOutSeconds);
inline float SoftClip(float x) { return std::tanh(x); }

}  // namespace soundgen
