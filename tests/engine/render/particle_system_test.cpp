/*
 * Steps particle systems by hand and checks repeatable randomness, emission rate, the particle
 * cap, expiry, fading and memory use. Play starts emission and Simulate then advances time by the
 * seconds it is given, so the expected counts follow from rate and lifetime and not from a clock.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "support/alloc_counter.h"

namespace {

// Takes the seed explicitly, because two systems draw alike only with equal settings and equal
// seeds. The tests construct an engine before calling this.
engine::ParticleSystem* MakeSystem(const engine::ParticleSettings& settings, std::uint64_t seed) {
  auto* object = engine::GameObject::Create("Fx");
  object->transform()->SetPosition({1.f, 2.f, 3.f});
  return object->AddComponent<engine::ParticleSystem>(settings, engine::Random(seed));
}

TEST(ParticleSystem, TheSameSeedDrawsTheSameParticles) {
  engine::Engine engine;
  auto* a = MakeSystem(engine::particle_presets::DirtImpact(), 7);
  auto* b = MakeSystem(engine::particle_presets::DirtImpact(), 7);
  auto* c = MakeSystem(engine::particle_presets::DirtImpact(), 8);
  for (auto* s : {a, b, c}) s->Play();
  for (int i = 0; i < 10; ++i)
    for (auto* s : {a, b, c}) s->Simulate(1.f / 60.f);
  ASSERT_EQ(a->aliveCount(), b->aliveCount());
  ASSERT_GT(a->aliveCount(), 0);
  bool differs = false;
  for (int i = 0; i < a->aliveCount(); ++i) {
    EXPECT_EQ(a->particle(i).position, b->particle(i).position);
    differs |= a->particle(i).position != c->particle(i).position;
  }
  EXPECT_TRUE(differs);
}

TEST(ParticleSystem, LoopingEmissionKeepsItsRateWithinCapacity) {
  engine::Engine engine;
  engine::ParticleSettings s;
  s.maxParticles = 50;
  s.looping = true;
  s.emissionRate = 30.f;
  s.lifetimeMin = s.lifetimeMax = 10.f;
  auto* system = MakeSystem(s, 1);
  system->Play();
  for (int i = 0; i < 60; ++i) system->Simulate(1.f / 60.f);
  // 60 steps make one second at 30 per second. The tolerance of 1 allows for rounding in the
  // summed step times.
  EXPECT_NEAR(system->aliveCount(), 30, 1);
  // Two more seconds would bring the total to 90, and no particle has reached its 10 second
  // lifetime, so only the cap can hold it at 50.
  for (int i = 0; i < 120; ++i) system->Simulate(1.f / 60.f);
  EXPECT_EQ(system->aliveCount(), 50);  // capped, not grown
  system->Stop();
  system->Simulate(10.f);
  EXPECT_EQ(system->aliveCount(), 0);
}

TEST(ParticleSystem, TimedEmissionEndsAndParticlesExpireAndFade) {
  engine::Engine engine;
  engine::ParticleSettings s;
  s.duration = 0.5f;
  s.emissionRate = 20.f;
  s.burstCount = 3;
  s.lifetimeMin = s.lifetimeMax = 1.f;
  s.startColor = {1, 1, 1, 1};
  s.endColor = {1, 1, 1, 0};
  auto* system = MakeSystem(s, 2);
  system->Play();
  // The burst appears at once in Play, before any time is simulated.
  EXPECT_EQ(system->aliveCount(), 3);
  EXPECT_FLOAT_EQ(system->ColorOf(system->particle(0)).a, 1.f);
  for (int i = 0; i < 75; ++i) system->Simulate(1.f / 60.f);  // 1.25 s
  EXPECT_FALSE(system->isEmitting());
  // The burst and the first quarter second of emission have expired; 0.25..0.5 s remain.
  EXPECT_NEAR(system->aliveCount(), 5, 1);
  for (int i = 0; i < system->aliveCount(); ++i)
    EXPECT_LT(system->ColorOf(system->particle(i)).a, 1.f);
  // One more second outlasts every remaining particle, and emission has ended, so none replace
  // them.
  system->Simulate(1.f);
  EXPECT_EQ(system->aliveCount(), 0);
}

TEST(ParticleSystem, SteadyStateSimulationAllocatesNothing) {
  engine::Engine engine;
  auto* smoke = MakeSystem(engine::particle_presets::GreenFlareSmoke(), 3);
  smoke->Play();
  // Lets half a second pass before counting, so that allocations made while starting up are not
  // included.
  for (int i = 0; i < 30; ++i) smoke->Simulate(1.f / 60.f);
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 600; ++i) smoke->Simulate(1.f / 60.f);
  // A large sudden request must also be served without new memory.
  smoke->Emit(1000);
  EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
