#pragma once

// Private to the engine: only the window host includes this, since it brings in SDL.

#include <SDL.h>

#include "engine/input/input_event.h"

namespace engine {

class InputSystem;

/// Translates one SDL event into engine terms. Fingers get small pointer ids (0 up) for as
/// long as they touch; mouse events that SDL synthesises from touches are skipped (the finger
/// is already a pointer); key repeats are skipped. False for events input does not use.
bool TranslateSdlEvent(const SDL_Event& sdl, InputEvent& out);

/// Translates and queues `sdl` for the next tick. Opens game controllers as they are attached.
/// False when the event is not an input event or the queue refused it.
bool QueueSdlEvent(InputSystem& input, const SDL_Event& sdl);

}  // namespace engine
