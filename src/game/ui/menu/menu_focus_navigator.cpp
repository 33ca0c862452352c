#include "game/ui/menu/menu_focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/ui/menu/tab_button_main_menu.h"
#include "game/ui/menu/tab_toggle_group_main_menu.h"

namespace game {
namespace {

// A widget's centre on the interface screen.
glm::vec2 Centre(const engine::GameObject& object) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (rect == nullptr) return glm::vec2(0.f);
  const auto corners = rect->GetWorldCorners();
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

// Where a widget lies along `axis` (a unit axis of the screen): its lowest and highest reach.
glm::vec2 Extent(const engine::GameObject& object, glm::vec2 axis) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (rect == nullptr) return glm::vec2(0.f);
  const auto corners = rect->GetWorldCorners();
  const float a = glm::dot(glm::vec2(corners[0]), axis);
  const float b = glm::dot(glm::vec2(corners[2]), axis);
  return {std::min(a, b), std::max(a, b)};
}

bool Focusable(const engine::GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  if (!engine::CanvasGroup::Effective(object).blocksRaycasts) return false;
  if (const auto* control = object.GetComponent<engine::Selectable>()) {
    return control->IsInteractable();
  }
  return object.GetComponent<TabButton_MainMenu>() != nullptr ||
         object.GetComponent<TabToggleButton_MainMenu>() != nullptr;
}

void CollectUnder(engine::Transform& node, std::vector<engine::GameObject*>& out) {
  engine::GameObject* object = node.gameObject();
  if (object == nullptr || !object->activeInHierarchy()) return;
  if (Focusable(*object)) out.push_back(object);
  for (int i = 0; i < node.childCount(); ++i) {
    if (engine::Transform* child = node.GetChild(i)) CollectUnder(*child, out);
  }
}

glm::vec2 Direction(MenuFocusNavigator::Move move) {
  switch (move) {
    case MenuFocusNavigator::Move::Up:
      return {0.f, 1.f};
    case MenuFocusNavigator::Move::Down:
      return {0.f, -1.f};
    case MenuFocusNavigator::Move::Left:
      return {-1.f, 0.f};
    case MenuFocusNavigator::Move::Right:
      return {1.f, 0.f};
    case MenuFocusNavigator::Move::None:
      break;
  }
  return glm::vec2(0.f);
}

bool AnyKeyDown(std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (engine::Input::GetKeyDown(key)) return true;
  }
  return false;
}

bool PadDown(const char* button) {
  const engine::InputSystem* input = engine::InputSystem::Current();
  return input != nullptr && input->GetGamepadButtonDown(button);
}

// Scrolls the list holding `object` so all of it shows: a key can reach a row clipped out of the
// list's view, and the player must see what is focused.
void ScrollIntoView(engine::GameObject& object) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  engine::Transform* parent = object.transform()->parent();
  engine::ScrollRect* scroll = nullptr;
  for (; parent != nullptr && scroll == nullptr; parent = parent->parent()) {
    scroll = parent->gameObject()->GetComponent<engine::ScrollRect>();
  }
  engine::RectTransform* content = scroll != nullptr ? scroll->content.Get() : nullptr;
  const engine::RectTransform* view = scroll == nullptr ? nullptr
                                      : scroll->viewport.Get() != nullptr
                                          ? scroll->viewport.Get()
                                          : scroll->GetComponent<engine::RectTransform>();
  if (rect == nullptr || content == nullptr || view == nullptr) return;
  const auto item = rect->GetWorldCorners();
  const auto frame = view->GetWorldCorners();
  float shift = 0.f;  // upward, in canvas units
  if (item[1].y > frame[1].y) {
    shift = frame[1].y - item[1].y;
  } else if (item[0].y < frame[0].y) {
    shift = frame[0].y - item[0].y;
  }
  if (shift == 0.f) return;
  content->SetAnchoredPosition(content->anchoredPosition() + glm::vec2(0.f, shift));
  scroll->Clamp();
}

