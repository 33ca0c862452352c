/*
 * Finds a place for a floating window where it hides as little of the interface as possible.
 * CollectVisibleWidgets walks the transform tree of each active screen-space canvas and appends
 * pixel rectangles measured from the top-left. Choose tries a grid of candidate corners against
 * such a list, and ChooseSparingControls runs it again on the controls alone when the first spot
 * still touches a widget. Screen size, window size and rectangles must share one pixel space.
 */
#include "engine/platform/dev_overlay_placement.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/input/screen_mapping.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// Rectangles that merely share an edge count as 0, since both extents must be strictly positive.
float OverlapArea(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.min, b.min);
  const glm::vec2 hi = glm::min(a.max, b.max);
  return hi.x > lo.x && hi.y > lo.y ? (hi.x - lo.x) * (hi.y - lo.y) : 0.f;
}

// Alpha and blocks go down by value, so a group's change reaches its descendants but not its
// siblings.
void CollectNode(const Transform& node, const Canvas& canvas, float alpha, bool blocks,
                 float backdropArea, bool touchableOnly, std::vector<Rect>& out) {
  const GameObject* object = node.gameObject();
  if (!object->activeInHierarchy()) return;
  // The canvas being walked is exempt, or the walk would end at its own root.
  if (const Canvas* nested = object->GetComponent<Canvas>();
      nested != nullptr && nested != &canvas && nested->isActiveAndEnabled()) {
    return;  // collected in its own turn
  }
  if (const CanvasGroup* group = object->GetComponent<CanvasGroup>();
      group != nullptr && group->enabled()) {
    // A group at 0.5 inside another at 0.5 gives 0.25, or 0.5 when it ignores its parents.
    alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    blocks = group->blocksRaycasts && (group->ignoreParentGroups || blocks);
  }
  if (alpha <= 0.f) return;
  const Graphic* graphic = object->GetComponent<Graphic>();
  const RectTransform* rect = object->GetComponent<RectTransform>();
  if (graphic != nullptr && graphic->enabled() && graphic->color.a * alpha > 0.f &&
      rect != nullptr && (!touchableOnly || (blocks && graphic->raycastTarget))) {
    const ScreenMapping& screen = ScreenMapping::Current();
    // The bounds start inverted so the first corner sets both; a rotated widget ends up with its
    // enclosing box.
    glm::vec2 lo{std::numeric_limits<float>::max()};
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    for (const glm::vec3& corner : rect->GetWorldCorners()) {
      const glm::vec2 pixels = screen.ReferenceToPixels({corner.x, corner.y});
      // Dear ImGui counts from the top.
      const glm::vec2 flipped{pixels.x, screen.pixelSize.y - pixels.y};
      lo = glm::min(lo, flipped);
      hi = glm::max(hi, flipped);
    }
    const Rect widget{lo, hi};
    // Only the backdrop itself is left out; its children are still visited below.
    if (widget.width() * widget.height() <= backdropArea) out.push_back(widget);
  }
  for (int i = 0; i < node.childCount(); ++i) {
    CollectNode(*node.GetChild(i), canvas, alpha, blocks, backdropArea, touchableOnly, out);
  }
}

}  // namespace

glm::vec2 DevOverlayPlacement::Choose(const glm::vec2& screen, const glm::vec2& size,
                                      std::span<const Rect> occupied) {
  // Candidate corners: the screen's edges and middle, and flush beside every widget; a free
  // spot, if any, is among them.
  const std::size_t widgets = std::min(occupied.size(), kMaxWidgets);
  // Three fixed spots plus two per widget: 131 entries at the cap of 64.
  std::array<float, 3 + 2 * kMaxWidgets> xs{};
  std::array<float, 3 + 2 * kMaxWidgets> ys{};
  // A window larger than the screen falls back to the inset, keeping the upper bound valid for
  // std::clamp: 200 - 280 - 8 = -88 becomes 8.
  const glm::vec2 last = glm::max(glm::vec2(kInset), screen - size - kInset);
  std::size_t count = 0;
  auto add = [&](float x, float y) {
    xs[count] = std::clamp(x, kInset, last.x);
    ys[count] = std::clamp(y, kInset, last.y);
    ++count;
  };
  add(kInset, kInset);
  add((screen.x - size.x) * 0.5f, (screen.y - size.y) * 0.5f);
  add(last.x, last.y);
  for (std::size_t i = 0; i < widgets; ++i) {
    add(occupied[i].max.x + kInset, occupied[i].max.y + kInset);
    add(occupied[i].min.x - size.x - kInset, occupied[i].min.y - size.y - kInset);
  }
  // Each axis is sorted on its own, so one widget's x can pair with another's y. Only the filled
  // entries are sorted; the unused zeros would otherwise come first.
  std::sort(xs.begin(), xs.begin() + count);
  std::sort(ys.begin(), ys.begin() + count);

  // Top rows first, then from the left: the usual place of such a window.
  glm::vec2 best{kInset};
  float bestCovered = std::numeric_limits<float>::max();
  for (std::size_t row = 0; row < count; ++row) {
    for (std::size_t column = 0; column < count; ++column) {
      const glm::vec2 spot{xs[column], ys[row]};
      const Rect window{spot, spot + size};
      float covered = 0.f;
      for (const Rect& widget : occupied) covered += OverlapArea(window, widget);
      if (covered <= 0.f) return spot;
      // Strictly less, so a tie keeps the earlier spot, higher or further left.
      if (covered < bestCovered) {
        bestCovered = covered;
        best = spot;
      }
    }
  }
  return best;
}

glm::vec2 DevOverlayPlacement::ChooseSparingControls(const glm::vec2& screen, const glm::vec2& size,
                                                     std::span<const Rect> widgets,
                                                     std::span<const Rect> controls) {
  const glm::vec2 spot = Choose(screen, size, widgets);
  const Rect window{spot, spot + size};
  for (const Rect& widget : widgets) {
    if (OverlapArea(window, widget) > 0.f) return Choose(screen, size, controls);
  }
  return spot;
}

void DevOverlayPlacement::CollectVisibleWidgets(std::vector<Rect>& out, bool touchableOnly) {
  const glm::vec2 pixels = ScreenMapping::Current().pixelSize;
  // At 1280 x 720 this is 230400 square pixels.
  const float backdropArea = pixels.x * pixels.y * kBackdropShare;
  for (const Canvas* canvas : Canvas::ActiveCanvases()) {
    if (canvas->renderMode() != CanvasRenderMode::ScreenSpace) continue;
    CollectNode(*canvas->transform(), *canvas, 1.f, true, backdropArea, touchableOnly, out);
  }
}

}  // namespace engine
