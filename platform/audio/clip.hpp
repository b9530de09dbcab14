#pragma once
// Sound clips: a sound file decoded once into 16-bit PCM and shared by every voice that plays it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

class Clip {
 public:
  /// `samples` are interleaved frames of `channels` values; `name` is what the scene calls the clip
  /// (a file's stem).
  Clip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples, std::string path = {});

  const std::string& name() const { return name_; }
  /// The file it was read from; empty for a clip made in memory.
  const std::string& path() const { return path_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
  const std::vector<std::int16_t>& samples() const { return samples_; }
  /// Length in seconds at pitch 1; 0 for an empty clip.
  float length() const { return length_; }
  bool empty() const { return frames() == 0; }

 private:
  std::string name_;
  std::string path_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
  float length_;
};

using ClipPtr = std::shared_ptr<const Clip>;

/// Reads a WAV, OGG or FLAC file. Never returns null and never throws: a missing or unreadable file
/// writes one error line naming the file and gives an empty clip (length 0) named after the file.
/// Files with more than two channels are mixed down to mono.
std::shared_ptr<Clip> LoadClip(const std::string& path);

/// The name a clip read from `path` gets: the file name without folder and extension.
std::string ClipNameFromPath(const std::string& path);

}  // namespace platform::audio
