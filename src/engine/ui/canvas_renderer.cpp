#include "engine/ui/canvas_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/input/screen_mapping.h"
#include "engine/render/ui_batch.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

constexpr int kShapeTextureSize = 128;  // pixels per side of the procedural masks

struct ShapeTextures {
  UiBatch* batch = nullptr;
  TextureId circle = kWhiteTexture;
  std::array<TextureId, 21> rings{};  // by thickness in 0.05 steps
  TextureId atlas = kWhiteTexture;
  std::uint32_t atlasRevision = 0;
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

// Where a canvas's coordinates land in the batch: window pixels for a screen canvas, the
// canvas's own plane (its local units) for a world canvas, which the renderer places in 3-D.
struct Mapping {
  bool world = false;
  glm::mat4 worldToCanvas{1.f};

  glm::vec2 Map(const glm::vec3& point) const {
    if (!world) return ScreenMapping::Current().ReferenceToPixels({point.x, point.y});
    const glm::vec4 local = worldToCanvas * glm::vec4(point, 1.f);
    return {local.x, local.y};
  }
};

// A widget's rectangle as it lands in the batch: its bottom-left corner and its two edges, so
// rotated and scaled widgets draw along their own axes.
struct Frame {
  glm::vec2 origin{0.f}, right{0.f}, up{0.f};

