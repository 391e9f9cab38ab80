// The web page's rumble: the phone's motor through navigator.vibrate, where the browser has it
// (elsewhere the window shakes the camera instead, as on a desktop without a pad).
#include "platform/window/haptic_rumble.h"

#include <emscripten.h>

namespace platform {

namespace {

// (EM_JS bodies pass through the preprocessor as tokens: plain operators only.)
EM_JS(int, canVibrate, (), { return typeof navigator.vibrate == "function" ? 1 : 0; });
EM_JS(int, vibrateFor, (int ms), { return navigator.vibrate(ms) ? 1 : 0; });

}  // namespace

HapticRumble::HapticRumble() = default;
HapticRumble::~HapticRumble() = default;

bool HapticRumble::rumble() { return canVibrate() && vibrateFor(250); }

}  // namespace platform
