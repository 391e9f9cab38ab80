// Where the system language comes from: a language named on the command line wins; otherwise
// the desktop's preferred locales (LANGUAGE, then the locale, as GNU programs read them; SDL's
// list elsewhere), then the process's locale variables.
// The answer is a language name as the device reports it ("Japanese", "English", "French",
// ...; "Unknown" when nothing says).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The desktop's preferred locales, most preferred first ("ja_JP", "en"); empty when the
// desktop does not say.
std::vector<std::string> preferredLocales();

// The preferred locales as GNU programs read them from `variable` (an environment lookup):
// the entries of LANGUAGE, then the locale of LC_ALL, LC_MESSAGES or LANG (the first set);
// nothing under the "C" locale, which turns LANGUAGE off.
std::vector<std::string> localesFromEnvironment(const std::function<const char*(const char*)>& variable);

// The language by that order: `override` (a locale code) when given, else the first preferred
// locale, else `environmentLanguage`.
std::string resolveSystemLanguage(const std::string& override, const std::vector<std::string>& preferred,
                                  const std::string& environmentLanguage);

// The same with the desktop's preferences and locale variables of this process.
std::string systemLanguage(const std::string& override);

}  // namespace platform
