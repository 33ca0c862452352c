#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/gamepad_names.h"
#include "engine/input/input_event.h"
#include "engine/input/input_source.h"
#include "engine/input/replay_script.h"

namespace engine {

class Engine;

/// Receives every pointer event of a tick in order, inside the input phase (the interface's
/// event system).
class IPointerEventSink {
 public:
  virtual ~IPointerEventSink() = default;
  virtual void OnPointerEvent(const PointerEvent& event) = 0;
};

/// The engine's input: keys by SDL name, mouse, gamepad by SDL controller names, and pointers
/// (fingers, and the mouse outside mouse-look mode). It runs in the input phase of each tick:
/// it takes the tick's events from the live queue (window host) or from a replay script,
/// updates the held/pressed/released state, and hands pointer events to the pointer sink.
/// While a replay runs, live device events are dropped so the run is the script's alone.
/// One per engine; destroy it before its engine.
class InputSystem {
 public:
  static constexpr int kMaxKeys = 128;     // distinct key names tracked
  static constexpr int kMaxPointers = 16;  // pointers down at once
  static constexpr int kMaxEventsPerTick = 1024;

  explicit InputSystem(Engine& engine);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// The input system of the running engine, or nullptr.
  static InputSystem* Current() { return s_Current; }

  /// Loads `path` as scripted input and plays it from the next tick on; the canvas is then
  /// locked to the reference size. On failure the previous state is kept and `message` names
  /// the file, line and problem.
  ReplayLoadResult LoadReplay(const std::filesystem::path& path);
  /// Installs an already parsed script (tests, tools).
  void SetReplay(ReplayScript script);
  bool IsReplaying() const { return m_Replay != nullptr; }
  /// True once every scripted event has been delivered (false without a replay).
  bool ReplayFinished() const { return m_Replay != nullptr && m_Replay->finished(); }

  /// Replaces where the tick's events come from while no replay runs (an autoplay bot, or
  /// NullInputSource to ignore the devices); nullptr goes back to the live queue.
  void SetSource(std::unique_ptr<IInputSource> source) { m_Custom = std::move(source); }
  /// Moves the devices' events queued for this tick to `out`, for a source that lets a person
  /// take over from it; what it leaves is dropped as usual.
  void PollLive(std::int64_t frame, std::vector<InputEvent>& out) { m_Live.Poll(frame, out); }

  /// Queues a platform event for the next tick (dropped while a replay runs). False when the
  /// tick's queue is full. An event carrying a non-finite number is dropped when its tick
  /// comes (logged once).
  bool QueueEvent(const InputEvent& event);

  /// The sink pointer events go to (nullptr: none). Process-wide, like Current().
  static void SetPointerSink(IPointerEventSink* sink) { s_PointerSink = sink; }
  static IPointerEventSink* pointerSink() { return s_PointerSink; }

  // Keys, by SDL key name, case-insensitive ("W", "Space", "Left Shift").
  bool GetKey(std::string_view name) const;
  /// Pressed during this tick.
  bool GetKeyDown(std::string_view name) const;
  /// Released during this tick.
  bool GetKeyUp(std::string_view name) const;

  // Mouse buttons: 0 left, 1 right, 2 middle.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  /// Last mouse position in reference units (bottom-left origin) and in pixels.
  glm::vec2 mousePosition() const { return m_MousePosition; }
  glm::vec2 mouseScreenPosition() const { return m_MouseScreenPosition; }
  /// Mouse motion this tick in pixels (+Y up); in mouse-look mode this is the relative motion.
  glm::vec2 mouseDelta() const { return m_MouseDelta; }
  /// Wheel notches this tick (+Y away from the user).
  glm::vec2 mouseScrollDelta() const { return m_MouseScroll; }

  /// Desktop mouse-look: while on, the mouse is not a pointer (a mouse press in progress is
  /// released at once) and its motion is read as mouseDelta. The window host reads
  /// mouseLook() to switch SDL's relative mouse mode.
  void SetMouseLook(bool on);
  bool mouseLook() const { return m_MouseLook; }

  // Gamepad, by SDL controller names ("leftx", "a"); unknown names read 0 / false.
  float GetGamepadAxis(std::string_view name) const;
  bool GetGamepadButton(std::string_view name) const;
  bool GetGamepadButtonDown(std::string_view name) const;
  bool GetGamepadButtonUp(std::string_view name) const;

