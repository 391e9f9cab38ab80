/*
 * Builds fixed-point display text from floats.
 */
#include "game/safe_ui.h"

#include <cstdio>

namespace game {

std::string f5(float v) {
  // Room for any float: the longest takes 46 characters and the terminator.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.5f", static_cast<double>(v));
  return buf;
}

std::string f5(const std::string& prefix, float v) {
  std::string s = prefix;
  s += f5(v);
  return s;
}

}  // namespace game
