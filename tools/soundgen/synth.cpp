/*
 * Generates and shapes the samples that the recipes are built from. A recipe layers partials,
 * noise and short hits into a Signal, runs it through filters and scales it to a peak near the
 * end, since earlier steps change the level. The noise source and the filters carry state from one
 * sample to the next, so samples must be processed in order and each voice needs its own filter.
 */
#include "synth.hpp"

#include <algorithm>

namespace soundgen {

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Signal NoiseTable(std::size_t frames, Rng& rng) {
  Signal table(frames);
  for (float& v : table) v = rng.Noise();
  return table;
}

Svf::Out Svf::Process(float x, double cutoffHz, double q) {
  // The tangent below has a pole at half the sample rate, so the cutoff is held to at most 0.45 *
  // 22050 = 9922.5 Hz. The floor on q likewise limits the damping k to 20.
  cutoffHz = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
  double g = std::tan(kTau / 2.0 * cutoffHz / kSampleRate);
  double k = 1.0 / std::max(q, 0.05);
  double a1 = 1.0 / (1.0 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = x - ic2_;
  double v1 = a1 * ic1_ + a2 * v3;
  double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // Both outputs must be computed from the old integrator states before either state is updated.
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

float OnePole::Lowpass(float x, double cutoffHz) {
  double a = 1.0 - std::exp(-kTau * cutoffHz / kSampleRate);
  z_ += a * (x - z_);
  return static_cast<float>(z_);
}

namespace {
// Polynomial correction of a unit step, smoothing the discontinuity over one sample either side.
double PolyBlep(double t, double dt) {
  // Just after the wrap, t = 0 gives -1, and the correction fades to 0 at t = dt. Saw subtracts
  // it, so its value at the wrap is -1 + 1 = 0, the middle of the jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

float Saw(double phaseCycles, double step) {
  double p = phaseCycles - std::floor(phaseCycles);
  return static_cast<float>(2.0 * p - 1.0 - PolyBlep(p, step));
}

float Square(double phaseCycles, double step) {
  double p = phaseCycles - std::floor(phaseCycles);
  // q runs half a cycle ahead and wraps where p reaches 0.5, which places the second correction on
  // the falling edge.
  double q = p + 0.5 - std::floor(p + 0.5);
  return static_cast<float>((p < 0.5 ? 1.0 : -1.0) + PolyBlep(p, step) - PolyBlep(q, step));
}

void AddPartial(Signal& out, double start, double hz, double amplitude, double decay, double attack) {
  std::size_t first = Frames(std::max(start, 0.0));
  // Stop once the partial has fallen below -100 dB.
  std::size_t last = std::min(out.size(), first + Frames(attack + decay * 11.5) + 1);
  for (std::size_t i = first; i < last; ++i) {
    // Time counts from the partial's own first frame, so the sine starts at phase zero wherever it
    // is placed. A start beyond the end adds nothing.
    double t = Seconds(i - first);
    out[i] += static_cast<float>(amplitude * AttackDecay(t, attack, decay) * std::sin(kTau * hz * t));
  }
}

Signal RenderLoop(std::size_t frames, int passes, const std::function<float(std::size_t)>& generator) {
  Signal out(frames);
  // Filters held by the generator keep their state between passes, so the last pass starts from
  // the state left at the loop's end, which hides the seam.
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < frames; ++i) out[i] = generator(i);
  }
  return out;
}

void AddCircular(Signal& out, const Signal& source, std::size_t offset, float gain) {
  if (out.empty()) return;
  // With 100 samples and offset 95, source sample 10 lands on 5. A source longer than the loop
  // folds over itself.
  for (std::size_t i = 0; i < source.size(); ++i) out[(offset + i) % out.size()] += gain * source[i];
}

void Add(Signal& out, const Signal& source, std::size_t offset, float gain) {
  for (std::size_t i = 0; i < source.size() && offset + i < out.size(); ++i) out[offset + i] += gain * source[i];
}

void Normalize(Signal& signal, float peak) {
  float max = 0.0f;
  for (float v : signal) max = std::max(max, std::fabs(v));
  // Silence is left as it is, avoiding a division by zero.
  if (max <= 0.0f) return;
  for (float& v : signal) v *= peak / max;
}

void RemoveOffset(Signal& signal) {
  if (signal.empty()) return;
  double sum = 0.0;
  for (float v : signal) sum += v;
  float mean = static_cast<float>(sum / static_cast<double>(signal.size()));
  for (float& v : signal) v -= mean;
}

void FadeEdges(Signal& signal, double fadeInSeconds, double fadeOutSeconds) {
  // Fades are capped at the signal's length, and where they overlap both gains apply. A fade of
  // zero frames leaves that edge untouched.
  std::size_t fadeIn = std::min(Frames(fadeInSeconds), signal.size());
  std::size_t fadeOut = std::min(Frames(fadeOutSeconds), signal.size());
  for (std::size_t i = 0; i < fadeIn; ++i) signal[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
  for (std::size_t i = 0; i < fadeOut; ++i) {
    signal[signal.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
  }
}

}  // namespace soundgen
