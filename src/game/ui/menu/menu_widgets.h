#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rich_text.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace game {

// Builders of the menu's widgets. Positions and sizes are interface units of the 1920x1080
// reference canvas, measured from `anchor` of the parent (0..1 on each axis).

inline constexpr glm::vec4 kMenuAccent{0.2f, 1.f, 0.867f, 1.f};  // #33FFDD
inline constexpr glm::vec4 kMenuText{0.94f, 0.95f, 0.96f, 1.f};
inline constexpr glm::vec4 kMenuMuted{0.62f, 0.65f, 0.68f, 1.f};
inline constexpr glm::vec4 kMenuPanel{0.07f, 0.08f, 0.09f, 0.88f};
inline constexpr glm::vec4 kMenuButton{0.2f, 0.22f, 0.25f, 1.f};
inline constexpr float kMenuLabelSize = 36.f;  // interface units, the menu's button text

engine::RectTransform* MenuRect(const char* name, engine::Transform& parent, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size);
/// A rectangle covering its parent.
engine::RectTransform* MenuStretch(const char* name, engine::Transform& parent);
engine::Image* MenuShape(engine::GameObject& object, engine::SpriteShape shape, glm::vec4 color,
                         bool raycast);
engine::Text* MenuText(const char* name, engine::Transform& parent, std::string_view text,
                       float fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter,
                       glm::vec4 color = kMenuText);

/// A button with a label, the shape every menu button shares.
class CommonButton_MainMenu final : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Text>> textList;
  std::vector<engine::Handle<engine::Image>> imgList;
  std::string btnText;
  glm::vec4 btnCol{1.f};
  float btnTextSize = kMenuLabelSize;

  /// Writes `_buttonText` into every text of the button.
  void Init(std::string_view _buttonText);
};

engine::Button* MenuButton(const char* name, engine::Transform& parent, std::string_view label,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                           glm::vec4 color = kMenuButton);
/// Runs `method` of `target` on each tap of `button`, for as long as the target lives.
template <class T>
void OnClick(engine::Button& button, T* target, void (T::*method)()) {
  button.onClick.AddListener([handle = engine::Handle<T>::From(target), method] {
    if (T* t = handle.Get()) (t->*method)();
  });
}

/// A horizontal slider with a track, a fill and a round handle.
engine::Slider* MenuSlider(const char* name, engine::Transform& parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size);
/// A square switch whose mark shows while it is on.
engine::Toggle* MenuToggle(const char* name, engine::Transform& parent, glm::vec2 anchor,
                           glm::vec2 position, float side);

}  // namespace game
