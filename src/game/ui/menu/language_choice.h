#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Button;
}

namespace game {

class SettingPages;
enum class SettingPage;

/// The settings' language row: 中文 and English side by side, each written in its own language
/// so a player can find the way back, the saved one lit. A tap raises the choice at once, so
/// every text on screen changes with it, and the save-data manager stores it.
class LanguageChoice final : public engine::Component {
 public:
  static constexpr std::string_view kLabel = "语言";

  /// The row at the end of `page`.
  static LanguageChoice* Build(SettingPages& pages, SettingPage page);

  engine::Handle<engine::Button> chineseButton;
  engine::Handle<engine::Button> englishButton;

  void Choose(std::string_view language);
  /// Lights the saved language (Chinese when there is no record).
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }

 private:
  void Light(std::string_view language);
};

}  // namespace game
