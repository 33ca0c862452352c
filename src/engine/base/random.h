#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// 64-bit FNV-1a hash of `text` (offset basis 0xcbf29ce484222325, prime 0x100000001b3). Stable
/// across builds and platforms, so it may name streams and anything stored.
constexpr std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

/// A seeded random stream: PCG32 (XSH-RR, 64-bit state) whose state and increment come from
/// two SplitMix64 steps of the seed. Only integer and IEEE float arithmetic is used (no
/// library distributions, no trigonometry), so a seed gives the same numbers on every
/// platform and build. Cheap to copy; no call allocates.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0);

  /// The stream named `streamName` under `rootSeed` (a raid seed): seeded with
  /// SplitMix64(rootSeed) ^ Fnv1a64(streamName), where SplitMix64 is one step from state
  /// `rootSeed`. Each system takes its own name, so adding draws to one leaves the others alone.
  static Random Derive(std::uint64_t rootSeed, std::string_view streamName);

  /// A stream seeded from the operating system's entropy and the clock, for identifiers that
  /// must differ between installations and for picking a seed when none is given. Never for
  /// game logic that must replay.
  static Random FromEntropy();

  /// One SplitMix64 step: advances `state` and returns the mixed value.
  static std::uint64_t SplitMix64(std::uint64_t& state);

  /// Uniform over all 32-bit values.
  std::uint32_t NextUInt();
  /// Uniform in [0, bound); 0 when `bound` is 0. Unbiased.
  std::uint32_t NextUIntBelow(std::uint32_t bound);
  /// Uniform in [0, 1), in steps of 2^-24.
  float Value();
  /// Uniform in [min, max); `min` when max <= min.
  float Range(float min, float max);
  /// Uniform integer in [min, maxExclusive); `min` when maxExclusive <= min.
  int Range(int min, int maxExclusive);
  /// True with probability `p` (never for p <= 0, always for p >= 1).
  bool Chance(float p) { return Value() < p; }
  /// Uniform point in the unit disc (length <= 1).
  glm::vec2 InsideUnitCircle();
  /// Uniform point in the unit ball (length <= 1).
  glm::vec3 InsideUnitSphere();
  /// Uniform unit-length direction.
  glm::vec3 OnUnitSphere();

  /// Fisher-Yates shuffle of any indexable container or span, in place.
  template <typename Container>
  void Shuffle(Container&& items) {
    using std::swap;
    auto n = static_cast<std::uint32_t>(std::size(items));
    for (std::uint32_t i = n; i > 1; --i) swap(items[i - 1], items[NextUIntBelow(i)]);
  }

 private:
  std::uint64_t m_State = 0;
  std::uint64_t m_Increment = 1;
};

}  // namespace engine