// Down from the bottom of a column goes on at the top of the nearest column to its right, so
// columns of sliders side by side (which Left and Right move rather than leave) are walked in
// reading order. The columns are looked for in the smallest group around the focused widget
// that has any, so the walk keeps to its page rather than climbing to tabs above it.
engine::GameObject* TopOfNextColumn(const std::vector<engine::GameObject*>& candidates,
                                    const engine::GameObject& current) {
  const glm::vec2 from = Centre(current);
  for (const engine::Transform* group = current.transform()->parent(); group != nullptr;
       group = group->parent()) {
    engine::GameObject* next = nullptr;
    glm::vec2 best{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (engine::GameObject* candidate : candidates) {
      const glm::vec2 c = Centre(*candidate);
      const float dx = c.x - from.x;
      if (dx <= 1.f || !candidate->transform()->IsChildOf(*group)) continue;
      if (dx < best.x - 1.f || (std::abs(dx - best.x) <= 1.f && c.y > best.y)) {
        best = {dx, c.y};
        next = candidate;
      }
    }
    if (next != nullptr) return next;
  }
  return nullptr;
}

}  // namespace

void MenuFocusNavigator::AddDialog(engine::GameObject* root, std::function<void()> back) {
  m_Dialogs.push_back({engine::Handle<engine::GameObject>::From(root), std::move(back)});
}

const MenuFocusNavigator::Dialog* MenuFocusNavigator::OpenDialog() const {
  for (const Dialog& dialog : m_Dialogs) {
    const engine::GameObject* root = dialog.root.Get();
    if (root != nullptr && root->activeInHierarchy() &&
        engine::CanvasGroup::Effective(*root).blocksRaycasts) {
      return &dialog;
    }
  }
  return nullptr;
}

void MenuFocusNavigator::Collect(std::vector<engine::GameObject*>& out) const {
  out.clear();
  const Dialog* dialog = OpenDialog();
  engine::GameObject* root = dialog != nullptr ? dialog->root.Get() : searchRoot.Get();
  if (root != nullptr) CollectUnder(*root->transform(), out);
}

MenuFocusNavigator::Move MenuFocusNavigator::ReadMove() {
  if (AnyKeyDown({"Up"}) || PadDown("dpup")) return Move::Up;
  if (AnyKeyDown({"Down"}) || PadDown("dpdown")) return Move::Down;
  if (AnyKeyDown({"Left"}) || PadDown("dpleft")) return Move::Left;
  if (AnyKeyDown({"Right"}) || PadDown("dpright")) return Move::Right;
  // The stick repeats while held, slowly enough to stop on the widget wanted.
  const glm::vec2 stick{engine::Input::GetGamepadAxis("leftx"),
                        -engine::Input::GetGamepadAxis("lefty")};
  m_StickCooldown -= engine::Time::unscaledDeltaTime();
  if (std::abs(stick.x) < kStickThreshold && std::abs(stick.y) < kStickThreshold) {
    m_StickCooldown = 0.f;
    return Move::None;
  }
  if (m_StickCooldown > 0.f) return Move::None;
  m_StickCooldown = kStickRepeatSeconds;
  if (std::abs(stick.x) > std::abs(stick.y)) return stick.x > 0.f ? Move::Right : Move::Left;
  return stick.y > 0.f ? Move::Up : Move::Down;
}

void MenuFocusNavigator::Update() {
  const Move move = ReadMove();
  if (move != Move::None) Navigate(move);
  if (AnyKeyDown({"Return", "Keypad Enter"}) || PadDown("a")) Submit();
  if (AnyKeyDown({"Escape"}) || PadDown("b")) Back();
  PlaceFrame();
}

void MenuFocusNavigator::Focus(engine::GameObject* object) {
  m_Focused = engine::Handle<engine::GameObject>::From(object);
  m_FrameShown = object != nullptr;
  if (object != nullptr) ScrollIntoView(*object);
}

