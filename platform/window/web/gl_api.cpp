// The web page's OpenGL entry points: WebGL 2 through emscripten's OpenGL ES 3.0 layer, looked up
// through SDL as on the desktop, with one exception. A client wait on a fence is linked, not
// looked up: the looked-up one has another signature in the page and traps when called. And the
// page may not block: WebGL refuses any wait longer than none, and the browser paces the frames
// itself, so a wait that asks for time is answered as done instead of being refused.
#include "platform/window/gl_api.h"

#include <SDL2/SDL.h>

#include <cstring>

extern "C" GLenum glClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout);

namespace platform {

namespace {

GLenum APIENTRY clientWaitWithoutBlocking(GLsync sync, GLbitfield flags, GLuint64 timeout) {
  const GLenum state = glClientWaitSync(sync, flags, 0);
  if (timeout > 0 && state == GL_TIMEOUT_EXPIRED) return GL_CONDITION_SATISFIED;
  return state;
}

}  // namespace

std::string GlApi::load() {
  std::string missing;
  auto find = [&missing](auto& fn, const char* name) {
    void* p = SDL_GL_GetProcAddress(name);
    static_assert(sizeof(p) == sizeof(fn));
    std::memcpy(&fn, &p, sizeof fn);
    if (!p && missing.empty()) missing = name;
  };
#define BRAKKON_GL_FIND(type, name) find(name, "gl" #name);
  BRAKKON_GL_FUNCTIONS(BRAKKON_GL_FIND)
#undef BRAKKON_GL_FIND
  ClientWaitSync = clientWaitWithoutBlocking;
  return missing;
}

}  // namespace platform
