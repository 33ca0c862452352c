/*
 * Multiplies the second number in /proc/self/statm, the resident page count, by the system's page
 * size, for example 1000 pages of 4096 bytes to 4096000.
 */
#include "engine/base/process_memory.h"

#include <unistd.h>

#include <cstdio>

namespace engine {

std::uint64_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long long sizePages = 0, residentPages = 0;
  const int read = std::fscanf(statm, "%llu %llu", &sizePages, &residentPages);
  std::fclose(statm);
  const long pageBytes = ::sysconf(_SC_PAGESIZE);
  if (read != 2 || pageBytes <= 0) return 0;
  return residentPages * static_cast<std::uint64_t>(pageBytes);
}

}  // namespace engine
