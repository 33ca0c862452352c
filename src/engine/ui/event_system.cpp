#include "engine/ui/event_system.h"
#include "engine/input/screen_mapping.h"

#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

// Walks the subtree top-most first (reverse drawing order: later siblings and children above
// their parents) and returns the first raycast target under the point.
GameObject* RaycastNode(const Transform& node, const Canvas& canvas, const glm::vec2& point,
                        bool blocks) {
  GameObject* object = node.gameObject();
  if (!object->activeInHierarchy()) return nullptr;
  // A nested canvas is hit in its own turn, by its own sorting order.
  if (const Canvas* nested = object->GetComponent<Canvas>();
      nested != nullptr && nested != &canvas && nested->isActiveAndEnabled()) {
    return nullptr;
  }
  if (const CanvasGroup* group = object->GetComponent<CanvasGroup>();
      group != nullptr && group->enabled()) {
    blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
  }
  if (const RectMask* mask = object->GetComponent<RectMask>();
      mask != nullptr && mask->enabled() && !mask->Contains(point)) {
    return nullptr;
  }
  for (int i = node.childCount() - 1; i >= 0; --i) {
    if (GameObject* hit = RaycastNode(*node.GetChild(i), canvas, point, blocks)) return hit;
  }
  if (!blocks) return nullptr;
  const Graphic* graphic = object->GetComponent<Graphic>();
  if (graphic != nullptr && graphic->enabled() && graphic->raycastTarget &&
      graphic->Raycast(point)) {
    return object;
  }
  return nullptr;
}

}  // namespace

void EventSystem::OnEnable() {
  s_Current = this;
  InputSystem::SetPointerSink(this);
}

void EventSystem::OnDisable() {
  // Release every gesture so widgets holding a press (a stick, a fire button) do not stay
  // pressed for ever.
  for (PointerState& state : m_Pointers) {
    if (state.down) Up(state, true);
  }
  if (s_Current == this) s_Current = nullptr;
  if (InputSystem::pointerSink() == this) InputSystem::SetPointerSink(nullptr);
}

GameObject* EventSystem::Raycast(const glm::vec2& screenPoint) const {
  const auto& canvases = Canvas::ActiveCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    if (canvas->renderMode() != CanvasRenderMode::ScreenSpace) continue;
    canvas->SyncToScreen();
    if (GameObject* hit = RaycastNode(*canvas->transform(), *canvas, screenPoint, true)) return hit;
  }
  // World canvases are part of the 3-D view, under every screen canvas; they are reached along
  // the main camera's line of sight.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    if (canvas->renderMode() != CanvasRenderMode::WorldSpace) continue;
    if (GameObject* hit = RaycastNode(*canvas->transform(), *canvas, screenPoint, true)) return hit;
  }
  return nullptr;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  for (const PointerState& state : m_Pointers) {
    if (state.down && state.data.pointerId == pointerId) return &state.data;
  }
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* data = GetPointer(pointerId);
  return data != nullptr && static_cast<bool>(data->pointerPressRaycast);
}

void EventSystem::OnPointerEvent(const PointerEvent& event) {
  if (!isActiveAndEnabled()) return;
  PointerState* state = nullptr;
  PointerState* free = nullptr;
  for (PointerState& candidate : m_Pointers) {
    if (candidate.down && candidate.data.pointerId == event.id) state = &candidate;
    if (!candidate.down && free == nullptr) free = &candidate;
  }
  if (event.phase == PointerPhase::Down) {
    if (state != nullptr) Up(*state, true);  // a press never released: finish it first
    state = state != nullptr ? state : free;
    if (state == nullptr) return;
    state->data = PointerEventData{};
    state->data.pointerId = event.id;
    state->data.position = event.position;
    state->data.pressPosition = event.position;
    Down(*state);
    return;
  }
  if (state == nullptr) return;  // moves and releases of pointers we never saw pressed
  state->data.delta = event.position - state->data.position;
  state->data.position = event.position;
  if (event.phase == PointerPhase::Move) {
    Move(*state);
  } else {
    Up(*state);
  }
}

void EventSystem::Down(PointerState& state) {
  PointerEventData& data = state.data;
  state.down = true;
  data.eligibleForClick = true;
  GameObject* hit = Raycast(data.position);
  data.pointerCurrentRaycast = Handle<GameObject>::From(hit);
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  GameObject* pressed = FindHandlerInParents<IPointerDownHandler>(hit);
  // The drag target is chosen before the down handlers run: one of them may re-parent or
  // hide what it pressed, and the gesture still belongs to where the finger landed.
  data.pointerDrag = Handle<GameObject>::From(FindHandlerInParents<IDragHandler>(hit));
  if (pressed == nullptr) pressed = FindHandlerInParents<IPointerClickHandler>(hit);
  data.pointerPress = Handle<GameObject>::From(pressed);
  DeliverToHandlers<IPointerDownHandler>(pressed,
                                         [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

float EventSystem::EffectiveDragThreshold() const {
  return ScreenMapping::Current().MillimetresToReference(dragThresholdMillimetres, dragThreshold);
}

void EventSystem::Move(PointerState& state) {
  PointerEventData& data = state.data;
  data.pointerCurrentRaycast = Handle<GameObject>::From(Raycast(data.position));
  if (!data.dragging) {
    GameObject* dragged = data.pointerDrag.Get();
    const glm::vec2 travel = data.position - data.pressPosition;
    const float threshold = EffectiveDragThreshold();
    if (dragged == nullptr || travel.x * travel.x + travel.y * travel.y < threshold * threshold) {
      return;
    }
    data.dragging = true;
    data.eligibleForClick = false;
    DeliverToHandlers<IBeginDragHandler>(dragged,
                                         [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
  }
  DeliverToHandlers<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Up(PointerState& state, bool cancelled) {
  PointerEventData& data = state.data;
  GameObject* hit = Raycast(data.position);
  data.pointerCurrentRaycast = Handle<GameObject>::From(hit);
  GameObject* pressed = data.pointerPress.Get();
  DeliverToHandlers<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  pressed = data.pointerPress.Get();  // an up handler may have destroyed it
  if (!cancelled && data.eligibleForClick && pressed != nullptr &&
      FindHandlerInParents<IPointerClickHandler>(hit) == pressed) {
    DeliverToHandlers<IPointerClickHandler>(
        pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging) {
    if (!cancelled) {
      DeliverToHandlers<IDropHandler>(FindHandlerInParents<IDropHandler>(hit),
                                      [&](IDropHandler& h) { h.OnDrop(data); });
    }
    DeliverToHandlers<IEndDragHandler>(data.pointerDrag.Get(),
                                       [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  state.down = false;
  data.dragging = false;
  data.eligibleForClick = false;
  data.pointerPress.Reset();
  data.pointerDrag.Reset();
}

}  // namespace engine
