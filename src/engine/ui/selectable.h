#pragma once

#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class RectTransform;

/// Base of the controls a player operates (Button, Toggle, Slider): they react only while
/// interactable themselves and under groups that are all interactable.
class Selectable : public Component {
 public:
  bool interactable = true;

  /// interactable, enabled, and every CanvasGroup above allows interaction.
  bool IsInteractable() const;
  /// Held down by a pointer right now.
  bool isPressed() const { return m_PressCount > 0; }
  RectTransform* rectTransform() const;

 protected:
  void Awake() override;
  void OnDisable() override { m_PressCount = 0; }
  void NotePress(bool down) { m_PressCount += down ? 1 : (m_PressCount > 0 ? -1 : 0); }

 private:
  int m_PressCount = 0;
};

}  // namespace engine
