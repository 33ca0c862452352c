#pragma once

#include <cstddef>

namespace testing_support {

/// Counts heap allocations made through the global operator new by the thread that created it,
/// from its construction on. The test executables replace operator new and delete with counting
/// versions (alloc_counter.cpp), so any test can assert that a code path allocates nothing:
///
///   AllocationCounter counter;
///   event.Invoke();
///   EXPECT_EQ(counter.Allocations(), 0u);
class AllocationCounter {
 public:
  AllocationCounter();

  /// Allocations on this thread since construction (or the last Restart).
  std::size_t Allocations() const;
  void Restart();

 private:
  std::size_t m_Start;
};

}  // namespace testing_support
