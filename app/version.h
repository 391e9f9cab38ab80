// The program's version and the day it was released, written once: --version prints the
// version, and the install rules read both from this file for the package, the manual page and
// the AppStream release.
#pragma once

namespace app {
inline constexpr const char* kVersion = "1.0.0";
inline constexpr const char* kReleaseDate = "2026-12-23";
}  // namespace app
