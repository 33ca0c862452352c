/*
 * Checks the table that maps layer numbers to names and builds bit masks from them. Lookups answer
 * with -1 or an empty name when nothing matches, while refused definitions also log an error.
 */
#include <gtest/gtest.h>

#include "engine/scene/layers.h"
#include "support/log_capture.h"

namespace {

using engine::Layers;

// Layer names are process-wide: start from the built-ins whatever ran before.
class LayerNames : public testing::Test {
 protected:
  LayerNames() { Layers::ResetToBuiltIns(); }
  ~LayerNames() override { Layers::ResetToBuiltIns(); }
};

TEST_F(LayerNames, BuiltInsGameLayersAndMasks) {
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(Layers::LayerToName(4), "Water");
  EXPECT_EQ(Layers::NameToLayer("Obstacle"), -1);

  EXPECT_TRUE(Layers::Define(8, "Obstacle"));
  EXPECT_TRUE(Layers::Define(9, "Zombie"));
  EXPECT_EQ(Layers::NameToLayer("Obstacle"), 8);
  EXPECT_EQ(Layers::Mask({"Obstacle", "Zombie"}), (1u << 8) | (1u << 9));
  // Layer 2, "Ignore Raycast", is left out of the default mask, while a game-defined layer such as
  // 8 is in it.
  EXPECT_EQ(Layers::kDefaultRaycastMask & (1u << 2), 0u);
  EXPECT_EQ(Layers::kDefaultRaycastMask & (1u << 8), 1u << 8);
}

TEST_F(LayerNames, BadDefinitionsAndUnknownMaskNamesAreRefused) {
  testing_support::LogCapture log;
  EXPECT_FALSE(Layers::Define(32, "Far"));
  EXPECT_FALSE(Layers::Define(-1, "Negative"));
  EXPECT_FALSE(Layers::Define(2, "Body"));  // built-in
  EXPECT_FALSE(Layers::Define(10, ""));
  EXPECT_TRUE(Layers::Define(10, "Body"));
  EXPECT_FALSE(Layers::Define(11, "Body"));  // name taken
  // An unknown name adds no bit but is logged, which makes the sixth error after five refused
  // definitions.
  EXPECT_EQ(Layers::Mask({"Body", "Typo"}), 1u << 10);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 6);
  EXPECT_EQ(Layers::LayerToName(40), "");
}

}  // namespace