  bool aligned() const {
    return std::abs(right.y) < 1e-3f && std::abs(up.x) < 1e-3f && right.x > 0.f && up.y > 0.f;
  }
  glm::vec2 At(float u, float v) const { return origin + right * u + up * v; }
  // The part between fractions (u0, v0) and (u1, v1) of this frame.
  Frame Part(float u0, float v0, float u1, float v1) const {
    return {At(u0, v0), right * (u1 - u0), up * (v1 - v0)};
  }
  UiRect Bounds() const {
    const glm::vec2 corners[3] = {At(0.f, 1.f), At(1.f, 1.f), At(1.f, 0.f)};
    glm::vec2 low = origin, high = origin;
    for (const glm::vec2& c : corners) {
      low = glm::min(low, c);
      high = glm::max(high, c);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
  }
};

Frame FrameOf(const RectTransform& rect, const Mapping& mapping) {
  const auto corners = rect.GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
  const glm::vec2 origin = mapping.Map(corners[0]);
  return {origin, mapping.Map(corners[3]) - origin, mapping.Map(corners[1]) - origin};
}

// The whole texture, or an atlas cell: (0, 0) at its top-left.
constexpr UiRect kFullTexture{0.f, 0.f, 1.f, 1.f};

// The texture point of frame fraction (u, v) when `uv` covers the frame.
glm::vec2 TexturePoint(const UiRect& uv, float u, float v) {
  return {uv.x + uv.width * u, uv.y + uv.height * (1.f - v)};
}

void DrawPiece(UiBatch& batch, const Frame& frame, const UiRect& uv, const glm::vec4& color,
               TextureId texture) {
  if (frame.aligned()) {
    batch.DrawQuad({frame.origin.x, frame.origin.y, frame.right.x, frame.up.y}, uv, color, texture);
    return;
  }
  const glm::vec2 points[4] = {frame.At(0.f, 0.f), frame.At(1.f, 0.f), frame.At(1.f, 1.f),
                               frame.At(0.f, 1.f)};
  const glm::vec2 uvs[4] = {TexturePoint(uv, 0.f, 0.f), TexturePoint(uv, 1.f, 0.f),
                            TexturePoint(uv, 1.f, 1.f), TexturePoint(uv, 0.f, 1.f)};
  batch.DrawPolygon(points, uvs, color, texture);
}

// The filled sector of a radial fill: from the top, `fill` of a turn, as triangles from the
// centre out to the rectangle's edge (through each corner it passes).
void DrawSector(UiBatch& batch, const Frame& frame, float fill, bool clockwise, const UiRect& uv,
                const glm::vec4& color, TextureId texture) {
  constexpr float kTurn = 6.28318530718f;
  const float end = fill * kTurn;
  auto edgePoint = [&](float angle) {
    glm::vec2 direction{std::sin(angle), std::cos(angle)};
    if (!clockwise) direction.x = -direction.x;
    const float reach = 0.5f / std::max(std::abs(direction.x), std::abs(direction.y));
    return glm::vec2(0.5f) + direction * reach;
  };
  auto corner = [&](glm::vec2 f) {
    return std::pair{frame.At(f.x, f.y), TexturePoint(uv, f.x, f.y)};
  };
  const auto centre = corner(glm::vec2(0.5f));
  float from = 0.f;
  while (from < end) {
    // Up to the next rectangle corner (at 45 degrees, then every quarter turn) or the end.
    const float next =
        std::min(end, (std::floor((from + kTurn / 8.f) / (kTurn / 4.f)) + 0.5f) * (kTurn / 4.f));
    if (!(next > from)) break;
    const auto a = corner(edgePoint(from)), b = corner(edgePoint(next));
    const glm::vec2 points[3] = {centre.first, a.first, b.first};
    const glm::vec2 uvs[3] = {centre.second, a.second, b.second};
    batch.DrawPolygon(points, uvs, color, texture);
    from = next;
  }
}

struct Look {
  SpriteShape shape = SpriteShape::Rect;
  float cornerPixels = 0.f;  // RoundedRect, batch units
  float ringThickness = 0.25f;
  const UiRect* picture = nullptr;  // Picture: its atlas cell
};

TextureId AtlasTexture(UiBatch& batch) {
  ShapeTextures& shapes = Shapes(batch);
  const SpriteAtlas& atlas = SpriteAtlas::Current();
  if (shapes.atlas == kWhiteTexture) {
    shapes.atlas = batch.CreateTexture(SpriteAtlas::kSize, SpriteAtlas::kSize, atlas.pixels());
    shapes.atlasRevision = atlas.revision();
  } else if (shapes.atlasRevision != atlas.revision()) {
    batch.UpdateTexture(shapes.atlas, atlas.pixels());
    shapes.atlasRevision = atlas.revision();
  }
  return shapes.atlas;
}

// The texture and texture rectangle a shape fills its frame with; RoundedRect is pieced
// together by DrawShape instead.
std::pair<TextureId, UiRect> Fill(UiBatch& batch, const Look& look) {
  ShapeTextures& shapes = Shapes(batch);
  switch (look.shape) {
    case SpriteShape::Circle:
      return {shapes.circle, kFullTexture};
    case SpriteShape::Ring: {
      const int index = std::clamp(static_cast<int>(std::lround(look.ringThickness * 20.f)), 1, 20);
      if (shapes.rings[index] == kWhiteTexture) {
        shapes.rings[index] = MakeDisc(batch, 1.f - index / 20.f);
      }
      return {shapes.rings[index], kFullTexture};
    }
    case SpriteShape::Picture:
      if (look.picture != nullptr) return {AtlasTexture(batch), *look.picture};
      break;
    default:
      break;
  }
  return {kWhiteTexture, kFullTexture};
}

void DrawShape(UiBatch& batch, const Look& look, const Frame& frame, const glm::vec4& color) {
  if (look.shape == SpriteShape::RoundedRect) {
    const float width = glm::length(frame.right), height = glm::length(frame.up);
    const float c = std::min({look.cornerPixels, width * 0.5f, height * 0.5f});
    if (c > 0.5f) {
      const TextureId circle = Shapes(batch).circle;
      const float cu = c / width, cv = c / height;
      // Three bands that do not overlap (translucent panels stay even), then the corners as
      // quarters of the disc.
      DrawPiece(batch, frame.Part(cu, 0.f, 1.f - cu, 1.f), kFullTexture, color, kWhiteTexture);
      DrawPiece(batch, frame.Part(0.f, cv, cu, 1.f - cv), kFullTexture, color, kWhiteTexture);
      DrawPiece(batch, frame.Part(1.f - cu, cv, 1.f, 1.f - cv), kFullTexture, color, kWhiteTexture);
      DrawPiece(batch, frame.Part(0.f, 0.f, cu, cv), {0.f, 0.5f, 0.5f, 0.5f}, color, circle);
      DrawPiece(batch, frame.Part(1.f - cu, 0.f, 1.f, cv), {0.5f, 0.5f, 0.5f, 0.5f}, color, circle);
      DrawPiece(batch, frame.Part(0.f, 1.f - cv, cu, 1.f), {0.f, 0.f, 0.5f, 0.5f}, color, circle);
      DrawPiece(batch, frame.Part(1.f - cu, 1.f - cv, 1.f, 1.f), {0.5f, 0.f, 0.5f, 0.5f}, color,
                circle);
      return;
    }
  }
  const auto [texture, uv] = Fill(batch, look);
  DrawPiece(batch, frame, uv, color, texture);
}

Look LookOf(const SpriteInfo* info, SpriteShape shape, float cornerUnits, float ring,
            float unitScale) {
  Look look{shape, cornerUnits * unitScale, ring, nullptr};
  if (info == nullptr) return look;
  look.shape = info->shape;
  look.cornerPixels = info->cornerRadius * unitScale;
  look.ringThickness = info->ringThickness;
  if (look.shape == SpriteShape::Picture || look.shape == SpriteShape::Bitmap) {
    look.picture = SpriteAtlas::Current().Find(info->name);
    // Without its picture the sprite still keeps its place visible.
    look.shape = look.picture != nullptr ? SpriteShape::Picture : SpriteShape::Rect;
  }
  return look;
}

void DrawImage(UiBatch& batch, const Image& image, float alpha, const Mapping& mapping) {
  const RectTransform* rect = image.rectTransform();
  if (rect == nullptr) return;
  const SpriteInfo* info = image.spriteInfo();
  glm::vec4 color = image.color;
  if (info != nullptr) color *= info->tint;
  color.a *= alpha;
  if (color.a <= 0.f) return;
  Frame frame = FrameOf(*rect, mapping);
  const float unitScale = glm::length(frame.right) / std::max(rect->rect().width(), 1e-6f);
  const Look look = LookOf(info, image.shape, image.cornerRadius, image.ringThickness, unitScale);
  const float fill = image.fillAmount();
  switch (image.fillMethod) {
    case ImageFillMethod::Horizontal:
    case ImageFillMethod::Vertical: {
      const bool across = image.fillMethod == ImageFillMethod::Horizontal;
      const float low = image.fillFromEnd ? 1.f - fill : 0.f, high = low + fill;
      if (fill <= 0.f) return;
      if (look.shape == SpriteShape::Picture) {
        // A picture is cut, not squeezed: the hidden part of it is simply not drawn.
        UiRect uv = *look.picture;
        const Frame part =
            across ? frame.Part(low, 0.f, high, 1.f) : frame.Part(0.f, low, 1.f, high);
        if (across) {
          uv = {uv.x + uv.width * low, uv.y, uv.width * fill, uv.height};
        } else {
          uv = {uv.x, uv.y + uv.height * (1.f - high), uv.width, uv.height * fill};
        }
        DrawPiece(batch, part, uv, color, AtlasTexture(batch));
        return;
      }
      frame = across ? frame.Part(low, 0.f, high, 1.f) : frame.Part(0.f, low, 1.f, high);
      break;
    }
    case ImageFillMethod::Radial360: {
      if (fill <= 0.f) return;
      if (fill < 1.f) {
        const auto [texture, uv] = Fill(batch, look);
        DrawSector(batch, frame, fill, image.fillClockwise, uv, color, texture);
        return;
      }
      break;
    }
    case ImageFillMethod::None:
      break;
  }
  DrawShape(batch, look, frame, color);
}

void DrawText(UiBatch& batch, Text& text, float alpha, const Mapping& mapping) {
  const TextLayout& layout = text.layout();
  const Transform* t = text.transform();
  // The text's own x axis as it lands in the batch: its direction turns the glyphs, its length
  // scales them.
  const glm::vec2 origin = mapping.Map(t->TransformPoint(glm::vec3(0.f)));
  const glm::vec2 axis = mapping.Map(t->TransformPoint({1.f, 0.f, 0.f})) - origin;
  const float scale = glm::length(axis);
  if (!(scale > 0.f)) return;
  const glm::vec2 baseline = axis / scale;
  const glm::vec2 up{-baseline.y, baseline.x};
  glm::vec4 runColor(0.f);
  s_Run.clear();
  auto flush = [&] {
    if (!s_Run.empty()) batch.DrawGlyphRun(s_Run, runColor, baseline);
    s_Run.clear();
  };
  const int limit = text.maxVisibleCharacters < 0 ? static_cast<int>(layout.glyphs().size())
                                                  : text.maxVisibleCharacters;
  int drawn = 0;
  for (const TextGlyph& glyph : layout.glyphs()) {
    if (drawn++ >= limit) break;
    glm::vec4 color = glyph.color * text.color;
    color.a *= alpha;
    const glm::vec2 pen = mapping.Map(t->TransformPoint({glyph.position.x, glyph.position.y, 0.f}));
    if (glyph.isSprite()) {
      flush();
      const SpriteInfo* info = SpriteRegistry::Find(layout.spriteName(glyph));
      // Sprites sit a fifth of the size below the baseline, like the descent of the glyphs.
      const Frame frame{pen - up * (glyph.size * 0.2f * scale), baseline * (glyph.advance * scale),
                        up * (glyph.size * scale)};
      const Look look = LookOf(info, SpriteShape::Rect, 0.f, 0.25f, scale);
      // A sign keeps its own colours inside a coloured run; only the fade reaches it.
      const glm::vec4 tint = info != nullptr ? info->tint : glm::vec4(1.f);
      DrawShape(batch, look, frame, glm::vec4(glm::vec3(tint), tint.a * color.a));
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

void DrawNode(UiBatch& batch, const Transform& node, const Canvas& canvas, float alpha,
              const Mapping& mapping) {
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
      DrawImage(batch, *image, alpha, mapping);
    } else if (auto* text = dynamic_cast<Text*>(graphic)) {
      DrawText(batch, *text, alpha, mapping);
    }
  }
  const RectMask* mask = object->GetComponent<RectMask>();
  const RectTransform* maskRect =
      mask != nullptr && mask->enabled() ? object->GetComponent<RectTransform>() : nullptr;
  if (maskRect != nullptr) batch.PushClip(FrameOf(*maskRect, mapping).Bounds());
  for (int i = 0; i < node.childCount(); ++i) {
    DrawNode(batch, *node.GetChild(i), canvas, alpha, mapping);
  }
  if (maskRect != nullptr) batch.PopClip();
}

}  // namespace

void DrawCanvases(UiBatch& batch) {
  s_Run.reserve(512);
  for (Canvas* canvas : Canvas::ActiveCanvases()) {
    if (canvas->renderMode() == CanvasRenderMode::ScreenSpace) {
      DrawNode(batch, *canvas->transform(), *canvas, 1.f, Mapping{});
      continue;
    }
    const glm::mat4& toWorld = canvas->transform()->localToWorldMatrix();
    batch.BeginWorldLayer(toWorld);
    DrawNode(batch, *canvas->transform(), *canvas, 1.f, Mapping{true, glm::inverse(toWorld)});
    batch.EndWorldLayer();
  }
}

}  // namespace engine
