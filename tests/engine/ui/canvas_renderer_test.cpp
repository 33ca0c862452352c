#include "engine/ui/canvas_renderer.h"

#include <gtest/gtest.h>

#include "engine/render/ui_batch.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"

namespace {

using engine::GameObject;

class CanvasRendererTest : public ui_test::UiFixture {};

TEST_F(CanvasRendererTest, DrawsVisibleWidgetsInPixelsAndSkipsFadedGroups) {
  engine::ScreenMapping::SetPixelSize({960, 540});  // half the reference size
  canvas->SyncToScreen();
  GameObject* panel = MakeBox("Panel", {960, 540}, {400, 200});
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  GameObject* dot = MakeBox("Dot", panel->transform(), {200, 100}, {50, 50});
  dot->GetComponent<engine::Image>()->shape = engine::SpriteShape::Circle;
  engine::GameObject::Create("Label", panel->transform())
      ->AddComponent<engine::Text>()
      ->SetText("你好");

  engine::UiBatch batch;
  batch.Begin(960, 540);
  engine::DrawCanvases(batch);
  ASSERT_EQ(batch.vertices().size(), 8u) << "two quads: the panel and the dot (no font loaded)";
  const auto& first = batch.vertices()[0].position;
  const auto& third = batch.vertices()[2].position;
  EXPECT_NEAR(std::min(first.x, third.x), 380.f, 0.01f);  // (960 - 200) / 2
  EXPECT_NEAR(std::max(first.y, third.y), 320.f, 0.01f);  // (540 + 100) / 2

  group->alpha = 0.f;
  batch.Begin(960, 540);
  engine::DrawCanvases(batch);
  EXPECT_TRUE(batch.vertices().empty());
}

}  // namespace
