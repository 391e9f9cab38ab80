// Where the system language comes from: a language named on the command line wins; otherwise
// the desktop's preferred locales (as SDL reports them), then the process's locale variables.
// The answer is a language name as the device reports it ("Japanese", "English", "French",
// ...; "Unknown" when nothing says).
#pragma once

#include <string>
#include <vector>

namespace platform {

// The desktop's preferred locales, most preferred first ("ja_JP", "en"); empty when the
// desktop does not say.
std::vector<std::string> preferredLocales();

// The language by that order: `override` (a locale code) when given, else the first preferred
// locale, else `environmentLanguage`.
std::string resolveSystemLanguage(const std::string& override, const std::vector<std::string>& preferred,
                                  const std::string& environmentLanguage);

// The same with the desktop's preferences and locale variables of this process.
std::string systemLanguage(const std::string& override);

}  // namespace platform
