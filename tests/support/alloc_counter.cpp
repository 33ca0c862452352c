#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace {

// Per thread, so a worker elsewhere cannot disturb a measurement; constant-initialised, so reading
// it from operator new never allocates itself.
thread_local std::size_t t_Allocations = 0;

void* Allocate(std::size_t size) {
  ++t_Allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++t_Allocations;
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants the size to be a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
  throw std::bad_alloc();
}

// Bullet allocates through its own hooks, not operator new; routing them here lets a test see
// a world that grows a pair cache or rebuilds a shape mid-frame. Installed during static
// initialisation, before any world exists, so nothing Bullet holds was allocated another way.
void* BulletAllocate(std::size_t size) {
  ++t_Allocations;
  return std::malloc(size == 0 ? 1 : size);
}

void* BulletAllocateAligned(std::size_t size, int alignment) {
  ++t_Allocations;
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void BulletFree(void* p) {
  std::free(p);
}

const bool s_BulletCounted = [] {
  btAlignedAllocSetCustom(BulletAllocate, BulletFree);
  btAlignedAllocSetCustomAligned(BulletAllocateAligned, BulletFree);
  return true;
}();

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace testing_support {

AllocationCounter::AllocationCounter() : m_Start(t_Allocations) {}

std::size_t AllocationCounter::Allocations() const {
  return t_Allocations - m_Start;
}

void AllocationCounter::Restart() {
  m_Start = t_Allocations;
}

}  // namespace testing_support
