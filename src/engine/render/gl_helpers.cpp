/*
 * Wraps the OpenGL calls for building shader programs, creating textures and describing vertex
 * attributes. LinkProgram sends both stages through Compile, and Built checks each shader and then
 * the program, logging the driver's message on failure. The texture and attribute helpers work on
 * the context's current bindings, so the caller's bind order matters.
 */
#include "engine/render/gl_helpers.h"

#include <string_view>

#include "engine/base/log.h"

namespace engine {

namespace {

// False, with the driver's message logged, when `object` failed to compile (a shader) or to
// link (a program).
bool Built(GLuint object, bool isProgram, const char* name) {
  GLint ok = 0;
  if (isProgram)
    glGetProgramiv(object, GL_LINK_STATUS, &ok);
  else
    glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  char log[1024];
  if (isProgram)
    glGetProgramInfoLog(object, sizeof log, nullptr, log);
  else
    glGetShaderInfoLog(object, sizeof log, nullptr, log);
  Log::Errorf("renderer: %s shader does not %s: %s", name, isProgram ? "link" : "compile", log);
  return false;
}

GLuint Compile(GLenum type, const char* header, const char* body, const char* name) {
  GLuint shader = glCreateShader(type);
  // GL joins the strings into one source, header first, which is the only place a #version
  // directive may stand. Null lengths mean both are null-terminated.
  const char* const parts[] = {header, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  if (Built(shader, false, name)) return shader;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GLuint LinkProgram(const char* header, const char* vertex, const char* fragment, const char* name) {
  GLuint vs = Compile(GL_VERTEX_SHADER, header, vertex, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragment, name);
  // Both stages are compiled before this test, so one run logs the errors of both. glDeleteShader
  // ignores 0, so only the stage that compiled is released.
  if (vs == 0 || fs == 0) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (Built(program, true, name)) return program;
  glDeleteProgram(program);
  return 0;
}

GlslDialect CurrentDialect() {
  // A null version string, as when the query fails, falls through to Core330.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  constexpr std::string_view kEs = "OpenGL ES";
  return version != nullptr && std::string_view(version).substr(0, kEs.size()) == kEs
             ? GlslDialect::Es300
             : GlslDialect::Core330;
}

GLuint MakeTexture(GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

void VertexAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  // The offset travels as a pointer because GL reads it relative to the buffer bound to
  // GL_ARRAY_BUFFER. That buffer is recorded in the vertex array by this call, so it must be bound
  // beforehand.
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

void InstanceAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
  VertexAttribute(index, size, stride, offset);
  glVertexAttribDivisor(index, 1);
}

}  // namespace engine
