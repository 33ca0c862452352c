#include "game/ui/menu/setting_panel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/save/save_records.h"
#include "game/ui/menu/menu_widgets.h"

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

SettingPanel* SettingPanel::Build(engine::Transform& parent, float rowHeight) {
  constexpr int kRows = 5;
  constexpr float kMargin = 150.f;  // interface units above and below the rows
  engine::RectTransform* rect = MenuRect("SettingPanel", parent, glm::vec2(0.5f), {0.f, 0.f},
                                         {kWidth, kRows * rowHeight + kMargin});
  engine::Transform& panel = *rect->transform();
  MenuShape(*rect->gameObject(), engine::SpriteShape::RoundedRect, kMenuPanel, false);
  auto* settings = rect->gameObject()->AddComponent<SettingPanel>();

  float y = 2.f * rowHeight;
  const auto label = [&panel, &y](const char* text) {
    MenuText("Label", panel, text, 40.f, glm::vec2(0.5f), {-300.f, y}, {360.f, 60.f},
             engine::TextAlignment::MiddleLeft);
  };
  label("声音");
  settings->audioToggle = engine::Handle<engine::Toggle>::From(
      MenuToggle("AudioToggle", panel, glm::vec2(0.5f), {-60.f, y}, 64.f));
  const std::array<std::pair<const char*, const char*>, 4> kSliders{{
      {"音乐音量", "BgmSlider"},
      {"音效音量", "SfxSlider"},
      {"屏幕灵敏度", "ScreenSensitivitySlider"},
      {"摇杆灵敏度", "HandleSensitivitySlider"},
  }};
  std::array<engine::Slider*, 4> sliders{};
  for (std::size_t i = 0; i < kSliders.size(); ++i) {
    y -= rowHeight;
    label(kSliders[i].first);
    sliders[i] = MenuSlider(kSliders[i].second, panel, glm::vec2(0.5f), {200.f, y}, {560.f, 60.f});
  }
  settings->bgmSlier = engine::Handle<engine::Slider>::From(sliders[0]);
  settings->sfxSlider = engine::Handle<engine::Slider>::From(sliders[1]);
  settings->screenSensitivitySlider = engine::Handle<engine::Slider>::From(sliders[2]);
  settings->handleSensitivitySlider = engine::Handle<engine::Slider>::From(sliders[3]);
  settings->BindControls();
  return settings;
}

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
