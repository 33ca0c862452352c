#include "engine/ui/canvas_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/input/screen_mapping.h"
#include "engine/render/ui_batch.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

constexpr int kShapeTextureSize = 128;  // pixels per side of the procedural masks

struct ShapeTextures {
  UiBatch* batch = nullptr;
  TextureId circle = kWhiteTexture;
  std::array<TextureId, 21> rings{};  // by thickness in 0.05 steps
};
ShapeTextures s_Shapes;
std::vector<PositionedGlyph> s_Run;

TextureId MakeDisc(UiBatch& batch, float inner) {
  std::vector<std::uint8_t> rgba(kShapeTextureSize * kShapeTextureSize * 4, 255);
  const float half = kShapeTextureSize * 0.5f;
  for (int y = 0; y < kShapeTextureSize; ++y) {
    for (int x = 0; x < kShapeTextureSize; ++x) {
      const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
      // One-pixel soft edges on both rims keep shapes smooth at any size.
      const float outer = std::clamp((1.f - d) * half, 0.f, 1.f);
      const float hole = inner > 0.f ? std::clamp((d - inner) * half, 0.f, 1.f) : 1.f;
      rgba[(y * kShapeTextureSize + x) * 4 + 3] = static_cast<std::uint8_t>(outer * hole * 255.f);
    }
  }
  return batch.CreateTexture(kShapeTextureSize, kShapeTextureSize, rgba);
}

ShapeTextures& Shapes(UiBatch& batch) {
  if (s_Shapes.batch != &batch) {
    s_Shapes = ShapeTextures{};
    s_Shapes.batch = &batch;
    s_Shapes.circle = MakeDisc(batch, 0.f);
  }
  return s_Shapes;
}

