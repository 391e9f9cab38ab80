#include "platform/window/gl_api.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace platform {

std::string GlApi::load() {
  std::string missing;
  auto find = [&missing](auto& fn, const char* name) {
    void* p = SDL_GL_GetProcAddress(name);
    // A data pointer is copied into a function pointer byte for byte: the one portable way.
    static_assert(sizeof(p) == sizeof(fn));
    std::memcpy(&fn, &p, sizeof fn);
    if (!p && missing.empty()) missing = name;
  };
#define BRAKKON_GL_FIND(type, name) find(name, "gl" #name);
  BRAKKON_GL_FUNCTIONS(BRAKKON_GL_FIND)
#undef BRAKKON_GL_FIND
  adaptToFace();
  return missing;
}

}  // namespace platform
