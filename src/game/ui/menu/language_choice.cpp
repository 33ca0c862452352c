/*
 * Builds the language row, announces a choice and lights the matching button. A tap runs Choose,
 * which raises the change on the settings hub and then lights the tapped language; Refresh instead
 * reads the saved record, both after building and on each enable.
 */
#include "game/ui/menu/language_choice.h"

#include <glm/vec2.hpp>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/save/save_records.h"
#include "game/ui/menu/menu_widgets.h"
#include "game/ui/menu/setting_pages.h"

namespace game {
namespace {

constexpr float kGap = 20.f;  // interface units between the two choices

}  // namespace

LanguageChoice* LanguageChoice::Build(SettingPages& pages, SettingPage page) {
  engine::RectTransform* slot = pages.AddRow(page, kLabel);
  if (slot == nullptr) return nullptr;
  auto* choice = slot->gameObject()->AddComponent<LanguageChoice>();
  // The gap is taken out before halving: a control 420 wide gives two buttons of 200, centred at
  // 100 and 320.
  const glm::vec2 size{(SettingPages::kControlWidth - kGap) / 2.f, SettingPages::kControlHeight};
  const auto self = engine::Handle<LanguageChoice>::From(choice);
  const auto add = [&](const char* name, std::string_view text, float x,
                       std::string_view language) {
    engine::Button* button =
        MenuButton(name, *slot->transform(), text, {0.f, 0.5f}, {x, 0.f}, size);
    // The language is captured as a view, so its text must outlive the button; both calls below
    // pass constants of the save record.
    button->onClick.AddListener([self, language] {
      if (LanguageChoice* c = self.Get()) c->Choose(language);
    });
    return engine::Handle<engine::Button>::From(button);
  };
  choice->chineseButton =
      add("ChineseButton", "中文", size.x / 2.f, PlayerSettingSaveData::kLanguageChinese);
  choice->englishButton = add("EnglishButton", "English", size.x * 1.5f + kGap,
                              PlayerSettingSaveData::kLanguageEnglish);
  // A refresh from OnEnable before this point had no button handles to paint.
  choice->Refresh();
  return choice;
}

void LanguageChoice::Choose(std::string_view language) {
  // Lights the argument rather than reading the record back, so the result does not depend on when
  // a listener stores it.
  SettingMessageHub::OnLanguageChange.Invoke(language);
  Light(language);
}

void LanguageChoice::Refresh() {
  const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke();
  Light(settings != nullptr ? std::string_view(settings->language)
                            : PlayerSettingSaveData::kLanguageChinese);
}

void LanguageChoice::Light(std::string_view language) {
  if (engine::Button* button = chineseButton.Get()) {
    // Any value other than English lights Chinese, so an unknown language still leaves one button
    // lit.
    PaintChosen(*button, language != PlayerSettingSaveData::kLanguageEnglish);
  }
  if (engine::Button* button = englishButton.Get()) {
    PaintChosen(*button, language == PlayerSettingSaveData::kLanguageEnglish);
  }
}

}  // namespace game
