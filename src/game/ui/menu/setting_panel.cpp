#include "game/ui/menu/setting_panel.h"

#include <algorithm>

#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/save/save_records.h"

namespace game {
namespace {

void SetRange(const engine::Handle<engine::Slider>& handle, float low, float high) {
  if (engine::Slider* slider = handle.Get()) {
    slider->SetMinValue(low);
    slider->SetMaxValue(high);
  }
}

void Show(const engine::Handle<engine::Slider>& handle, float value) {
  if (engine::Slider* slider = handle.Get()) slider->SetValueWithoutNotify(value);
}

}  // namespace

void SettingPanel::BindControls() {
  SetRange(bgmSlier, kMinVolume, kMaxVolume);
  SetRange(sfxSlider, kMinVolume, kMaxVolume);
  SetRange(screenSensitivitySlider, kMinSensitivity, kMaxSensitivity);
  SetRange(handleSensitivitySlider, kMinSensitivity, kMaxSensitivity);
  const auto self = engine::Handle<SettingPanel>::From(this);
  if (engine::Toggle* toggle = audioToggle.Get()) {
    toggle->onValueChanged.AddListener([self](bool v) {
      if (SettingPanel* panel = self.Get()) panel->OnAudioToggleChange(v);
    });
  }
  const auto bind = [&self](const engine::Handle<engine::Slider>& handle,
                            void (SettingPanel::*handler)(float)) {
    if (engine::Slider* slider = handle.Get()) {
      slider->onValueChanged.AddListener([self, handler](float v) {
        if (SettingPanel* panel = self.Get()) (panel->*handler)(v);
      });
    }
  };
  bind(bgmSlier, &SettingPanel::OnBgmVolumeChange);
  bind(sfxSlider, &SettingPanel::OnSfxVolumeChange);
  bind(screenSensitivitySlider, &SettingPanel::OnScreenViewSensitivityChange);
  bind(handleSensitivitySlider, &SettingPanel::OnHandleViewSensitivityChange);
}

void SettingPanel::RefreshContent() {
  // Without a save-data manager there is no record: the controls keep what they show.
  const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke();
  if (settings == nullptr) return;
  if (engine::Toggle* toggle = audioToggle.Get()) {
    toggle->SetIsOnWithoutNotify(settings->audioToggle);
  }
  Show(bgmSlier, settings->bgmVolume);
  Show(sfxSlider, settings->sfxVolume);
  Show(screenSensitivitySlider, settings->screenViewSensitivity);
  Show(handleSensitivitySlider, settings->handleViewSensitivity);
}

void SettingPanel::OnAudioToggleChange(bool value) {
  SettingMessageHub::OnAudioToggleChange.Invoke(value);
}

void SettingPanel::OnBgmVolumeChange(float value) {
  SettingMessageHub::OnBgmVolumeChange.Invoke(std::clamp(value, kMinVolume, kMaxVolume));
}

void SettingPanel::OnSfxVolumeChange(float value) {
  SettingMessageHub::OnSfxVolumeChange.Invoke(std::clamp(value, kMinVolume, kMaxVolume));
}

void SettingPanel::OnScreenViewSensitivityChange(float value) {
  SettingMessageHub::OnScreenViewSensitivityChange.Invoke(
      std::clamp(value, kMinSensitivity, kMaxSensitivity));
}

void SettingPanel::OnHandleViewSensitivityChange(float value) {
  SettingMessageHub::OnHandleViewSensitivityChange.Invoke(
      std::clamp(value, kMinSensitivity, kMaxSensitivity));
}

}  // namespace game
