#pragma once

#include <string_view>

#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

/// One purchasable perk of the selected gun: its title, price and whether it is bought. A bought
/// perk greys out and stops taking taps, so it cannot be paid for twice.
class PerkGrid_MainMenu final : public engine::Component {
 public:
  static constexpr glm::vec4 kPerkedColor{0.7f, 0.7f, 0.7f, 1.f};
  static constexpr glm::vec4 kOpenColor{0.2f, 1.f, 0.86f, 1.f};

  engine::Handle<engine::Text> titleText;
  engine::Handle<engine::Text> coinText;
  engine::Handle<engine::Text> statsText;
  engine::Handle<engine::CanvasGroup> canG;  // blocks input (is pressable) while not bought
  engine::Handle<engine::Image> conner;
  engine::Handle<engine::Image> conner2;
  engine::Handle<engine::Image> rectBorder;

  void Init(std::string_view title);
  void RefreshContent(int price, bool isPerked);
};

}  // namespace game
