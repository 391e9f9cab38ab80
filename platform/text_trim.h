#pragma once
// Trimming of the small line-based files and commands the program reads.
#include <string>

namespace platform {

// The text without the spaces, tabs and line ends around it.
inline std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace platform
