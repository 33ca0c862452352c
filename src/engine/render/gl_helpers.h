#pragma once

#include <cstddef>

#include <GL/glew.h>

#include "engine/render/shader_sources.h"

namespace engine {

/// Compiles and links a vertex and fragment shader pair, each stage being `header` followed by
/// its body; `name` labels the log line. 0 (logged with the driver's message) when either stage
/// does not compile or the program does not link.
GLuint LinkProgram(const char* header, const char* vertex, const char* fragment,
                   const char* name);

/// Whether the current context is OpenGL ES (its version string says so) or desktop GL.
GlslDialect CurrentDialect();

/// A new 2-D texture, bound, with `filter` for both minification and magnification and edges
/// clamped. Its storage is left to the caller.
GLuint MakeTexture(GLint filter);

/// Enables float attribute `index` of the bound vertex array, read from the bound array buffer
/// at `offset` bytes with `stride`.
void VertexAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset);

/// The same, advancing once per instance instead of once per vertex.
void InstanceAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset);

}  // namespace engine
