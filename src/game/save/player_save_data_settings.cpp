/*
 * Stores setting changes arriving from the settings hub and requests a write of the settings file
 * when something really changed. Nearly every handler passes its field to one of two SetSetting
 * overloads, which hold the shared rules: the number version refuses non-finite values, and both
 * ignore a value that is already stored. Language is text with a fixed set of choices, so it has
 * its own check. A refused value leaves the previous setting in force.
 */
#include "game/save/player_save_data_manager.h"

#include <cmath>
#include <string>

#include "engine/base/log.h"

namespace game {

// `field` refers directly into the settings record, so the assignment is the whole update; `name`
// serves only the warning.
void PlayerSaveDataManager::SetSetting(float& field, float value, const char* name) {
  // A non-finite value has no JSON form and would make the settings file unreadable.
  if (!std::isfinite(value)) {
    // This test must come before the comparison below: NaN never equals anything, so it would pass
    // as a change every time.
    engine::Log::Warningf("PlayerSaveDataManager: %s: not a finite number; ignored", name);
    return;
  }
  // An exact comparison is enough, since it only filters out a repeated value; a control that
  // sends its current value again causes no write.
  if (field == value) return;
  field = value;
  SaveSettingData();
}

// Needs no name or validity check, because both values of a bool can be stored.
void PlayerSaveDataManager::SetSetting(bool& field, bool value) {
  if (field == value) return;
  field = value;
  SaveSettingData();
}

void PlayerSaveDataManager::OnAudioToggleChange(bool value) {
  SetSetting(playerSettingSaveData.audioToggle, value);
}

void PlayerSaveDataManager::OnBgmVolumeChange(float value) {
  SetSetting(playerSettingSaveData.bgmVolume, value, "bgmVolume");
}

void PlayerSaveDataManager::OnSfxVolumeChange(float value) {
  SetSetting(playerSettingSaveData.sfxVolume, value, "sfxVolume");
}

// A device's sensitivity sets both of its axes, as the look input applies it.
void PlayerSaveDataManager::OnScreenViewSensitivityChange(float value) {
  // Each field is compared on its own. With the device value at 1.0 and the horizontal axis at
  // 0.8, a new 1.0 skips the first field but still brings the axis back to 1.0. The requests all
  // concern the same file.
  PlayerSettingSaveData& s = playerSettingSaveData;
  SetSetting(s.screenViewSensitivity, value, "screenViewSensitivity");
  SetSetting(s.screenViewHorizontalSensitivity, value, "screenViewHorizontalSensitivity");
  SetSetting(s.screenViewVerticalSensitivity, value, "screenViewVerticalSensitivity");
}

void PlayerSaveDataManager::OnHandleViewSensitivityChange(float value) {
  // Same rule as for the screen: an earlier per-axis adjustment of the handle is replaced by the
  // device value.
  PlayerSettingSaveData& s = playerSettingSaveData;
  SetSetting(s.handleViewSensitivity, value, "handleViewSensitivity");
  SetSetting(s.handleViewHorizontalSensitivity, value, "handleViewHorizontalSensitivity");
  SetSetting(s.handleViewVerticalSensitivity, value, "handleViewVerticalSensitivity");
}

void PlayerSaveDataManager::OnInvertVerticalChange(bool value) {
  SetSetting(playerSettingSaveData.invertVertical, value);
}

void PlayerSaveDataManager::OnHandleDeadZoneChange(float value) {
  SetSetting(playerSettingSaveData.handleDeadZone, value, "handleDeadZone");
}

void PlayerSaveDataManager::OnAimAssistStrengthChange(float value) {
  SetSetting(playerSettingSaveData.aimAssistStrength, value, "aimAssistStrength");
}

void PlayerSaveDataManager::OnShowFrameRateChange(bool value) {
  SetSetting(playerSettingSaveData.showFrameRate, value);
}

void PlayerSaveDataManager::OnFieldOfViewChange(float value) {
  SetSetting(playerSettingSaveData.fieldOfView, value, "fieldOfView");
}

void PlayerSaveDataManager::OnScreenShakeScaleChange(float value) {
  SetSetting(playerSettingSaveData.screenShakeScale, value, "screenShakeScale");
}

void PlayerSaveDataManager::OnViewKickScaleChange(float value) {
  SetSetting(playerSettingSaveData.viewKickScale, value, "viewKickScale");
}

void PlayerSaveDataManager::OnGamepadRumbleChange(bool value) {
  SetSetting(playerSettingSaveData.gamepadRumble, value);
}

void PlayerSaveDataManager::OnLanguageChange(std::string_view value) {
  // Whatever else is stored would read back as a damaged file.
  if (!PlayerSettingSaveData::IsLanguage(value)) {
    // The message leaves out the rejected text and names the accepted codes instead; the stored
    // language stays as it was.
    engine::Log::Warning("PlayerSaveDataManager: language: must be \"zh\" or \"en\"; ignored");
    return;
  }
  if (playerSettingSaveData.language == value) return;
  // The record keeps its own copy, because the view is only sure to be valid during this call.
  playerSettingSaveData.language = std::string(value);
  SaveSettingData();
}

}  // namespace game
