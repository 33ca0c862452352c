/*
 * Checks random identifiers, their text form and their order. Identifiers are drawn from a seeded
 * generator, so each run sees the same ones, and every one is written out and parsed back with and
 * without dashes. Fixed strings then cover what the parser takes and refuses.
 */
#include "engine/base/guid.h"

#include <set>
#include <unordered_set>

#include <gtest/gtest.h>

#include "engine/base/random.h"

namespace {

using engine::Guid;

TEST(Guid, NewIsVersionFourAndRoundTripsThroughText) {
  engine::Random random(42);
  std::unordered_set<Guid> seen;
  for (int i = 0; i < 200; ++i) {
    Guid g = Guid::New(random);
    std::string text = g.ToString();
    // 32 hexadecimal digits and 4 dashes.
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4') << text;  // version nibble
    // Character 19 opens the fourth group; its top two bits are 10, which leaves 8, 9, a or b.
    EXPECT_NE(std::string_view("89ab").find(text[19]), std::string_view::npos) << text;  // variant
    for (char c : text) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    EXPECT_EQ(Guid::Parse(text), g);
    EXPECT_EQ(Guid::Parse(g.ToString(false)), g);
    EXPECT_FALSE(g.IsEmpty());
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 200u);
  engine::Random first(7), second(7);
  // The same seed must give the same identifier.
  EXPECT_EQ(Guid::New(first), Guid::New(second));
}

TEST(Guid, ParseAcceptsBothFormsAndRejectsTheRest) {
  // Upper case is accepted on input, but the text form is always lower case.
  const auto dashed = Guid::Parse("0123ABCD-4567-89ab-cdef-0123456789AB");
  ASSERT_TRUE(dashed.has_value());
  EXPECT_EQ(dashed->ToString(), "0123abcd-4567-89ab-cdef-0123456789ab");
  EXPECT_EQ(dashed->ToString(false), "0123abcd456789abcdef0123456789ab");
  EXPECT_EQ(Guid::Parse("0123abcd456789abcdef0123456789ab"), dashed);
  EXPECT_EQ(dashed->Bytes()[0], 0x01);
  EXPECT_EQ(dashed->Bytes()[15], 0xab);

  // Several of these have a valid length, so a length check is not enough: a digit sits where a
  // dash belongs, braces fill up to 36, or a dash ends the 32-digit form.
  for (std::string_view bad :
       {"", "0123abcd-4567-89ab-cdef-0123456789a", "0123abcd-4567-89ab-cdef-0123456789abc",
        "0123abcd04567-89ab-cdef-0123456789ab", "{0123abcd-4567-89ab-cdef-0123456789}",
        "0123abcd-4567-89ab-cdef-0123456789ag", "0123abcd456789abcdef0123456789a-"}) {
    EXPECT_FALSE(Guid::Parse(bad).has_value()) << bad;
  }
  EXPECT_TRUE(Guid::Parse("00000000-0000-0000-0000-000000000000")->IsEmpty());
}

TEST(Guid, OrdersByBytes) {
  Guid low = *Guid::Parse("00000000000000000000000000000001");
  Guid high = *Guid::Parse("10000000000000000000000000000000");
  EXPECT_LT(low, high);
  // The empty identifier is all zero bytes and sorts before the others.
  EXPECT_LT(Guid(), low);
  std::set<Guid> ordered{high, low, Guid()};
  EXPECT_EQ(*ordered.begin(), Guid());
  EXPECT_EQ(*ordered.rbegin(), high);
}

}  // namespace
