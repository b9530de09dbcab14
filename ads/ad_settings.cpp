/*
 * Looks up a text setting by name, giving an empty string for other values.
 */
#include "ads/ad_settings.hpp"

namespace ads_settings {

std::string HostText(const char* name) {
  const platform::Json& value = platform::SettingsTable::Current().Value(name);
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace ads_settings