void MenuFocusNavigator::Navigate(Move move) {
  std::vector<engine::GameObject*> candidates;
  Collect(candidates);
  engine::GameObject* current = m_Focused.Get();
  const bool currentValid = current != nullptr && std::find(candidates.begin(), candidates.end(),
                                                            current) != candidates.end();
  if (!currentValid) {
    // The first key shows the frame on the top-left widget rather than moving it.
    engine::GameObject* first = nullptr;
    glm::vec2 best{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (engine::GameObject* candidate : candidates) {
      const glm::vec2 c = Centre(*candidate);
      if (c.y > best.y + 1.f || (std::abs(c.y - best.y) <= 1.f && c.x < best.x)) {
        best = c;
        first = candidate;
      }
    }
    Focus(first);
    return;
  }
  engine::Slider* slider = current->GetComponent<engine::Slider>();
  if (slider != nullptr && (move == Move::Left || move == Move::Right)) {
    float step = (slider->maxValue() - slider->minValue()) * kSliderStep;
    // A count slider over a short range would round every step away and never move.
    if (slider->wholeNumbers()) step = std::max(std::round(step), 1.f);
    const float before = slider->value();
    slider->SetValue(before + (move == Move::Right ? step : -step));
    if (slider->value() != before) slider->onValueChanged.Invoke(slider->value());
    m_FrameShown = true;
    return;
  }
  const glm::vec2 from = Centre(*current);
  const glm::vec2 direction = Direction(move);
  engine::GameObject* next = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  bool bestInLine = false;
  const glm::vec2 side{-direction.y, direction.x};
  const glm::vec2 band = Extent(*current, side);
  for (engine::GameObject* candidate : candidates) {
    if (candidate == current) continue;
    const glm::vec2 delta = Centre(*candidate) - from;
    const float along = glm::dot(delta, direction);
    if (along <= 1.f) continue;
    const float across = std::abs(glm::dot(delta, side));
    // A widget level with the focused one (their sides overlap across the move) beats any
    // that is not, however near: Right from a list goes across the page rather than up to
    // the tabs above it.
    const glm::vec2 reach = Extent(*candidate, side);
    const bool inLine = reach.x < band.y && band.x < reach.y;
    // Sideways distance counts double, so the focus keeps to its row or column; between
    // widgets level with the focused one it counts little, so a narrow switch in the next row
    // beats a wide widget further on that happens to be centred better.
    const float score = along + (inLine ? 0.5f : 2.f) * across;
    if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
      bestScore = score;
      bestInLine = inLine;
      next = candidate;
    }
  }
  if (next == nullptr && move == Move::Down) next = TopOfNextColumn(candidates, *current);
  if (next != nullptr) {
    Focus(next);
  } else {
    m_FrameShown = true;
  }
}

void MenuFocusNavigator::Submit() {
  engine::GameObject* object = m_Focused.Get();
  std::vector<engine::GameObject*> candidates;
  Collect(candidates);
  if (object == nullptr ||
      std::find(candidates.begin(), candidates.end(), object) == candidates.end()) {
    Navigate(Move::None);
    return;
  }
  // A slider moves with Left and Right; a press would jump it to the middle.
  if (object->GetComponent<engine::Slider>() != nullptr) return;
  engine::PointerEventData data;
  data.pointerId = -1;
  data.position = data.pressPosition = Centre(*object);
  data.pointerPress = data.pointerCurrentRaycast = data.pointerPressRaycast = m_Focused;
  data.eligibleForClick = true;
  engine::DeliverToHandlers<engine::IPointerDownHandler>(
      object, [&](engine::IPointerDownHandler& h) { h.OnPointerDown(data); });
  engine::DeliverToHandlers<engine::IPointerUpHandler>(
      object, [&](engine::IPointerUpHandler& h) { h.OnPointerUp(data); });
  engine::DeliverToHandlers<engine::IPointerClickHandler>(
      object, [&](engine::IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void MenuFocusNavigator::Back() {
  if (const Dialog* dialog = OpenDialog()) {
    if (dialog->back) dialog->back();
    return;
  }
  if (backAction) backAction();
}

void MenuFocusNavigator::PlaceFrame() {
  engine::RectTransform* frame = focusFrame.Get();
  if (frame == nullptr) return;
  engine::GameObject* object = m_Focused.Get();
  const bool show = m_FrameShown && object != nullptr && Focusable(*object);
  if (frame->gameObject()->activeSelf() != show) frame->gameObject()->SetActive(show);
  if (!show) return;
  const auto* rect = object->GetComponent<engine::RectTransform>();
  const engine::RectTransform* parent = frame->parentRect();
  if (rect == nullptr || parent == nullptr) return;
  const auto corners = rect->GetWorldCorners();
  glm::vec2 low, high;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
          *parent, {corners[0].x, corners[0].y}, low) ||
      !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
          *parent, {corners[2].x, corners[2].y}, high)) {
    return;
  }
  // The frame's parent is centred on the screen (anchor and pivot in the middle).
  frame->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  frame->SetAnchoredPosition((low + high) * 0.5f);
  frame->SetSizeDelta(high - low + glm::vec2(2.f * kFramePadding));
}

}  // namespace game
