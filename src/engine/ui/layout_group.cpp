/*
 * Arranges child rectangles in a line or a grid. A rebuild collects the children into a shared
 * scratch array, measures them as one block, optionally resizes the group to that block, then
 * aligns the block and places each child. The resize has to come before the alignment, which
 * depends on the final size. A dirty flag and the rectangle's revision decide whether a rebuild is
 * needed.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Scratch for the children of the group being arranged; groups do not nest their rebuilds.
std::array<RectTransform*, 512> s_Children;
}  // namespace

void LayoutGroup::Rebuild() {
  RectTransform* self = GetComponent<RectTransform>();
  if (self == nullptr) return;
  if (!m_Dirty && self->revision() == m_Revision) return;
  ForceRebuild();
}

void LayoutGroup::ForceRebuild() {
  RectTransform* self = GetComponent<RectTransform>();
  if (self == nullptr || m_Rebuilding) return;
  // While this is set, SetDirty is ignored, so changes made to the children by the arrangement
  // itself do not ask for another rebuild.
  m_Rebuilding = true;
  Arrange(*self);
  m_Rebuilding = false;
  m_Dirty = false;
  // Read after Arrange, so a resize made by Fit is not taken for an outside change on the next
  // Rebuild.
  m_Revision = self->revision();
}

int LayoutGroup::CollectChildren(RectTransform** out, int max) const {
  const Transform* t = transform();
  int count = 0;
  for (int i = 0; i < t->childCount() && count < max; ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    // Inactive children take no slot, so the others close the gap.
    if (!child->activeSelf()) continue;
    if (RectTransform* rect = child->GetComponent<RectTransform>()) out[count++] = rect;
  }
  return count;
}

void LayoutGroup::PlaceChild(RectTransform& child, const glm::vec2& topLeft,
                             const glm::vec2& size) {
  // With both anchors on one point, the size delta is the child's full size.
  child.SetAnchors({0.f, 1.f}, {0.f, 1.f});
  child.SetSizeDelta(size);
  const glm::vec2 pivot = child.pivot();
  // Moves from the corner to the pivot and flips y: a 100 by 40 child with a centred pivot and
  // topLeft (10, 20) lands at (60, -40).
  child.SetAnchoredPosition({topLeft.x + pivot.x * size.x, -topLeft.y - (1.f - pivot.y) * size.y});
}

glm::vec2 LayoutGroup::AlignBlock(const glm::vec2& inner, const glm::vec2& blockSize) const {
  const int alignment = static_cast<int>(childAlignment);
  // The alignment value is read as row * 3 + column: 5 gives row 1, column 2, so all the
  // horizontal slack and half the vertical goes before the block.
  const int row = alignment / 3, column = alignment % 3;
  // A block larger than the area has no slack; it starts at the padding and overflows right and
  // down.
  const glm::vec2 slack = glm::max(inner - blockSize, glm::vec2(0.f));
  return {padding.left + slack.x * 0.5f * static_cast<float>(column),
          padding.top + slack.y * 0.5f * static_cast<float>(row)};
}

void LayoutGroup::Fit(RectTransform& self, int axis, float size) {
  if (!fitContent) return;
  // Starts from the current size so the other axis keeps its value.
  glm::vec2 wanted = self.rect().size();
  wanted[axis] = size;
  self.SetSizeWithCurrentAnchors(wanted);
}

void LayoutGroup::ArrangeInLine(RectTransform& self, int axis, float spacing, bool controlCross) {
  const int cross = 1 - axis;
  const int count = CollectChildren(s_Children.data(), kMaxChildren);
  const glm::vec2 paddingStart{padding.left, padding.top};
  const glm::vec2 paddingSum{padding.left + padding.right, padding.top + padding.bottom};
  const float innerCross = std::max(0.f, self.rect().size()[cross] - paddingSum[cross]);
  float total = 0.f, thickest = 0.f;
  for (int i = 0; i < count; ++i) {
    const glm::vec2 size = s_Children[i]->rect().size();
    // Spacing goes between children only: three of 40 with spacing 10 total 140.
    total += size[axis] + (i > 0 ? spacing : 0.f);
    thickest = std::max(thickest, controlCross ? innerCross : size[cross]);
  }
  Fit(self, axis, total + paddingSum[axis]);
  // Measured again because Fit may have changed the size along the flow.
  const glm::vec2 inner = glm::max(self.rect().size() - paddingSum, glm::vec2(0.f));
  glm::vec2 block;
  block[axis] = total;
  block[cross] = thickest;
  const glm::vec2 origin = AlignBlock(inner, block);
  // Across the flow, each child is aligned on its own (column for x, row for y).
  const int alignment = static_cast<int>(childAlignment);
  // Becomes 0, 0.5 or 1: the share of free cross space left before each child.
  const float crossAlign = 0.5f * static_cast<float>(cross == 0 ? alignment % 3 : alignment / 3);
  float cursor = origin[axis];
  for (int i = 0; i < count; ++i) {
    glm::vec2 size = s_Children[i]->rect().size();
    if (controlCross) size[cross] = innerCross;
    glm::vec2 topLeft;
    topLeft[axis] = cursor;
    // A child thicker than the inner size makes this difference negative, so a centred one
    // overhangs both sides equally.
    topLeft[cross] = paddingStart[cross] + (innerCross - size[cross]) * crossAlign;
    PlaceChild(*s_Children[i], topLeft, size);
    cursor += size[axis] + spacing;
  }
}

void VerticalLayoutGroup::Arrange(RectTransform& self) {
  ArrangeInLine(self, 1, spacing, controlChildWidth);
}

void HorizontalLayoutGroup::Arrange(RectTransform& self) {
  ArrangeInLine(self, 0, spacing, controlChildHeight);
}

void GridLayoutGroup::Arrange(RectTransform& self) {
  const int count = CollectChildren(s_Children.data(), kMaxChildren);
  const glm::vec2 area = self.rect().size();
  const float innerWidth = std::max(0.f, area.x - padding.left - padding.right);
  int columns = constraintCount;
  if (columns <= 0) {
    const float step = cellSize.x + spacing.x;
    // The last column needs no spacing after it, hence the added one: width 320 with cells of 100
    // and spacing 10 gives 330 / 110 = 3 columns.
    columns = step > 0.f ? static_cast<int>(std::floor((innerWidth + spacing.x) / step)) : 1;
  }
  // Keeps at least one column even when a cell is wider than the area, as the divisions below
  // need.
  columns = std::max(columns, 1);
  // A partly filled single row is aligned by the cells it uses: two children in four columns make
  // a block two cells wide.
  const int usedColumns = std::min(columns, std::max(count, 1));
  // Rounds up: 7 children in 3 columns take 3 rows, and no children take none.
  const int rows = (count + columns - 1) / columns;
  const glm::vec2 block{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                        rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0.f};
  Fit(self, 1, block.y + padding.top + padding.bottom);
  const glm::vec2 inner{innerWidth,
                        std::max(0.f, self.rect().height() - padding.top - padding.bottom)};
  const glm::vec2 origin = AlignBlock(inner, block);
  for (int i = 0; i < count; ++i) {
    const int column = i % columns, row = i / columns;
    PlaceChild(
        *s_Children[i],
        origin + glm::vec2(column * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y)),
        cellSize);
  }
}

}  // namespace engine
