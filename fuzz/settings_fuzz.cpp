// The settings file and --set overrides: any input is applied or refused with a reason, and the
// settings in force can always be shown (`print settings`).

#include "fuzz/fuzz_support.hpp"
#include "platform/core/json_limits.hpp"
#include "platform/device/settings_table.hpp"
#include "platform/scene/loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  const std::string_view text = fuzzing::Text(data, size);
  platform::SettingsTable settings;
  std::string why;
  try {
    platform::Json doc = platform::ParseJsonText(text, "settings.json");
    settings.Apply(doc, "settings.json", why);
  } catch (const platform::LoadError&) {
  }
  // Each line as a --set KEY=VALUE.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    settings.ApplyOverride(text.substr(start, end - start), why);
    start = end + 1;
  }
  (void)platform::ShownJson(settings.Listing());
  (void)platform::ShownJson(platform::Json(why));
  return 0;
}
