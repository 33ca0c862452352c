#include "engine/input/sdl_gamepads.h"

#include <cmath>

#include <SDL.h>

#include "engine/base/log.h"

namespace engine {

bool SdlGamepads::Start() {
  if (m_Started) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (!m_ReportedFailure) {
      Log::Warningf("SdlGamepads: no gamepads: %s", SDL_GetError());
      m_ReportedFailure = true;
    }
    return false;
  }
  m_Started = true;
  GamepadRumble::SetCurrent(this);
  return true;
}

void SdlGamepads::Stop() {
  if (!m_Started) return;
  if (GamepadRumble::Current() == this) GamepadRumble::SetCurrent(nullptr);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  m_Started = false;
}

bool SdlGamepads::Rumble(const RumblePulse& pulse) {
  if (!m_Started) return false;
  constexpr float kFull = 65535.f;  // SDL's strongest motor setting
  const auto low = static_cast<Uint16>(std::lround(pulse.low * kFull));
  const auto high = static_cast<Uint16>(std::lround(pulse.high * kFull));
  const auto milliseconds = static_cast<Uint32>(std::lround(pulse.seconds * 1000.f));
  bool any = false;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    // A pad without motors says so; one that fails a request is skipped without a word, as a
    // pulse is a nicety and the next one comes soon.
    if (pad == nullptr || SDL_GameControllerHasRumble(pad) != SDL_TRUE) continue;
    any = SDL_GameControllerRumble(pad, low, high, milliseconds) == 0 || any;
  }
  return any;
}

}  // namespace engine
