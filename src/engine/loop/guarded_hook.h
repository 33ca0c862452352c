#pragma once

namespace engine {

class Component;

/// Calls one lifecycle hook of `component`; an exception it throws is logged with the hook's
/// name and the object's, and the frame goes on.
void CallGuarded(Component& component, void (Component::*hook)(), const char* hookName);

}  // namespace engine
