// The web page's OpenGL is WebGL 2 through emscripten's OpenGL ES 3.0 layer, found through SDL
// as on the desktop, with these exceptions. A client wait on a fence is linked, not looked up:
// the looked-up one has another signature in the page and traps when called. And the page may
// not block: WebGL refuses any wait longer than none, and the browser paces the frames itself,
// so a wait that asks for time is answered as done instead of being refused. The canvas clears
// itself at a frame's first drawing, so a frame whose first write is a copy would lose it.
#include "platform/window/gl_api.h"

extern "C" GLenum glClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout);

namespace platform {

namespace {

GLenum APIENTRY clientWaitWithoutBlocking(GLsync sync, GLbitfield flags, GLuint64 timeout) {
  const GLenum state = glClientWaitSync(sync, flags, 0);
  if (timeout > 0 && state == GL_TIMEOUT_EXPIRED) return GL_CONDITION_SATISFIED;
  return state;
}

}  // namespace

void GlApi::adaptToFace() {
  ClientWaitSync = clientWaitWithoutBlocking;
  clearWindowFirst = true;
}

}  // namespace platform
