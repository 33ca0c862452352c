/*
 * Loads the English table into the shared text translator once, after which changing language only
 * switches translation on or off. The saved setting and later changes both go through Apply.
 * OnDestroy stops listening first, so no change can switch translation on again afterwards.
 */
#include "game/ui/language/interface_language.h"

#include <string>
#include <utility>

#include "engine/assets/asset_catalog.h"
#include "engine/base/log.h"
#include "engine/ui/text_translator.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/save/save_records.h"
#include "game/ui/language/string_table_file.h"

namespace game {

void InterfaceLanguage::Awake() {
  const std::filesystem::path dataFolder = engine::AssetCatalog::DefaultDataFolder();
  const std::string label = "data/" + std::string(StringTableFile::kEnglishFile);
  StringTableFile file = StringTableFile::Load(dataFolder / StringTableFile::kEnglishFile, label);
  if (file.errorCount > 0) {
    engine::Log::Warningf("%s: %d problem(s); the texts they concern stay in Chinese",
                          label.c_str(), file.errorCount);
  }
  // Installed even when problems were counted, so the good entries still translate, and before
  // Apply can enable translation.
  engine::TextTranslator::Install(std::move(file.table));
  // When no settings come back, translation stays as it was until a language change arrives.
  if (const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke()) {
    Apply(settings->language);
  }
  m_Subscriptions.Listen(SettingMessageHub::OnLanguageChange,
                         {this, &InterfaceLanguage::OnLanguageChange});
}

void InterfaceLanguage::OnDestroy() {
  m_Subscriptions.Clear();
  engine::TextTranslator::SetEnabled(false);
}

void InterfaceLanguage::Apply(std::string_view language) {
  engine::TextTranslator::SetEnabled(language == PlayerSettingSaveData::kLanguageEnglish);
}

void InterfaceLanguage::OnLanguageChange(std::string_view language) {
  Apply(language);
}

}  // namespace game
