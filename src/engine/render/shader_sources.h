#pragma once

/// GLSL 330 core sources of the renderer's three programs. The lit program takes per-instance
/// model and normal matrices, colour, emissive (w: procedural texture kind) and texture scale
/// and strength; the particle program draws camera-facing quads; the interface program draws
/// the 2-D batch. Attribute locations here must match the vertex layouts the renderer builds.
namespace engine::shader_sources {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::shader_sources
