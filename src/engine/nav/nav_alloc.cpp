#include "engine/nav/nav_alloc.h"

#include <new>

#include <DetourAlloc.h>
#include <RecastAlloc.h>

namespace engine::detail {

namespace {

void* Allocate(std::size_t size) {
  return ::operator new(size, std::nothrow);
}
void Release(void* ptr) {
  ::operator delete(ptr);
}

void* DetourAllocate(std::size_t size, dtAllocHint) {
  return Allocate(size);
}
void* RecastAllocate(std::size_t size, rcAllocHint) {
  return Allocate(size);
}

}  // namespace

void RouteNavAllocations() {
  // A static initialiser runs exactly once, before anything here has allocated.
  static const bool routed = [] {
    dtAllocSetCustom(DetourAllocate, Release);
    rcAllocSetCustom(RecastAllocate, Release);
    return true;
  }();
  (void)routed;
}

}  // namespace engine::detail
