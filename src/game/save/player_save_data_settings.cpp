#include "game/save/player_save_data_manager.h"

#include <cmath>

#include "engine/base/log.h"

namespace game {

void PlayerSaveDataManager::SetSetting(float& field, float value, const char* name) {
  // A non-finite value has no JSON form and would make the settings file unreadable.
  if (!std::isfinite(value)) {
    engine::Log::Warningf("PlayerSaveDataManager: %s: not a finite number; ignored", name);
    return;
  }
  if (field == value) return;
  field = value;
  SaveSettingData();
}

void PlayerSaveDataManager::OnAudioToggleChange(bool value) {
  if (playerSettingSaveData.audioToggle == value) return;
  playerSettingSaveData.audioToggle = value;
  SaveSettingData();
}

void PlayerSaveDataManager::OnBgmVolumeChange(float value) {
  SetSetting(playerSettingSaveData.bgmVolume, value, "bgmVolume");
}

void PlayerSaveDataManager::OnSfxVolumeChange(float value) {
  SetSetting(playerSettingSaveData.sfxVolume, value, "sfxVolume");
}

void PlayerSaveDataManager::OnScreenViewSensitivityChange(float value) {
  SetSetting(playerSettingSaveData.screenViewSensitivity, value, "screenViewSensitivity");
}

void PlayerSaveDataManager::OnHandleViewSensitivityChange(float value) {
  SetSetting(playerSettingSaveData.handleViewSensitivity, value, "handleViewSensitivity");
}

}  // namespace game
