/*
 * Turns a tick's platform events into state that game code reads and into pointer events for the
 * interface. The input-phase hook calls ProcessFrame, which resets the per-tick values, polls one
 * source, applies its events in order and then sends the pointer moves still pending. Buttons
 * store the tick of their last press and release, so an edge read is a comparison with m_Frame and
 * needs no reset. Mouse, touch and scripted pointers meet in Pointer, which keeps the slots and
 * sends through Dispatch. The static Input functions forward to the current system.
 */
#include "engine/input/input_system.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"

namespace engine {

namespace {

// The casts matter: std::tolower is undefined for a negative char, which a byte of a non-ASCII
// name can be.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// SDL reports pixels from the top-left; the interface counts from the bottom-left.
glm::vec2 FlipPixels(const glm::vec2& topLeft) {
  // In a window 1080 pixels high, y = 100 from the top becomes 980 from the bottom.
  return {topLeft.x, ScreenMapping::Current().pixelSize.y - topLeft.y};
}

// Tests the same fields whatever the kind, so a key event with a NaN position is dropped too.
bool Finite(const InputEvent& event) {
  return std::isfinite(event.position.x) && std::isfinite(event.position.y) &&
         std::isfinite(event.delta.x) && std::isfinite(event.delta.y) && std::isfinite(event.value);
}

}  // namespace

InputSystem::InputSystem(Engine& engine) : m_Engine(&engine) {
  m_Events.reserve(kMaxEventsPerTick);
  m_PointerEvents.reserve(kMaxEventsPerTick);
  m_Keys.reserve(kMaxKeys);
  m_HookId = engine.AddPhaseHook(EnginePhase::Input, [this] { ProcessFrame(Time::frameCount()); });
  s_Current = this;
}

InputSystem::~InputSystem() {
  // The hook calls into this object, so it must not outlive it; m_Engine is touched only while it
  // is still the current engine.
  if (Engine::Current() == m_Engine) m_Engine->RemovePhaseHook(m_HookId);
  // A system created later may have taken over s_Current, and its registration must stay.
  if (s_Current == this) s_Current = nullptr;
  if (m_Replay) ScreenMapping::SetLockToReference(false);
}

ReplayLoadResult InputSystem::LoadReplay(const std::filesystem::path& path) {
  ReplayScript script;
  ReplayLoadResult result = script.Load(path);
  if (result.ok) SetReplay(std::move(script));
  return result;
}

void InputSystem::SetReplay(ReplayScript script) {
  m_Replay = std::make_unique<ReplayInputSource>(std::move(script));
  // Set before the pixel position below is worked out, since that goes through the current
  // mapping.
  ScreenMapping::SetLockToReference(true);
  // A script's mouse lines carry no cursor position; its cursor starts in the middle of the
  // screen, where a first-person view has nothing but the world under it.
  m_MousePosition = ScreenMapping::kReferenceResolution * 0.5f;
  m_MouseScreenPosition = ScreenMapping::Current().ReferenceToPixels(m_MousePosition);
}

bool InputSystem::QueueEvent(const InputEvent& event) {
  // Returns true although the event is discarded, so false keeps meaning a full queue.
  if (m_Replay) return true;  // the script alone drives a replayed run
  return m_Live.Queue(event);
}

void InputSystem::ProcessFrame(std::int64_t frame) {
  // Must come first: SetButton stamps edges with m_Frame and Dispatch copies it into pointer
  // events.
  m_Frame = frame;
  m_MouseDelta = glm::vec2(0.f);
  m_MouseScroll = glm::vec2(0.f);
  m_PointerEvents.clear();
  m_Events.clear();
  // A replay outranks a custom source, which outranks the live queue.
  IInputSource* source = m_Replay ? m_Replay.get() : m_Custom ? m_Custom.get() : &m_Live;
  source->Poll(frame, m_Events);
  // Cleared after the poll, not before, so a custom source can still take device events through
  // PollLive while it is polled.
  if (source != &m_Live) m_Live.Clear();  // devices do not act behind a script's back
  // Index loop: a handler may queue more events, which belong to the next tick.
  for (std::size_t i = 0; i < m_Events.size(); ++i) Apply(m_Events[i]);
  // Moves with no later press or release of their pointer go out here, in slot order.
  for (PointerSlot& slot : m_Pointers) FlushMove(slot);
}

// A press and release within one tick set both stamps: `held` ends false, yet the down and up
// edges both read true for that tick.
void InputSystem::SetButton(ButtonState& state, bool down) {
  if (state.held == down) return;  // key repeat or a lost release: no second edge
  state.held = down;
  (down ? state.downFrame : state.upFrame) = m_Frame;
}

void InputSystem::Apply(const InputEvent& event) {
  // One such value would spread through every sum it meets, as far as the player's position.
  if (!Finite(event)) {
    if (!m_WarnedNonFinite) Log::Error("input: an event with a non-finite value; ignored");
    m_WarnedNonFinite = true;
    return;
  }
  const ScreenMapping& screen = ScreenMapping::Current();
  switch (event.kind) {
    case InputEvent::Kind::Key: {
      if (event.Name().empty()) return;
      // FindKey is const so the getters can share it; the cast is legal because m_Keys is not
      // const here.
      auto* key = const_cast<KeyState*>(FindKey(event.Name()));
      if (key == nullptr) {
        if (static_cast<int>(m_Keys.size()) >= kMaxKeys) {
          if (!m_WarnedKeys) Log::Warningf("input: more than %d key names; ignored", kMaxKeys);
          m_WarnedKeys = true;
          return;
        }
        // Entries are not removed, so the limit counts distinct names over the system's life. It
        // equals the capacity reserved in the constructor, so adding a key does not reallocate.
        key = &m_Keys.emplace_back();
        std::memcpy(key->name, event.name, sizeof(key->name));
      }
      SetButton(key->state, event.down);
      return;
    }
    case InputEvent::Kind::MouseButton: {
      if (event.button < 0 || event.button >= static_cast<int>(m_MouseButtons.size())) return;
      if (!event.atCursor) {
        m_MouseScreenPosition = FlipPixels(event.position);
        m_MousePosition = screen.PixelsToReference(m_MouseScreenPosition);
      }
      SetButton(m_MouseButtons[event.button], event.down);
      // Outside mouse-look the left button doubles as the mouse pointer; the right and middle ones
      // change button state only.
      if (event.button == 0 && !m_MouseLook) {
        Pointer(kMousePointerId, event.down ? PointerPhase::Down : PointerPhase::Up,
                m_MousePosition);
      }
      return;
    }
    case InputEvent::Kind::MouseMotion:
      // Summed with Y turned upward: motions of (3, 2) and (1, 4) leave (4, -6). It precedes the
      // mouse-look return because that mode reads nothing else.
      m_MouseDelta += glm::vec2(event.delta.x, -event.delta.y);
      if (m_MouseLook) return;  // relative mode: the cursor does not move
      m_MouseScreenPosition = event.atCursor
                                  ? m_MouseScreenPosition + glm::vec2(event.delta.x, -event.delta.y)
                                  : FlipPixels(event.position);
      m_MousePosition = screen.PixelsToReference(m_MouseScreenPosition);
      // There is no hover: without the left button held, a motion updates the cursor and sends
      // nothing.
      if (m_MouseButtons[0].held) Pointer(kMousePointerId, PointerPhase::Move, m_MousePosition);
      return;
    case InputEvent::Kind::MouseWheel:
      m_MouseScroll += event.delta;
      return;
    case InputEvent::Kind::Pointer:
      // Already in reference units, so unlike a touch it needs neither the flip nor the scaling.
      Pointer(event.id, event.phase, event.position);
      return;
    case InputEvent::Kind::Touch:
      Pointer(event.id, event.phase, screen.PixelsToReference(FlipPixels(event.position)));
      return;
    case InputEvent::Kind::GamepadAxis: {
      // An axis keeps its last value until another event names it, so a resting stick has to
      // report 0 itself.
      const int index = GamepadAxisIndex(event.Name());
      if (index >= 0)
        m_Axes[index] = event.value < -1.f ? -1.f : event.value > 1.f ? 1.f : event.value;
      return;
    }
    case InputEvent::Kind::GamepadButton: {
      const int index = GamepadButtonIndex(event.Name());
      if (index >= 0) SetButton(m_GamepadButtons[index], event.down);
      return;
    }
    case InputEvent::Kind::App:
      // Raised inside the input phase, in order with the tick's other events.
      AppLifecycle::Raise(event.app);
      return;
  }
}

// Keeps one slot per pointer that is down. A move is only stored, so moves to x = 10, 20 and 30
// become one dispatch at 30. A press or release of the same pointer flushes the stored move first,
// so the sink sees down, move, up in that order.
void InputSystem::Pointer(int id, PointerPhase phase, const glm::vec2& reference) {
  PointerSlot* slot = nullptr;
  PointerSlot* freeSlot = nullptr;
  for (PointerSlot& candidate : m_Pointers) {
    // A freed slot keeps its old id, so without the `down` test a finished pointer could match.
    if (candidate.down && candidate.id == id) slot = &candidate;
    if (!candidate.down && freeSlot == nullptr) freeSlot = &candidate;
  }
  // A pointer that is not down cannot move or lift: such events come from a lost press (a
  // window that lost focus, a hand-written script) and would reach widgets that never saw it.
  if (slot == nullptr && phase != PointerPhase::Down) return;
  if (slot != nullptr && phase == PointerPhase::Move) {
    slot->position = reference;
    slot->movePending = true;
    return;
  }
  if (slot != nullptr) FlushMove(*slot);
  if (slot != nullptr && phase == PointerPhase::Down) {
    // A second press without a release: end the first gesture where it was.
    Pointer(id, PointerPhase::Up, slot->position);
  }
  // A fresh press and a repeated one both claim a slot here; a release goes on with the slot it
  // has.
  if (slot == nullptr || phase == PointerPhase::Down) {
    if (freeSlot == nullptr) {
      if (!m_WarnedPointers)
        Log::Warningf("input: more than %d pointers down; ignored", kMaxPointers);
      m_WarnedPointers = true;
      return;
    }
    slot = freeSlot;
    slot->id = id;
    slot->down = true;
  }
  slot->position = reference;
  // Freed before the dispatch, so a sink that asks for pointerCount() during a release no longer
  // counts this pointer.
  if (phase == PointerPhase::Up) slot->down = false;
  Dispatch(id, phase, reference);
}

void InputSystem::FlushMove(PointerSlot& slot) {
  if (!slot.movePending) return;
  // Dropped before the dispatch: if the sink turns on mouse-look, the release sent from there
  // flushes this slot again and must not repeat the move.
  slot.movePending = false;
  if (slot.down) Dispatch(slot.id, PointerPhase::Move, slot.position);
}

void InputSystem::Dispatch(int id, PointerPhase phase, const glm::vec2& reference) {
  PointerEvent event;
  event.id = id;
  event.phase = phase;
  event.position = reference;
  event.screenPosition = ScreenMapping::Current().ReferenceToPixels(reference);
  event.frame = m_Frame;
  // The list stays within its reserved capacity; the sink below still gets the events beyond it.
  if (static_cast<int>(m_PointerEvents.size()) < kMaxEventsPerTick)
    m_PointerEvents.push_back(event);
  if (s_PointerSink != nullptr) s_PointerSink->OnPointerEvent(event);
}

// Turning it on has to lift the mouse pointer, because Apply sends no mouse pointer events in that
// mode and a pressed widget would miss its release. The button's own `held` state is untouched. If
// it is still held when the mode ends, motions find no slot and are ignored until the next press.
void InputSystem::SetMouseLook(bool on) {
  if (m_MouseLook == on) return;
  if (on) {
    for (PointerSlot& slot : m_Pointers) {
      if (slot.down && slot.id == kMousePointerId) {
        Pointer(kMousePointerId, PointerPhase::Up, slot.position);
        break;
      }
    }
  }
  m_MouseLook = on;
}

// nullptr means no event has named this key yet, which the readers treat as idle.
const InputSystem::KeyState* InputSystem::FindKey(std::string_view name) const {
  for (const KeyState& key : m_Keys) {
    if (SameName(key.name, name)) return &key;
  }
  return nullptr;
}

bool InputSystem::GetKey(std::string_view name) const {
  if (buttonsHeld()) return false;
  const KeyState* key = FindKey(name);
  return key != nullptr && key->state.held;
}

bool InputSystem::GetKeyDown(std::string_view name) const {
  return !buttonsHeld() && RawKeyDown(name);
}

// Leaves out the hold test, so HolderView can share it with GetKeyDown.
bool InputSystem::RawKeyDown(std::string_view name) const {
  const KeyState* key = FindKey(name);
  return key != nullptr && Pressed(key->state);
}

bool InputSystem::GetKeyUp(std::string_view name) const {
  if (buttonsHeld()) return false;
  const KeyState* key = FindKey(name);
  return key != nullptr && Released(key->state);
}

bool InputSystem::GetMouseButton(int button) const {
  // The range test must precede the indexing; && stops before an invalid index reaches the array.
  return !buttonsHeld() && button >= 0 && button < 3 && m_MouseButtons[button].held;
}

bool InputSystem::GetMouseButtonDown(int button) const {
  return !buttonsHeld() && button >= 0 && button < 3 && Pressed(m_MouseButtons[button]);
}

bool InputSystem::GetMouseButtonUp(int button) const {
  return !buttonsHeld() && button >= 0 && button < 3 && Released(m_MouseButtons[button]);
}

float InputSystem::GetGamepadAxis(std::string_view name) const {
  if (buttonsHeld()) return 0.f;
  const int index = GamepadAxisIndex(name);
  return index >= 0 ? m_Axes[index] : 0.f;
}

bool InputSystem::GetGamepadButton(std::string_view name) const {
  if (buttonsHeld()) return false;
  const int index = GamepadButtonIndex(name);
  return index >= 0 && m_GamepadButtons[index].held;
}

bool InputSystem::GetGamepadButtonDown(std::string_view name) const {
  return !buttonsHeld() && RawGamepadButtonDown(name);
}

bool InputSystem::RawGamepadButtonDown(std::string_view name) const {
  const int index = GamepadButtonIndex(name);
  return index >= 0 && Pressed(m_GamepadButtons[index]);
}

bool InputSystem::GetGamepadButtonUp(std::string_view name) const {
  if (buttonsHeld()) return false;
  const int index = GamepadButtonIndex(name);
  return index >= 0 && Released(m_GamepadButtons[index]);
}

void InputSystem::ReleaseButtons() {
  if (m_ButtonHolds == 0) return;  // an unmatched release must not undo another holder's hold
  // buttonsHeld() stays true for the stamped tick: a last release in tick 50 keeps reads idle
  // until tick 51 is processed. State is updated under the hold, so a key pressed during it and
  // still down then reads as held, without a down edge.
  if (--m_ButtonHolds == 0) m_ButtonsReleasedFrame = m_Frame;
}

bool InputSystem::HolderView::GetKeyDown(std::string_view name) const {
  return m_Input->RawKeyDown(name);
}

bool InputSystem::HolderView::GetGamepadButtonDown(std::string_view name) const {
  return m_Input->RawGamepadButtonDown(name);
}

int InputSystem::pointerCount() const {
  int count = 0;
  for (const PointerSlot& slot : m_Pointers) count += slot.down;
  return count;
}

// The button and axis reads here use the getters that respect a hold, so an overlay silences them
// too.
bool Input::GetKey(std::string_view name) {
  return InputSystem::Current() != nullptr && InputSystem::Current()->GetKey(name);
}
bool Input::GetKeyDown(std::string_view name) {
  return InputSystem::Current() != nullptr && InputSystem::Current()->GetKeyDown(name);
}
bool Input::GetKeyUp(std::string_view name) {
  return InputSystem::Current() != nullptr && InputSystem::Current()->GetKeyUp(name);
}
bool Input::GetMouseButton(int button) {
  return InputSystem::Current() != nullptr && InputSystem::Current()->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
  return InputSystem::Current() != nullptr && InputSystem::Current()->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  return InputSystem::Current() != nullptr && InputSystem::Current()->GetMouseButtonUp(button);
}
// Position and delta have no hold test, so the mouse's movement still reads through while an
// overlay holds the buttons.
glm::vec2 Input::mousePosition() {
  return InputSystem::Current() != nullptr ? InputSystem::Current()->mousePosition()
                                           : glm::vec2(0.f);
}
glm::vec2 Input::mouseDelta() {
  return InputSystem::Current() != nullptr ? InputSystem::Current()->mouseDelta() : glm::vec2(0.f);
}
float Input::GetGamepadAxis(std::string_view name) {
  return InputSystem::Current() != nullptr ? InputSystem::Current()->GetGamepadAxis(name) : 0.f;
}
bool Input::GetGamepadButton(std::string_view name) {
  return InputSystem::Current() != nullptr && InputSystem::Current()->GetGamepadButton(name);
}

}  // namespace engine
