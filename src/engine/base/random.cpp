#include "engine/base/random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace engine {
namespace {

constexpr std::uint64_t kPcgMultiplier = 6364136223846793005ull;

}  // namespace

Random::Random(std::uint64_t seed) {
  std::uint64_t splitState = seed;
  std::uint64_t initialState = SplitMix64(splitState);
  std::uint64_t sequence = SplitMix64(splitState);
  // The standard PCG32 seeding from (initialState, sequence).
  m_State = 0;
  m_Increment = (sequence << 1u) | 1u;
  NextUInt();
  m_State += initialState;
  NextUInt();
}

Random Random::Derive(std::uint64_t rootSeed, std::string_view streamName) {
  std::uint64_t state = rootSeed;
  return Random(SplitMix64(state) ^ Fnv1a64(streamName));
}

Random Random::FromEntropy() {
  std::random_device device;
  std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  seed ^= static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return Random(seed);
}

std::uint64_t Random::SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint32_t Random::NextUInt() {
  std::uint64_t old = m_State;
  m_State = old * kPcgMultiplier + m_Increment;
  auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rotation = static_cast<std::uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

std::uint32_t Random::NextUIntBelow(std::uint32_t bound) {
  if (bound == 0) return 0;
  // Lemire's multiply-and-reject: unbiased, and usually a single draw.
  std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * bound;
  auto low = static_cast<std::uint32_t>(product);
  if (low < bound) {
    std::uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextUInt()) * bound;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32u);
}

float Random::Value() {
  return static_cast<float>(NextUInt() >> 8u) * (1.f / 16777216.f);
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  float value = min + (max - min) * Value();
  // Rounding can land on `max` when the span is wide compared with the step of 2^-24.
  return value < max ? value : std::nextafter(max, min);
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + NextUIntBelow(span));
}

// Rejection sampling rather than polar formulas: sin, cos and cbrt may round differently
// between C libraries, while these few multiplies and compares cannot.
glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    float x = Value() * 2.f - 1.f;
    float y = Value() * 2.f - 1.f;
    if (x * x + y * y <= 1.f) return {x, y};
  }
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    float x = Value() * 2.f - 1.f;
    float y = Value() * 2.f - 1.f;
    float z = Value() * 2.f - 1.f;
    if (x * x + y * y + z * z <= 1.f) return {x, y, z};
  }
}

glm::vec3 Random::OnUnitSphere() {
  for (;;) {
    glm::vec3 p = InsideUnitSphere();
    float sqrLength = p.x * p.x + p.y * p.y + p.z * p.z;
    // Very short points would lose their direction to rounding when scaled up.
    if (sqrLength > 1e-8f) return p / std::sqrt(sqrLength);
  }
}

}  // namespace engine
