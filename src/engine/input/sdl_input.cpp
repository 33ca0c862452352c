/*
 * Converts SDL events into the engine's InputEvent and puts them in the input queue. QueueSdlEvent
 * opens newly attached controllers itself and sends everything else through TranslateSdlEvent,
 * which fills one event or returns false to drop it. Fingers depend on state kept between calls: a
 * touch claims a slot in a shared table when it goes down, its moves look the slot up, and its
 * lift frees it, so events must be translated once each and in order.
 */
#include "engine/input/sdl_input.h"

#include <array>

#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"

namespace engine {

namespace {

// SDL finger ids are arbitrary 64-bit numbers; the interface wants small, reused ids.
std::array<SDL_FingerID, InputSystem::kMaxPointers> s_Fingers{};
// Decides whether a slot is taken; the id beside it stays behind after the finger lifts and means
// nothing while this is false.
std::array<bool, InputSystem::kMaxPointers> s_FingerUsed{};

// Looks for the finger's existing slot first, then, if claiming, takes the lowest free one. With
// fingers A and B in slots 0 and 1, lifting A lets the next finger have 0 while B keeps 1. Returns
// -1 when the table is full or an unclaimed finger is only looked up.
int FingerSlot(SDL_FingerID finger, bool claim) {
  for (int i = 0; i < InputSystem::kMaxPointers; ++i) {
    if (s_FingerUsed[i] && s_Fingers[i] == finger) return i;
  }
  if (!claim) return -1;
  for (int i = 0; i < InputSystem::kMaxPointers; ++i) {
    if (!s_FingerUsed[i]) {
      s_FingerUsed[i] = true;
      s_Fingers[i] = finger;
      return i;
    }
  }
  return -1;
}

// Mouse coordinates come in window points; on high-density screens the drawable (which the
// screen mapping measures) has more pixels than that.
glm::vec2 PointsToPixels(Uint32 windowId) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (window == nullptr) return glm::vec2(1.f);
  int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  // A window without area would make the division below fail, so it counts as one pixel per point.
  // A 1280 x 720 window with a 2560 x 1440 drawable gives a factor of 2 on both axes.
  if (width <= 0 || height <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return glm::vec2(1.f);
  return {static_cast<float>(drawableWidth) / width, static_cast<float>(drawableHeight) / height};
}

}  // namespace

bool TranslateSdlEvent(const SDL_Event& sdl, InputEvent& out) {
  // Callers may reuse `out`: fields a case does not set hold their defaults, and the old content
  // is gone even when the result is false.
  out = InputEvent{};
  switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (sdl.key.repeat != 0) return false;
      out.kind = InputEvent::Kind::Key;
      out.SetName(SDL_GetKeyName(sdl.key.keysym.sym));
      out.down = sdl.type == SDL_KEYDOWN;
      // SDL returns an empty name for keys it cannot name, and such a key could not be matched by
      // name, so it is dropped.
      return out.name[0] != '\0';
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (sdl.button.which == SDL_TOUCH_MOUSEID) return false;
      // Same numbering as ReadMouseButton in the replay script. Further buttons, such as side
      // buttons, stay at -1 and are dropped.
      int button = -1;
      if (sdl.button.button == SDL_BUTTON_LEFT) button = 0;
      if (sdl.button.button == SDL_BUTTON_RIGHT) button = 1;
      if (sdl.button.button == SDL_BUTTON_MIDDLE) button = 2;
      if (button < 0) return false;
      out.kind = InputEvent::Kind::MouseButton;
      out.button = button;
      out.down = sdl.type == SDL_MOUSEBUTTONDOWN;
      out.position = glm::vec2(sdl.button.x, sdl.button.y) * PointsToPixels(sdl.button.windowID);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (sdl.motion.which == SDL_TOUCH_MOUSEID) return false;
      out.kind = InputEvent::Kind::MouseMotion;
      out.position = glm::vec2(sdl.motion.x, sdl.motion.y) * PointsToPixels(sdl.motion.windowID);
      // Motion is scaled like the position, so both are in drawable pixels.
      out.delta = glm::vec2(sdl.motion.xrel, sdl.motion.yrel) * PointsToPixels(sdl.motion.windowID);
      return true;
    case SDL_MOUSEWHEEL:
      if (sdl.wheel.which == SDL_TOUCH_MOUSEID) return false;
      out.kind = InputEvent::Kind::MouseWheel;
      out.delta = {sdl.wheel.preciseX, sdl.wheel.preciseY};
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A finger seen is a touch screen, whatever the device list said at start.
      if (sdl.type == SDL_FINGERDOWN) ScreenMapping::SetTouchScreen(true);
      // Only a touch going down may claim a slot. A finger that found the table full therefore
      // stays ignored until it lifts, even if a slot frees up meanwhile, and never appears as a
      // move without a down.
      const int slot = FingerSlot(sdl.tfinger.fingerId, sdl.type == SDL_FINGERDOWN);
      if (slot < 0) return false;
      // Freed at once, but `slot` still holds the number, so the Up event carries the same id as
      // its Down.
      if (sdl.type == SDL_FINGERUP) s_FingerUsed[slot] = false;
      out.kind = InputEvent::Kind::Touch;
      out.id = slot;
      out.phase = sdl.type == SDL_FINGERDOWN ? PointerPhase::Down
                  : sdl.type == SDL_FINGERUP ? PointerPhase::Up
                                             : PointerPhase::Move;
      // Finger coordinates are normalised to the window.
      out.position = glm::vec2(sdl.tfinger.x, sdl.tfinger.y) * ScreenMapping::Current().pixelSize;
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* name =
          SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(sdl.caxis.axis));
      if (name == nullptr) return false;
      out.kind = InputEvent::Kind::GamepadAxis;
      out.SetName(name);
      // SDL's range is -32768 to 32767, so each sign has its own divisor and both ends land
      // exactly on -1 and 1. Dividing everything by 32767 would push full left just below -1,
      // outside the range ReadAxis accepts.
      out.value = sdl.caxis.value < 0 ? sdl.caxis.value / 32768.f : sdl.caxis.value / 32767.f;
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(
          static_cast<SDL_GameControllerButton>(sdl.cbutton.button));
      if (name == nullptr) return false;
      out.kind = InputEvent::Kind::GamepadButton;
      out.SetName(name);
      out.down = sdl.type == SDL_CONTROLLERBUTTONDOWN;
      return true;
    }
    // A phone's word on the app's life; on a desktop, hiding the window is the nearest thing.
    case SDL_APP_WILLENTERBACKGROUND:
      out.kind = InputEvent::Kind::App;
      out.app = AppLifecycleEvent::Background;
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      out.kind = InputEvent::Kind::App;
      out.app = AppLifecycleEvent::Foreground;
      return true;
    case SDL_APP_LOWMEMORY:
      out.kind = InputEvent::Kind::App;
      out.app = AppLifecycleEvent::LowMemory;
      return true;
    case SDL_APP_TERMINATING:
      out.kind = InputEvent::Kind::App;
      out.app = AppLifecycleEvent::Terminating;
      return true;
    case SDL_WINDOWEVENT:
      // Of the many window events only these two say something about the app's life; moves,
      // resizes and focus changes are dropped.
      if (sdl.window.event != SDL_WINDOWEVENT_MINIMIZED &&
          sdl.window.event != SDL_WINDOWEVENT_RESTORED) {
        return false;
      }
      out.kind = InputEvent::Kind::App;
      out.app = sdl.window.event == SDL_WINDOWEVENT_MINIMIZED ? AppLifecycleEvent::Background
                                                              : AppLifecycleEvent::Foreground;
      return true;
    default:
      return false;
  }
}

bool QueueSdlEvent(InputSystem& input, const SDL_Event& sdl) {
  if (sdl.type == SDL_CONTROLLERDEVICEADDED) {
    // SDL sends a controller's axis and button events only once it is open. In this event `which`
    // is a device index, as the call expects, not an instance id. The handle is not kept, since
    // SdlGamepads::Rumble finds open pads through SDL.
    SDL_GameControllerOpen(sdl.cdevice.which);
    return true;
  }
  InputEvent event;
  if (!TranslateSdlEvent(sdl, event)) return false;
  return input.QueueEvent(event);
}

}  // namespace engine
