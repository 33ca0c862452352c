#pragma once

#include "engine/anim/animation_event_receiver.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class MeshRenderer;
}

namespace game {

/// The cartridge on top of a gun's magazine: hidden while the magazine is empty and shown
/// again when the reload clip puts a full one in ("ShowCasing" clip event).
class MagRestCasing final : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  engine::Handle<engine::MeshRenderer> casingMesh;

  bool ToggleFlag() const { return toggleFlag; }
  void ShowCasing();
  void ToggleTheCasing(bool flag);

  void OnAnimationEvent(std::string_view functionName, int intParameter) override;

 protected:
  void Start() override;

 private:
  bool toggleFlag = false;
};

}  // namespace game
