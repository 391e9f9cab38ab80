// The program's version, written once: --version prints it, and the install rules read it from
// this file for the package, the manual page and the AppStream release.
#pragma once

namespace app {
inline constexpr const char* kVersion = "1.0.0";
}  // namespace app