UiRect PixelBounds(const RectTransform& rect) {
  const ScreenMapping& screen = ScreenMapping::Current();
  const auto corners = rect.GetWorldCorners();
  glm::vec2 low(1e30f), high(-1e30f);
  for (const glm::vec3& corner : corners) {
    const glm::vec2 p = screen.ReferenceToPixels({corner.x, corner.y});
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void DrawShape(UiBatch& batch, SpriteShape shape, const UiRect& r, const glm::vec4& color,
               float cornerPixels, float ringThickness) {
  ShapeTextures& shapes = Shapes(batch);
  switch (shape) {
    case SpriteShape::Circle:
      batch.DrawQuad(r, {0.f, 0.f, 1.f, 1.f}, color, shapes.circle);
      return;
    case SpriteShape::Ring: {
      const int index = std::clamp(static_cast<int>(std::lround(ringThickness * 20.f)), 1, 20);
      if (shapes.rings[index] == kWhiteTexture) {
        shapes.rings[index] = MakeDisc(batch, 1.f - index / 20.f);
      }
      batch.DrawQuad(r, {0.f, 0.f, 1.f, 1.f}, color, shapes.rings[index]);
      return;
    }
    case SpriteShape::RoundedRect: {
      const float c = std::min({cornerPixels, r.width * 0.5f, r.height * 0.5f});
      if (c <= 0.5f) break;
      // Three bands that do not overlap (translucent panels stay even), then the corners
      // as quarters of the disc.
      batch.DrawRect({r.x + c, r.y, r.width - 2 * c, r.height}, color);
      batch.DrawRect({r.x, r.y + c, c, r.height - 2 * c}, color);
      batch.DrawRect({r.xMax() - c, r.y + c, c, r.height - 2 * c}, color);
      batch.DrawQuad({r.x, r.y, c, c}, {0.f, 0.5f, 0.5f, 0.5f}, color, shapes.circle);
      batch.DrawQuad({r.xMax() - c, r.y, c, c}, {0.5f, 0.5f, 0.5f, 0.5f}, color, shapes.circle);
      batch.DrawQuad({r.x, r.yMax() - c, c, c}, {0.f, 0.f, 0.5f, 0.5f}, color, shapes.circle);
      batch.DrawQuad({r.xMax() - c, r.yMax() - c, c, c}, {0.5f, 0.f, 0.5f, 0.5f}, color,
                     shapes.circle);
      return;
    }
    default:
      break;
  }
  batch.DrawRect(r, color);
}

void DrawImage(UiBatch& batch, const Image& image, float alpha) {
  const RectTransform* rect = image.rectTransform();
  if (rect == nullptr) return;
  UiRect r = PixelBounds(*rect);
  const float fill = image.fillAmount();
  if (image.fillMethod == ImageFillMethod::Horizontal) {
    if (image.fillFromEnd) r.x += r.width * (1.f - fill);
    r.width *= fill;
  } else if (image.fillMethod == ImageFillMethod::Vertical) {
    if (image.fillFromEnd) r.y += r.height * (1.f - fill);
    r.height *= fill;
  } else if (image.fillMethod == ImageFillMethod::Radial360 && fill <= 0.f) {
    return;
  }
  glm::vec4 color = image.color;
  SpriteShape shape = image.shape;
  float corner = image.cornerRadius, ring = image.ringThickness;
  if (const SpriteInfo* info = image.spriteInfo()) {
    color *= info->tint;
    shape = info->shape == SpriteShape::Bitmap ? SpriteShape::Rect : info->shape;
    corner = info->cornerRadius;
    ring = info->ringThickness;
  }
  color.a *= alpha;
  if (color.a <= 0.f) return;
  DrawShape(batch, shape, r, color, corner * ScreenMapping::Current().ScaleFactor(), ring);
}

void DrawText(UiBatch& batch, Text& text, float alpha) {
  const TextLayout& layout = text.layout();
  const Transform* t = text.transform();
  const ScreenMapping& screen = ScreenMapping::Current();
  const float scale = screen.ScaleFactor() * t->lossyScale().x;
  glm::vec4 runColor(0.f);
  s_Run.clear();
  auto flush = [&] {
    if (!s_Run.empty()) batch.DrawGlyphRun(s_Run, runColor);
    s_Run.clear();
  };
  const int limit = text.maxVisibleCharacters < 0 ? static_cast<int>(layout.glyphs().size())
                                                  : text.maxVisibleCharacters;
  int drawn = 0;
  for (const TextGlyph& glyph : layout.glyphs()) {
    if (drawn++ >= limit) break;
    glm::vec4 color = glyph.color * text.color;
    color.a *= alpha;
    const glm::vec3 world = t->TransformPoint({glyph.position.x, glyph.position.y, 0.f});
    const glm::vec2 pen = screen.ReferenceToPixels({world.x, world.y});
    if (glyph.isSprite()) {
      flush();
      const SpriteInfo* info = SpriteRegistry::Find(layout.spriteName(glyph));
      const UiRect r{pen.x, pen.y - glyph.size * 0.2f * scale, glyph.advance * scale,
                     glyph.size * scale};
      const glm::vec4 tint = info != nullptr ? info->tint : glm::vec4(1.f);
      DrawShape(batch, info != nullptr ? info->shape : SpriteShape::Rect, r,
                glm::vec4(glm::vec3(tint), tint.a * color.a),
                info != nullptr ? info->cornerRadius * scale : 0.f,
                info != nullptr ? info->ringThickness : 0.25f);
      continue;
    }
    if (color != runColor) {
      flush();
      runColor = color;
    }
    s_Run.push_back({glyph.codepoint, pen.x, pen.y, glyph.size * scale});
  }
  flush();
}

void DrawNode(UiBatch& batch, const Transform& node, const Canvas& canvas, float alpha) {
  GameObject* object = node.gameObject();
  if (!object->activeInHierarchy()) return;
  if (const Canvas* nested = object->GetComponent<Canvas>();
      nested != nullptr && nested != &canvas && nested->isActiveAndEnabled()) {
    return;  // drawn in its own turn
  }
  if (const CanvasGroup* group = object->GetComponent<CanvasGroup>();
      group != nullptr && group->enabled()) {
    alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
  }
  if (alpha <= 0.f) return;
  if (Graphic* graphic = object->GetComponent<Graphic>();
      graphic != nullptr && graphic->enabled()) {
    if (const auto* image = dynamic_cast<const Image*>(graphic)) {
      DrawImage(batch, *image, alpha);
    } else if (auto* text = dynamic_cast<Text*>(graphic)) {
      DrawText(batch, *text, alpha);
    }
  }
  const RectMask* mask = object->GetComponent<RectMask>();
  const RectTransform* maskRect =
      mask != nullptr && mask->enabled() ? object->GetComponent<RectTransform>() : nullptr;
  if (maskRect != nullptr) batch.PushClip(PixelBounds(*maskRect));
  for (int i = 0; i < node.childCount(); ++i) DrawNode(batch, *node.GetChild(i), canvas, alpha);
  if (maskRect != nullptr) batch.PopClip();
}

}  // namespace

void DrawCanvases(UiBatch& batch) {
  s_Run.reserve(512);
  for (Canvas* canvas : Canvas::ActiveCanvases()) {
    if (canvas->renderMode() != CanvasRenderMode::ScreenSpace) continue;
    DrawNode(batch, *canvas->transform(), *canvas, 1.f);
  }
}

}  // namespace engine
