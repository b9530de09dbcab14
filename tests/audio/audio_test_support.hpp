/*
 * Makes sine clips in memory, gives a test its own scratch folder, and turns samples into WAV
 * files and back. The writer builds the whole file in one string, number by number through PutLe,
 * and saves it in one go. The reader loads the whole file, walks its chunks and turns either
 * supported sample format into floats. Both sides put bytes together by shifting, so the result
 * does not depend on the byte order of the machine.
 */
#pragma once
// Helpers shared by the audio tests: clips made in memory, WAV files written and read by hand (so the
// tests depend on nothing but the engine), and a log capture.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/clip.hpp"
#include "platform/core/log.hpp"
#include "tests/support/log_capture.hpp"

namespace audio_test {

/// A mono sine clip; `hz` 0 gives silence of the same length.
inline std::shared_ptr<platform::audio::Clip> ToneClip(float seconds, float hz = 440.0f, int sampleRate = 22050,
                                         std::string name = "tone") {
  // Rounded to the nearest sample: 0.5 s at 22050 Hz gives 11025. Cutting off instead could lose a
  // sample to float error.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sampleRate))));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The peak of 12000 stays well inside the 16-bit range, so the cast cannot overflow.
    samples[i] = static_cast<std::int16_t>(12000.0 * std::sin(6.283185307179586 * hz * static_cast<double>(i) / sampleRate));
  }
  return std::make_shared<platform::audio::Clip>(std::move(name), sampleRate, 1, std::move(samples));
}

using testsupport::LogCapture;

/// A scratch folder removed with the test.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // with a name.
    std::string pattern = (std::filesystem::temp_directory_path() / "audio_test_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw for a failed removal, which matters in a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Appends the lowest bytes of value, least significant first: 0x0102 in 2 bytes becomes 02 01.
inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// Writes a 16-bit PCM WAV of interleaved `samples`.
inline void WriteWav16(const std::string& path, int sampleRate, int channels, const std::vector<std::int16_t>& samples) {
  std::string bytes = "RIFF";
  auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  // The RIFF size counts everything after itself: 4 bytes for "WAVE", 8 + 16 for the format chunk
  // and 8 for the data header make 36, plus the samples.
  PutLe(bytes, 36 + dataSize, 4);
  bytes += "WAVEfmt ";
  PutLe(bytes, 16, 4);
  PutLe(bytes, 1, 2);
  PutLe(bytes, static_cast<std::uint32_t>(channels), 2);
  PutLe(bytes, static_cast<std::uint32_t>(sampleRate), 4);
  // Bytes per second, then bytes per frame: mono at 22050 Hz gives 44100 and 2.
  PutLe(bytes, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
  PutLe(bytes, static_cast<std::uint32_t>(channels * 2), 2);
  PutLe(bytes, 16, 2);
  bytes += "data";
  PutLe(bytes, dataSize, 4);
  for (std::int16_t s : samples) PutLe(bytes, static_cast<std::uint16_t>(s), 2);
  // The temporary stream closes at the end of this statement, so the file can be read as soon as
  // the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Wav {
  int formatTag = 0;  // 1 PCM, 3 float (extensible files report their sub-format)
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<float> samples;  // interleaved, in [-1, 1]
  std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

/// Reads 16-bit PCM or 32-bit float WAV files, walking the chunks.
inline std::optional<Wav> ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Does no bounds check of its own; callers test the range first. The cast to unsigned char keeps
  // bytes from 0x80 up from being sign-extended into the higher bits.
  auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
  };
  // A file that cannot be opened leaves bytes empty and ends here too.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return std::nullopt;
  Wav wav;
  bool haveData = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::string id = bytes.substr(at, 4);
    std::size_t size = le(at + 4, 4);
    std::size_t body = at + 8;
    if (id == "fmt " && body + 16 <= bytes.size()) {
      wav.formatTag = static_cast<int>(le(body, 2));
      wav.channels = static_cast<int>(le(body + 2, 2));
      wav.sampleRate = static_cast<int>(le(body + 4, 4));
      wav.bitsPerSample = static_cast<int>(le(body + 14, 2));
      // Extensible files keep the real format in the first two bytes of the sub-format, 24 bytes
      // into the chunk.
      if (wav.formatTag == 0xFFFE && body + 26 <= bytes.size()) wav.formatTag = static_cast<int>(le(body + 24, 2));
    } else if (id == "data") {
      // A data size larger than the file is cut to the bytes that are there.
      std::size_t end = std::min(bytes.size(), body + size);
      // The format has to be known by now: a data chunk ahead of the format chunk finds a tag of 0
      // and is refused.
      if (wav.formatTag == 1 && wav.bitsPerSample == 16) {
        for (std::size_t p = body; p + 2 <= end; p += 2) {
          // Going through int16_t restores the sign: 0x8000 becomes -32768 and then -1.0.
          wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(le(p, 2))) / 32768.0f);
        }
      } else if (wav.formatTag == 3 && wav.bitsPerSample == 32) {
        for (std::size_t p = body; p + 4 <= end; p += 4) {
          std::uint32_t raw = le(p, 4);
          float v;
          std::memcpy(&v, &raw, sizeof v);
          wav.samples.push_back(v);
        }
      } else {
        return std::nullopt;
      }
      haveData = true;
    }
    // Chunks start at even offsets, so an odd size is followed by a padding byte: a size of 5
    // moves on by 6.
    at = body + size + (size & 1);
  }
  if (!haveData) return std::nullopt;
  return wav;
}

}  // namespace audio_test
