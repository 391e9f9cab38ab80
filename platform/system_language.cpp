#include "platform/system_language.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/device.h"

namespace platform {

std::vector<std::string> localesFromEnvironment(const std::function<const char*(const char*)>& variable) {
  // The locale that messages are shown in: the first of these set, "C" when none is.
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = variable(name); v && *v) {
      locale = v;
      break;
    }
  std::vector<std::string> out;
  if (locale.empty() || locale == "C" || locale == "POSIX") return out;
  if (const char* list = variable("LANGUAGE")) {
    std::string entry;
    for (const char* c = list;; ++c) {
      if (*c == ':' || *c == '\0') {
        if (!entry.empty()) out.push_back(entry);
        entry.clear();
        if (*c == '\0') break;
      } else {
        entry += *c;
      }
    }
  }
  out.push_back(locale);
  return out;
}

std::vector<std::string> preferredLocales() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
  // SDL reads the same variables here but puts LANG before LANGUAGE, the reverse of how the
  // desktop's own programs read them.
  return localesFromEnvironment([](const char* name) { return std::getenv(name); });
#else
  std::vector<std::string> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (!list) return out;
  for (const SDL_Locale* l = list; l->language; ++l) {
    std::string code = l->language;
    if (l->country) code += std::string("_") + l->country;
    out.push_back(std::move(code));
  }
  SDL_free(list);
  return out;
#endif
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
