/*
 * Decodes a whole sound file into 16-bit samples through libsndfile and wraps them in a Clip.
 * LoadClip checks the path, then the header, then the read; a failure at any of these goes through
 * Unreadable, which logs it and returns an empty clip in place of null.
 */
#include "platform/audio/clip.hpp"

#include <sndfile.h>

#include <filesystem>
#include <limits>

#include "platform/core/log.hpp"

namespace platform::audio {

// length_ is initialised last because frames() needs channels_ and samples_. For example, 88200
// stereo values at 44100 Hz are 44100 frames, or 1 second.
Clip::Clip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples, std::string path)
    : name_(std::move(name)),
      path_(std::move(path)),
      sampleRate_(sampleRate > 0 ? sampleRate : 0),
      channels_(channels > 0 ? channels : 0),
      samples_(std::move(samples)),
      length_(sampleRate_ > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate_) : 0.0f) {}

std::string ClipNameFromPath(const std::string& path) { return std::filesystem::path(path).stem().string(); }

namespace {

std::shared_ptr<Clip> Unreadable(const std::string& path, const std::string& why) {
  log::Always(log::Level::Error, "audio", "cannot read sound file '" + path + "': " + why + "; it plays as silence");
  return std::make_shared<Clip>(ClipNameFromPath(path), 0, 0, std::vector<std::int16_t>{}, path);
}

std::vector<std::int16_t> MixDownToMono(const std::vector<std::int16_t>& interleaved, int channels) {
  std::vector<std::int16_t> mono(interleaved.size() / static_cast<std::size_t>(channels));
  for (std::size_t frame = 0; frame < mono.size(); ++frame) {
    // The int sum cannot wrap as a 16-bit one would; 100, 200, 300 and 401 give 1001 / 4 = 250.
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += interleaved[frame * static_cast<std::size_t>(channels) + c];
    mono[frame] = static_cast<std::int16_t>(sum / channels);
  }
  return mono;
}

}  // namespace

std::shared_ptr<Clip> LoadClip(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return Unreadable(path, "no such file");
  if (!std::filesystem::is_regular_file(path, error)) return Unreadable(path, "not a file");

  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return Unreadable(path, sf_strerror(nullptr));
  // Channels are tested before they divide. The limit keeps frames times channels within an int:
  // at most 1073741823 frames in stereo.
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 ||
      info.frames > std::numeric_limits<int>::max() / info.channels) {
    sf_close(file);
    return Unreadable(path, "unsupported format");
  }

  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
  // The message is copied while the handle is still open.
  std::string readError = sf_error(file) != SF_ERR_NO_ERROR ? sf_strerror(file) : "";
  sf_close(file);
  if (!readError.empty()) return Unreadable(path, readError);
  // A file may deliver fewer frames than its header states; the unread zeros are cut off so they
  // do not lengthen the clip.
  samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));

  int channels = info.channels;
  if (channels > 2) {
    samples = MixDownToMono(samples, channels);
    channels = 1;
  }
  return std::make_shared<Clip>(ClipNameFromPath(path), info.samplerate, channels, std::move(samples), path);
}

}  // namespace platform::audio
