#pragma once

#include <cstdint>

namespace engine {

/// The process's resident set size in bytes, as the kernel counts it now; 0 where it cannot be
/// read. Long runs log it to show that memory settles rather than creeps.
std::uint64_t ResidentBytes();

}  // namespace engine
