#pragma once

#include <cstdint>

namespace engine {
/// The shading language the context speaks: desktop GL 3.3 core or OpenGL ES 3.0.
enum class GlslDialect : std::uint8_t { Core330, Es300 };
}  // namespace engine

/// Bodies (without a version line) of the renderer's three programs, valid both as GLSL 330
/// core and GLSL ES 300 once Header() is put in front. The lit program takes per-instance
/// model and normal matrices, colour, emissive (w: procedural texture kind) and texture scale
/// and strength; the particle program draws camera-facing quads; the interface program draws
/// the 2-D batch. Attribute locations here must match the vertex layouts the renderer builds.
namespace engine::shader_sources {

/// The version line and default precisions each stage starts with.
const char* Header(GlslDialect dialect);


extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::shader_sources
