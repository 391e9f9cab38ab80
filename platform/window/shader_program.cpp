/*
 * Builds a GL program from two shader bodies: build adds the header, compiles both stages and
 * links them into id_. It must succeed before id or uniform is of use, and the destructor deletes
 * the program, so the context must still be current then.
 */
#include "platform/window/shader_program.h"

#include <vector>

namespace platform {

ShaderProgram::~ShaderProgram() {
  if (id_) gl_.DeleteProgram(id_);
}

// Returns 0 on failure, a name GL never gives a shader, with the stage named in the error.
GLuint ShaderProgram::compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = gl_.CreateShader(kind);
  const char* text = source.c_str();
  gl_.ShaderSource(s, 1, &text, nullptr);
  gl_.CompileShader(s);
  GLint ok = 0;
  gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl_.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // Holds at least one zeroed char, so an empty log still reads as a valid string.
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    gl_.GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    gl_.DeleteShader(s);
    return 0;
  }
  return s;
}

bool ShaderProgram::build(bool es, const char* vertexBody, const char* fragmentBody, std::string& error) {
  // The version line must come first in the source, and ES fragment shaders have no default float
  // precision.
  std::string head = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
  GLuint vs = compile(GL_VERTEX_SHADER, head + vertexBody, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragmentBody, error);
  if (!fs) {
    gl_.DeleteShader(vs);
    return false;
  }
  id_ = gl_.CreateProgram();
  gl_.AttachShader(id_, vs);
  gl_.AttachShader(id_, fs);
  gl_.LinkProgram(id_);
  // Attached shaders are only marked here; GL frees them along with the program.
  gl_.DeleteShader(vs);
  gl_.DeleteShader(fs);
  GLint ok = 0;
  gl_.GetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl_.GetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    return false;
  }
  return true;
}

}  // namespace platform
