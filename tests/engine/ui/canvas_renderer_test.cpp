#include "engine/ui/canvas_renderer.h"

#include <cmath>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/base/quat.h"
#include "engine/render/camera.h"
#include "engine/render/font_atlas.h"
#include "engine/render/ui_batch.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/sprite_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"

namespace {

using engine::GameObject;

class CanvasRendererTest : public ui_test::UiFixture {
 protected:
  void TearDown() override {
    engine::SpriteRegistry::Clear();
    UiFixture::TearDown();
  }

  const engine::UiBatch& Draw() {
    m_Batch.Begin(1920, 1080);
    engine::DrawCanvases(m_Batch);
    return m_Batch;
  }

  // Area covered by the batch's triangles, in square pixels.
  float CoveredArea() const {
    const auto& v = m_Batch.vertices();
    const auto& index = m_Batch.indices();
    float area = 0.f;
    for (size_t i = 0; i + 2 < index.size(); i += 3) {
      const glm::vec2 a = v[index[i]].position, b = v[index[i + 1]].position,
                      c = v[index[i + 2]].position;
      area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
  }

  engine::UiBatch m_Batch;
};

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

TEST(UiBatchPolygon, ClipsToTheClipRectangleAndKeepsWorldLayersApart) {
  engine::UiBatch batch;
  batch.Begin(100, 100);
  batch.PushClip({0.f, 0.f, 50.f, 100.f});
  // A diamond across the clip edge at x = 50: only its left half remains, and the texture
  // point on the cut follows the cut.
  const glm::vec2 points[4] = {{50, 10}, {90, 50}, {50, 90}, {10, 50}};
  const glm::vec2 uvs[4] = {{0.5f, 0.f}, {1.f, 0.5f}, {0.5f, 1.f}, {0.f, 0.5f}};
  batch.DrawPolygon(points, uvs, glm::vec4(1.f));
  float area = 0.f;
  for (size_t i = 0; i + 2 < batch.indices().size(); i += 3) {
    const glm::vec2 a = batch.vertices()[batch.indices()[i]].position;
    const glm::vec2 b = batch.vertices()[batch.indices()[i + 1]].position;
    const glm::vec2 c = batch.vertices()[batch.indices()[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  EXPECT_NEAR(area, 40.f * 80.f * 0.5f, 0.01f);
  for (const auto& vertex : batch.vertices()) {
    EXPECT_LE(vertex.position.x, 50.f + 1e-4f);
    EXPECT_NEAR(vertex.uv.x, (vertex.position.x - 10.f) / 80.f, 1e-5f);
  }
  batch.PopClip();

  // Quads in a world layer are not clipped to the screen and never share a draw with screen
  // quads.
  batch.BeginWorldLayer(glm::mat4(1.f));
  batch.DrawRect({-500.f, -500.f, 10.f, 10.f}, glm::vec4(1.f));
  batch.EndWorldLayer();
  batch.DrawRect({0.f, 0.f, 10.f, 10.f}, glm::vec4(1.f));
  ASSERT_EQ(batch.commands().size(), 3u);
  EXPECT_EQ(batch.commands()[1].layer, 1u);
  EXPECT_EQ(batch.commands()[2].layer, 0u);
}

TEST_F(CanvasRendererTest, RadialFillsDrawOnlyTheirSector) {
  // A 200 x 200 square centred at (500, 500): the sector's area is its share of the turn at
  // every eighth, and a clockwise quarter from the top lies wholly in the top-right quadrant.
  auto* image = MakeBox("Ring", {500, 500}, {200, 200})->GetComponent<engine::Image>();
  image->fillMethod = engine::ImageFillMethod::Radial360;
  struct Case {
    float fill;
    bool clockwise;
  };
  constexpr Case kCases[] = {{0.125f, true}, {0.25f, true},   {0.5f, false},
                             {0.875f, true}, {0.625f, false}, {1.f, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.fill << (c.clockwise ? " cw" : " ccw"));
    image->SetFillAmount(c.fill);
    image->fillClockwise = c.clockwise;
    Draw();
    EXPECT_NEAR(CoveredArea(), 200.f * 200.f * c.fill, 1.f);
  }
  image->SetFillAmount(0.25f);
  image->fillClockwise = true;
  Draw();
  for (const auto& vertex : m_Batch.vertices()) {
    EXPECT_GE(vertex.position.x, 500.f - 1e-3f);
    EXPECT_GE(vertex.position.y, 500.f - 1e-3f);
  }
  image->SetFillAmount(0.f);
  EXPECT_TRUE(Draw().vertices().empty());
}

TEST_F(CanvasRendererTest, RotatedWidgetsDrawAlongTheirAxes) {
  GameObject* box = MakeBox("Turned", {500, 500}, {200, 100});
  box->transform()->SetLocalRotation(engine::Quat::Euler({0.f, 0.f, 90.f}));
  Draw();
  ASSERT_EQ(m_Batch.vertices().size(), 4u);
  // A quarter turn stands the 200 x 100 box up: 100 wide, 200 tall, same centre and area.
  glm::vec2 low(1e9f), high(-1e9f);
  for (const auto& vertex : m_Batch.vertices()) {
    low = glm::min(low, vertex.position);
    high = glm::max(high, vertex.position);
  }
  EXPECT_NEAR(high.x - low.x, 100.f, 0.01f);
  EXPECT_NEAR(high.y - low.y, 200.f, 0.01f);
  EXPECT_NEAR((low.x + high.x) * 0.5f, 500.f, 0.01f);

  // At an eighth of a turn the corners leave the axes and the area stays the box's.
  box->transform()->SetLocalRotation(engine::Quat::Euler({0.f, 0.f, 45.f}));
  Draw();
  EXPECT_NEAR(CoveredArea(), 200.f * 100.f, 1.f);
  for (const auto& vertex : m_Batch.vertices()) {
    EXPECT_NEAR(glm::distance(vertex.position, glm::vec2(500.f)), std::hypot(100.f, 50.f), 0.01f);
  }
}

TEST_F(CanvasRendererTest, TurnedTextRunsAlongItsOwnAxis) {
  engine::FontAtlas font;
  if (!font.Load()) GTEST_SKIP() << "no interface font installed";
  m_Batch.SetFont(&font);
  GameObject* label = MakeBox("Label", {500, 500}, {400, 80});
  label->transform()->SetLocalRotation(engine::Quat::Euler({0.f, 0.f, 90.f}));
  auto* text = engine::GameObject::Create("Text", label->transform())->AddComponent<engine::Text>();
  text->GetComponent<engine::RectTransform>()->StretchToParent();
  text->SetText("撤退撤退撤退");
  Draw();
  // Only the glyphs: the box's own quad is the first four vertices.
  glm::vec2 low(1e9f), high(-1e9f);
  for (size_t i = 4; i < m_Batch.vertices().size(); ++i) {
    low = glm::min(low, m_Batch.vertices()[i].position);
    high = glm::max(high, m_Batch.vertices()[i].position);
  }
  ASSERT_GT(m_Batch.vertices().size(), 4u);
  // A quarter turn to the left: the line climbs the screen instead of crossing it.
  EXPECT_GT(high.y - low.y, 3.f * (high.x - low.x));
}

TEST_F(CanvasRendererTest, PicturesDrawWithTheirAtlasCell) {
  engine::SpriteInfo coin;
  coin.name = "coin";
  coin.shape = engine::SpriteShape::Picture;
  coin.size = {32.f, 32.f};
  coin.strokes.push_back(
      {engine::SpriteStrokeKind::Circle, {1, 0.8f, 0.2f, 1}, {{0.5f, 0.5f}}, 0.45f});
  engine::SpriteRegistry::Register(coin);
  auto* image = MakeBox("Coin", {100, 100}, {64, 64})->GetComponent<engine::Image>();
  image->SetSprite("coin");
  Draw();
  ASSERT_EQ(m_Batch.commands().size(), 1u);
  const engine::UiBatch::Texture* texture = m_Batch.texture(m_Batch.commands()[0].texture);
  ASSERT_NE(texture, nullptr) << "drawn with the atlas, not as a plain rectangle";
  EXPECT_EQ(texture->width, engine::SpriteAtlas::kSize);
  const engine::UiRect* cell = engine::SpriteAtlas::Current().Find("coin");
  ASSERT_NE(cell, nullptr);
  for (const auto& vertex : m_Batch.vertices()) {
    EXPECT_GE(vertex.uv.x, cell->x - 1e-6f);
    EXPECT_LE(vertex.uv.x, cell->xMax() + 1e-6f);
  }

  // Half a horizontal fill cuts the picture: half the width, half the cell.
  image->fillMethod = engine::ImageFillMethod::Horizontal;
  image->SetFillAmount(0.5f);
  Draw();
  float uMax = 0.f;
  for (const auto& vertex : m_Batch.vertices()) uMax = std::max(uMax, vertex.uv.x);
  EXPECT_NEAR(uMax, cell->x + cell->width * 0.5f, 1e-5f);
  EXPECT_NEAR(CoveredArea(), 32.f * 64.f, 0.5f);
}

TEST_F(CanvasRendererTest, WorldCanvasesDrawInTheirPlaneAndTakePointersThroughTheCamera) {
  GameObject* eye = GameObject::Create("Eye");
  eye->AddComponent<engine::Camera>();  // at the origin, looking along +Z
  auto* world = MakeCanvas("Ammo", 0);
  world->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
  world->transform()->SetLocalPosition({0.f, 0.f, 2.f});
  world->transform()->SetLocalScale(glm::vec3(0.01f));  // a unit is a centimetre
  world->GetComponent<engine::RectTransform>()->SetSizeDelta({100, 100});
  GameObject* button = MakeBox("Button", world->transform(), {50, 50}, {40, 40});
  std::vector<std::string> log;
  button->AddComponent<ui_test::Recorder>("Button", &log);

  Draw();
  ASSERT_EQ(m_Batch.worldLayers().size(), 1u);
  ASSERT_EQ(m_Batch.commands().size(), 1u);
  EXPECT_EQ(m_Batch.commands()[0].layer, 1u);
  // In the canvas's own units, not squeezed onto the screen.
  EXPECT_NEAR(CoveredArea(), 40.f * 40.f, 0.01f);

  // The screen centre looks straight at the button; a point far off the centre misses it.
  const glm::vec2 centre = engine::ScreenMapping::Current().CanvasSize() * 0.5f;
  Down(1, centre);
  Up(1, centre);
  EXPECT_EQ(log, (std::vector<std::string>{"Button:Down", "Button:Up", "Button:Click"}));
  log.clear();
  Down(2, centre + glm::vec2(300.f, 0.f));
  Up(2, centre + glm::vec2(300.f, 0.f));
  EXPECT_TRUE(log.empty());

  // A screen widget over the same point wins.
  MakeBox("Overlay", centre, {100, 100});
  Down(3, centre);
  EXPECT_TRUE(log.empty());
}

}  // namespace
