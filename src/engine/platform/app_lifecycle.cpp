/*
 * Keeps a fixed table of owner and callback pairs, in which a null owner marks a free slot, and
 * calls the occupied ones in slot order when an event is raised.
 */
#include "engine/platform/app_lifecycle.h"

#include <array>
#include <string>

#include "engine/base/log.h"

namespace engine {

namespace {

struct Slot {
  void* owner = nullptr;
  AppLifecycle::Listener listener = nullptr;
};

std::array<Slot, AppLifecycle::kMaxListeners> s_Slots;
bool s_InBackground = false;

}  // namespace

bool AppLifecycle::InBackground() {
  return s_InBackground;
}

bool AppLifecycle::Listen(void* owner, Listener listener) {
  // The owner's existing slot is looked for first; taking a free one straight away could leave the
  // same owner listed twice and called twice.
  for (Slot& slot : s_Slots) {
    if (slot.owner != owner) continue;
    slot.listener = listener;
    return true;
  }
  for (Slot& slot : s_Slots) {
    if (slot.owner != nullptr) continue;
    slot = {owner, listener};
    return true;
  }
  Log::Errorf("app lifecycle: more than %d listeners; one will not hear of the background",
              kMaxListeners);
  return false;
}

void AppLifecycle::Unlisten(void* owner) {
  for (Slot& slot : s_Slots) {
    if (slot.owner == owner) slot = {};
  }
}

void AppLifecycle::Raise(AppLifecycleEvent event) {
  // The flag changes before any listener runs, so InBackground already gives the new state inside
  // the callbacks.
  if (event == AppLifecycleEvent::Background) s_InBackground = true;
  if (event == AppLifecycleEvent::Foreground) s_InBackground = false;
  Log::Infof("app: %s", std::string(NameOf(kAppLifecycleEventNames, event)).c_str());
  // Slots are read afresh each step: a listener may stop listening, or another may start.
  for (const Slot& slot : s_Slots) {
    if (slot.owner != nullptr) slot.listener(slot.owner, event);
  }
}

}  // namespace engine
