/*
 * Runs a fixed pool of particles whose live ones fill the front of the array, up to m_AliveCount.
 * Play fires the burst and arms timed or looping emission; Update then calls Simulate, which
 * retires and moves the live particles before it emits new ones, so a newborn is first moved in
 * the next step. Emit draws from the system's own random stream, so the order of its draws is part
 * of the look for a given seed. Disabling stops emission and empties the pool.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/base/time.h"
#include "engine/render/render_registry.h"
#include "engine/scene/transform.h"

namespace engine {

namespace particle_presets {

// A burst only, since duration stays 0 and looping false. The pool of 12 holds two overlapping
// bursts of 6.
ParticleSettings MuzzleFlash() {
  ParticleSettings s;
  s.maxParticles = 12;
  s.burstCount = 6;
  s.lifetimeMin = 0.04f, s.lifetimeMax = 0.08f;
  s.speedMin = 0.5f, s.speedMax = 2.f;
  s.direction = {0.f, 0.f, 1.f};
  s.spreadDegrees = 20.f;
  s.startSize = 0.25f, s.endSize = 0.1f;
  s.startColor = {1.f, 0.85f, 0.45f, 1.f};
  s.endColor = {1.f, 0.45f, 0.1f, 0.f};
  s.blend = ParticleBlend::Additive;
  return s;
}

ParticleSettings DirtImpact() {
  ParticleSettings s;
  s.maxParticles = 24;
  s.burstCount = 12;
  s.lifetimeMin = 0.3f, s.lifetimeMax = 0.7f;
  s.speedMin = 1.f, s.speedMax = 3.5f;
  s.direction = {0.f, 0.f, -1.f};  // back out of the surface the emitter faces
  s.spreadDegrees = 45.f;
  s.startSize = 0.08f, s.endSize = 0.2f;
  s.startColor = {0.45f, 0.4f, 0.33f, 0.9f};
  s.endColor = {0.5f, 0.47f, 0.4f, 0.f};
  s.gravity = {0.f, -6.f, 0.f};
  s.drag = 1.5f;
  return s;
}

// Starts from DirtImpact, so counts, lifetimes, speeds, cone and drag follow any change made
// there.
ParticleSettings BloodImpact() {
  ParticleSettings s = DirtImpact();
  s.startColor = {0.55f, 0.03f, 0.03f, 1.f};
  s.endColor = {0.35f, 0.f, 0.f, 0.f};
  s.startSize = 0.06f, s.endSize = 0.12f;
  s.gravity = {0.f, -9.f, 0.f};
  return s;
}

// At 14 particles a second living up to 10 seconds, about 140 are alive at most, which fits the
// pool of 160.
ParticleSettings GreenFlareSmoke() {
  ParticleSettings s;
  s.maxParticles = 160;
  s.looping = true;
  s.emissionRate = 14.f;
  s.lifetimeMin = 7.f, s.lifetimeMax = 10.f;
  s.speedMin = 1.6f, s.speedMax = 2.4f;  // rises well above the yard walls
  s.spreadDegrees = 12.f;
  s.shapeRadius = 0.15f;
  s.startSize = 0.5f, s.endSize = 4.5f;
  s.startColor = {0.35f, 1.f, 0.4f, 0.85f};
  s.endColor = {0.55f, 0.8f, 0.55f, 0.f};
  s.gravity = {0.35f, 0.2f, 0.f};  // a light breeze bends the column
  s.drag = 0.15f;
  return s;
}

}  // namespace particle_presets

ParticleSystem::ParticleSystem(const ParticleSettings& settings, Random random, bool playOnEnable)
    : m_Settings(settings), m_Random(random), m_PlayOnEnable(playOnEnable) {
  // A negative count would become a huge size_t in the resize. The clamped value is stored back
  // because Emit uses it as the pool limit.
  m_Settings.maxParticles = std::max(m_Settings.maxParticles, 0);
  m_Particles.resize(static_cast<size_t>(m_Settings.maxParticles));
}

// Particles from an earlier Play stay alive and take up room in the pool. With no looping and no
// duration, the burst is all that is emitted.
void ParticleSystem::Play() {
  Emit(m_Settings.burstCount);
  m_Emitting = m_Settings.looping || m_Settings.duration > 0.f;
  m_EmitTimeLeft = m_Settings.duration;
  m_EmitCarry = 0.f;
}

// Position and rotation are read once and baked into each particle, so moving the emitter later
// does not drag live particles along. A count of zero or less emits nothing.
int ParticleSystem::Emit(int count) {
  const Transform* t = transform();
  glm::vec3 origin = t ? t->position() : glm::vec3(0.f);
  glm::quat rotation = t ? t->rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
  // Normalizing a zero vector would give NaN, so a direction that short falls back to straight up.
  glm::vec3 axis = glm::length(m_Settings.direction) > 1e-6f ? glm::normalize(m_Settings.direction)
                                                             : glm::vec3(0.f, 1.f, 0.f);
  const float cosSpread = std::cos(glm::radians(std::clamp(m_Settings.spreadDegrees, 0.f, 180.f)));
  int emitted = 0;
  while (emitted < count && m_AliveCount < m_Settings.maxParticles) {
    Particle& p = m_Particles[static_cast<size_t>(m_AliveCount++)];
    // A direction in the cone: rejection keeps the distribution uniform without trigonometry
    // on the stream, and the cap bounds the loop for very narrow cones.
    glm::vec3 dir = axis;
    // If all 16 attempts miss the cone, `dir` remains the axis.
    for (int attempt = 0; attempt < 16; ++attempt) {
      glm::vec3 candidate = m_Random.OnUnitSphere();
      if (glm::dot(candidate, axis) >= cosSpread) {
        dir = candidate;
        break;
      }
    }
    p.position = origin + m_Random.InsideUnitSphere() * m_Settings.shapeRadius;
    p.velocity = rotation * dir * m_Random.Range(m_Settings.speedMin, m_Settings.speedMax);
    p.age = 0.f;
    // The floor keeps the divisions by lifetime in ColorOf and SizeOf away from zero.
    p.lifetime = std::max(m_Random.Range(m_Settings.lifetimeMin, m_Settings.lifetimeMax), 1e-3f);
    p.rotation = m_Random.Range(0.f, 6.2831853f);
    ++emitted;
  }
  return emitted;
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0.f)) return;
  // Clamped because a long step would otherwise reverse the motion: drag 1.5 over 1 s gives -0.5.
  // Over 0.1 s it keeps 0.85 of the velocity.
  const float keep = std::max(0.f, 1.f - m_Settings.drag * dt);
  for (int i = 0; i < m_AliveCount;) {
    Particle& p = m_Particles[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // Swap the last live particle in; order does not matter for drawing additive or faint
      // smoke.
      p = m_Particles[static_cast<size_t>(--m_AliveCount)];
      // `i` stays put, because the particle just swapped in has not been aged or moved yet.
      continue;
    }
    p.velocity = (p.velocity + m_Settings.gravity * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (m_Emitting) {
    float span = dt;
    if (!m_Settings.looping) {
      // The last step emits only for the time left: with 0.025 s left, a step of 0.1 s and a rate
      // of 100, it owes 2.5 particles rather than 10.
      span = std::min(dt, m_EmitTimeLeft);
      m_EmitTimeLeft -= dt;
      if (m_EmitTimeLeft <= 0.f) m_Emitting = false;
    }
    // Carrying the fraction keeps low rates working. At 14 per second and 60 steps per second each
    // step owes 0.233, so the fifth reaches 1.167, emits one and carries 0.167. Particles that
    // find the pool full are not owed again.
    m_EmitCarry += m_Settings.emissionRate * span;
    auto whole = static_cast<int>(m_EmitCarry);
    m_EmitCarry -= static_cast<float>(whole);
    Emit(whole);
  }
}

// Blends linearly over the fraction of life spent; a fade from alpha 1 to 0 is at 0.5 halfway
// through.
glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  return m_Settings.startColor + (m_Settings.endColor - m_Settings.startColor) * t;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  return m_Settings.startSize + (m_Settings.endSize - m_Settings.startSize) * t;
}

void ParticleSystem::OnEnable() {
  RenderRegistry::Add(this);
  if (m_PlayOnEnable) Play();
}

// Clearing as well as stopping means that enabling again does not show old particles frozen where
// they were.
void ParticleSystem::OnDisable() {
  RenderRegistry::Remove(this);
  Stop();
  Clear();
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
}

}  // namespace engine
