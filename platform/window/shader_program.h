// A linked GLSL program, written once for both contexts: the version line and default
// precision are put in front to suit desktop 3.3 core or ES 3.0.
#pragma once

#include <string>

#include "platform/window/gl_api.h"

namespace platform {

class ShaderProgram {
 public:
  explicit ShaderProgram(GlApi& gl) : gl_(gl) {}
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure answers false with the driver's message in `error`.
  bool build(bool es, const char* vertexBody, const char* fragmentBody, std::string& error);
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return gl_.GetUniformLocation(id_, name); }

 private:
  GlApi& gl_;
  GLuint id_ = 0;

  GLuint compile(GLenum kind, const std::string& source, std::string& error);
};

}  // namespace platform
