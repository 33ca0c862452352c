/*
 * Tests CustomFunc, a query slot that holds one function and answers with the zero value of its
 * result type while none is set. The last template argument is the result type and those before it
 * are the parameters.
 */
#include "game/core/custom_func.h"

#include <gtest/gtest.h>

namespace {

using game::CustomFunc;

enum class SlotE { None = 0, Backpack = 1, Warehouse = 2 };

struct StorageInfo {
  int count;
  float weight;
  SlotE slot;
  const char* label;
};

// Queries are static hub members; they must be ready before any dynamic initialiser runs.
constinit CustomFunc<bool> g_StaticQuery;

// Covers a struct, a bool, an enum, a pointer and a floating-point result. After Reset, 4 no
// longer comes back as the count.
TEST(CustomFunc, AnswersTheZeroValueUntilSetAndAfterReset) {
  CustomFunc<int, StorageInfo> info;
  const StorageInfo zero = info.Invoke(7);
  EXPECT_EQ(zero.count, 0);
  EXPECT_EQ(zero.weight, 0.f);
  EXPECT_EQ(zero.slot, SlotE::None);
  EXPECT_EQ(zero.label, nullptr);

  EXPECT_FALSE(g_StaticQuery.Invoke());
  EXPECT_EQ((CustomFunc<SlotE, int, SlotE>().Invoke(SlotE::Backpack, 3)), SlotE::None);
  EXPECT_EQ(CustomFunc<int*>().Invoke(), nullptr);
  EXPECT_EQ(CustomFunc<double>().Invoke(), 0.0);

  info.Set([](int n) { return StorageInfo{n, 1.5f, SlotE::Warehouse, "w"}; });
  EXPECT_EQ(info.Invoke(4).count, 4);
  info.Reset();
  EXPECT_EQ(info.Invoke(4).count, 0);
}

// The bias tells the owners apart: 5 - 2 gives 3 from the first and 103 from the second. Swapped
// arguments would give -3 and 97.
TEST(CustomFunc, SecondSetReplacesTheFirstAndArgumentsArriveInOrder) {
  struct Owner {
    int bias;
    int Sub(int a, int b) { return a - b + bias; }
  } first{0}, second{100};
  CustomFunc<int, int, int> query;
  query.Set({&first, &Owner::Sub});
  EXPECT_EQ(query.Invoke(5, 2), 3);
  query.Set({&second, &Owner::Sub});
  EXPECT_EQ(query.Invoke(5, 2), 103);
}

}  // namespace
