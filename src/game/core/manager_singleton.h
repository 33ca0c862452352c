#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

/// Base of every manager: a component of which at most one live object per type `T` is
/// registered at a time, reachable through `Instance()`.
///
/// The object registers itself when the engine creates it (`Awake`) unless a live one is already
/// registered, and runs `OnInit()` either way. When the registered object is destroyed it runs
/// `OnDestroyIns()` and unregisters. Registration is kept as a handle, so a manager whose scene
/// has been unloaded reads as absent even before anyone else is told.
///
/// A manager that overrides `Awake` or `OnDestroy` calls the base step first.
template <typename T>
class ManagerSingleton : public engine::Component {
 public:
  /// The registered manager, or nullptr.
  static T* Instance() { return s_Instance.Get(); }
  /// True while a registered manager exists and has not been destroyed.
  static bool IsInitialized() { return Instance() != nullptr; }

 protected:
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (Instance() == nullptr) s_Instance = engine::Handle<T>::From(self);
    OnInit();
  }

  void OnDestroy() override {
    // Compared by identity, not by resolving: the engine may already have retired the handle.
    if (s_Instance.IsUnset() || !(s_Instance == engine::Handle<T>::From(static_cast<T*>(this)))) {
      return;
    }
    OnDestroyIns();
    s_Instance.Reset();
  }

  /// The manager's own initialisation; runs for every object, registered or not.
  virtual void OnInit() {}
  /// The manager's own teardown; runs for the registered object only, once.
  virtual void OnDestroyIns() {}

 private:
  static inline engine::Handle<T> s_Instance;
};

}  // namespace game
