/*
 * Builds locale codes from SDL's list and hands the first usable one to Device for its language
 * name, falling back to the environment's answer.
 */
#include "platform/system_language.h"

#include <SDL.h>

#include "platform/device.h"

namespace platform {

std::vector<std::string> preferredLocales() {
  std::vector<std::string> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (!list) return out;
  // SDL ends the list with an entry whose language is null. A country is optional: "ja" with "JP"
  // becomes "ja_JP", "en" alone stays "en".
  for (const SDL_Locale* l = list; l->language; ++l) {
    std::string code = l->language;
    if (l->country) code += std::string("_") + l->country;
    out.push_back(std::move(code));
  }
  // The codes were copied into strings, so they outlive the list.
  SDL_free(list);
  return out;
}

std::string resolveSystemLanguage(const std::string& override, const std::vector<std::string>& preferred,
                                  const std::string& environmentLanguage) {
  if (!override.empty()) return Device::languageFromLocale(override);
  // "C" and "POSIX" name no language; a desktop that reports them says nothing.
  for (const std::string& code : preferred)
    if (!code.empty() && code != "C" && code != "POSIX") return Device::languageFromLocale(code);
  return environmentLanguage.empty() ? "Unknown" : environmentLanguage;
}

std::string systemLanguage(const std::string& override) {
  // Returning here spares the SDL and environment queries.
  if (!override.empty()) return Device::languageFromLocale(override);
  return resolveSystemLanguage(override, preferredLocales(), Device::languageFromEnvironment());
}

}  // namespace platform
