#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

/// How full the backpack is: used and total capacity as text and as a bar.
class CapacityDisplay final : public engine::Component {
 public:
  static constexpr std::string_view kPattern = "{0}<color=#808080><size=80%>/{1}</size></color>";

  engine::Handle<engine::Text> text;
  engine::Handle<engine::Slider> slider;

  void Refresh(int consumed, int total);

 private:
  raid_panel::FilledText m_Text;
};

}  // namespace game
