/*
 * Parses key = value lines into a map that lookups read; a repeated key keeps the value read last.
 */
#include "platform/app_settings.h"

#include <fstream>

#include "platform/text_trim.h"

namespace platform {

bool AppSettings::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    // Only the first '=' splits, so "a = b=c" stores "b=c" under "a".
    values_[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
  }
  return true;
}

std::string AppSettings::get(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

}  // namespace platform
