/*
 * Calls a component's lifecycle hook through a member pointer and turns an exception into a log
 * line, so one failing hook does not stop the loop that runs the others.
 */
#include "engine/loop/guarded_hook.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

void CallGuarded(Component& component, void (Component::*hook)(), const char* hookName) {
  try {
    (component.*hook)();
  } catch (const std::exception& error) {
    const GameObject* object = component.gameObject();
    Log::Errorf("%s on \"%s\" threw: %s", hookName, object ? object->name().c_str() : "",
                error.what());
  } catch (...) {
    Log::Errorf("%s threw a non-standard exception", hookName);
  }
}

}  // namespace engine
