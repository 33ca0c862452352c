#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/random.h"
#include "engine/scene/component.h"

namespace engine {

enum class ParticleBlend : std::uint8_t {
  Additive,  // light: flashes, sparks
  Alpha,     // matter: smoke, dust, blood
};

/// What a particle system emits and how its particles move and fade. Times in seconds,
/// distances in metres.
struct ParticleSettings {
  int maxParticles = 64;     // preallocated; emission beyond it is dropped
  bool looping = false;      // emit at emissionRate until Stop
  float duration = 0.f;      // seconds of emission per Play when not looping
  float emissionRate = 0.f;  // particles per second while emitting
  int burstCount = 0;        // emitted at once by Play
  float lifetimeMin = 1.f, lifetimeMax = 1.f;
  float speedMin = 1.f, speedMax = 1.f;    // metres per second
  glm::vec3 direction{0.f, 1.f, 0.f};      // local to the emitter
  float spreadDegrees = 30.f;              // half-angle of the emission cone
  float shapeRadius = 0.f;                 // spawn inside this sphere around the emitter
  float startSize = 0.2f, endSize = 0.2f;  // metres across
  glm::vec4 startColor{1.f}, endColor{1.f, 1.f, 1.f, 0.f};
  glm::vec3 gravity{0.f};  // metres per second squared
  float drag = 0.f;        // fraction of speed lost per second
  ParticleBlend blend = ParticleBlend::Alpha;
};

/// Tuned looks the game asks for by name.
namespace particle_presets {
ParticleSettings MuzzleFlash();
ParticleSettings DirtImpact();
ParticleSettings BloodImpact();
ParticleSettings GreenFlareSmoke();
}  // namespace particle_presets

/// CPU particles simulated in world space each tick from a seeded stream, so a run looks the
/// same every time. All storage is allocated at construction.
class ParticleSystem final : public Component {
 public:
  struct Particle {
    glm::vec3 position;  // world
    glm::vec3 velocity;  // metres per second
    float age = 0.f;     // seconds
    float lifetime = 1.f;
    float rotation = 0.f;  // radians, around the view axis
  };

  /// `playOnEnable` starts emission as soon as the object is active (looping smoke).
  ParticleSystem(const ParticleSettings& settings, Random random, bool playOnEnable = false);

  const ParticleSettings& settings() const { return m_Settings; }
  /// Emits the burst and starts timed or looping emission.
  void Play();
  /// Ends emission; live particles finish their lives.
  void Stop() { m_Emitting = false; }
  /// Removes every live particle.
  void Clear() { m_AliveCount = 0; }
  /// Spawns up to `count` particles now at the emitter; returns how many fit.
  int Emit(int count);
  bool isEmitting() const { return m_Emitting; }
  int aliveCount() const { return m_AliveCount; }
  const Particle& particle(int index) const { return m_Particles[index]; }
  /// Colour and size of a particle now, for drawing.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  /// Advances by `dt` seconds: ages, moves and retires particles, and emits. Update calls it
  /// with the scaled frame time.
  void Simulate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  ParticleSettings m_Settings;
  Random m_Random;
  std::vector<Particle> m_Particles;  // the first m_AliveCount are live
  int m_AliveCount = 0;
  float m_EmitCarry = 0.f;     // fractional particles owed by the emission rate
  float m_EmitTimeLeft = 0.f;  // seconds of timed emission left
  bool m_Emitting = false;
  bool m_PlayOnEnable;
};

}  // namespace engine
