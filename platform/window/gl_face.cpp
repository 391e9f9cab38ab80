// The desktop's OpenGL entry points are used as they are found.
#include "platform/window/gl_api.h"

namespace platform {

void GlApi::adaptToFace() {}

}  // namespace platform