  /// While an overlay holds the buttons (an advert drawn over every screen), keys, mouse
  /// buttons and the gamepad read as idle to everyone but the holder, until the tick after it
  /// lets go, so the key that closes the overlay does nothing to the screen beneath. Holds
  /// nest. Pointers are not held: the overlay's own widgets catch them.
  void HoldButtons() { ++m_ButtonHolds; }
  void ReleaseButtons();
  bool buttonsHeld() const { return m_ButtonHolds > 0 || m_ButtonsReleasedFrame == m_Frame; }

  /// The holder's reads: the buttons as they are, held or not.
  class HolderView {
   public:
    explicit HolderView(const InputSystem& input) : m_Input(&input) {}
    bool GetKeyDown(std::string_view name) const;
    bool GetGamepadButtonDown(std::string_view name) const;

   private:
    const InputSystem* m_Input;
  };
  HolderView holderView() const { return HolderView(*this); }

  /// Pointer events delivered this tick, in order. Several moves of one pointer within a tick
  /// arrive as one move to the last position (its delta is the whole motion), so a fast finger
  /// on a high-rate touch screen loses nothing and costs one dispatch per tick.
  std::span<const PointerEvent> pointerEvents() const { return m_PointerEvents; }
  /// Pointers currently down.
  int pointerCount() const;

  /// The tick whose input was last processed.
  std::int64_t frame() const { return m_Frame; }

  /// The input phase: runs once per tick from the engine's hook; public for tests that drive
  /// it without an engine tick.
  void ProcessFrame(std::int64_t frame);

 private:
  struct ButtonState {
    bool held = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;
  };
  struct KeyState {
    char name[InputEvent::kMaxNameBytes] = {};
    ButtonState state;
  };
  struct PointerSlot {
    int id = 0;
    bool down = false;
    bool movePending = false;
    glm::vec2 position{0.f};
  };

  void Apply(const InputEvent& event);
  void SetButton(ButtonState& state, bool down);
  void Pointer(int id, PointerPhase phase, const glm::vec2& reference);
  void Dispatch(int id, PointerPhase phase, const glm::vec2& reference);
  void FlushMove(PointerSlot& slot);
  const KeyState* FindKey(std::string_view name) const;
  bool Pressed(const ButtonState& state) const { return state.downFrame == m_Frame; }
  bool Released(const ButtonState& state) const { return state.upFrame == m_Frame; }
  bool RawKeyDown(std::string_view name) const;
  bool RawGamepadButtonDown(std::string_view name) const;

  static inline InputSystem* s_Current = nullptr;
  static inline IPointerEventSink* s_PointerSink = nullptr;

  Engine* m_Engine;
  int m_HookId = 0;
  std::unique_ptr<ReplayInputSource> m_Replay;
  std::unique_ptr<IInputSource> m_Custom;
  LiveInputSource m_Live;
  std::vector<InputEvent> m_Events;
  std::vector<PointerEvent> m_PointerEvents;
  std::vector<KeyState> m_Keys;
  std::array<ButtonState, 3> m_MouseButtons{};
  std::array<PointerSlot, kMaxPointers> m_Pointers{};
  std::array<float, kGamepadAxisCount> m_Axes{};
  std::array<ButtonState, kGamepadButtonCount> m_GamepadButtons{};
  glm::vec2 m_MousePosition{0.f};
  glm::vec2 m_MouseScreenPosition{0.f};
  glm::vec2 m_MouseDelta{0.f};
  glm::vec2 m_MouseScroll{0.f};
  std::int64_t m_Frame = 0;
  int m_ButtonHolds = 0;
  std::int64_t m_ButtonsReleasedFrame = -1;
  bool m_MouseLook = false;
  bool m_WarnedKeys = false;
  bool m_WarnedPointers = false;
  bool m_WarnedNonFinite = false;
};

/// Static reads of the running engine's input system; all false / zero without one.
class Input {
 public:
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  static glm::vec2 mouseDelta();
  static float GetGamepadAxis(std::string_view name);
  static bool GetGamepadButton(std::string_view name);
};

}  // namespace engine
