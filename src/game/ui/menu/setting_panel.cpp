/*
 * Creates the settings panel, fills its pages with rows and carries each change from a control to
 * the hub that announces it. `Build` makes the rows and keeps a handle to each control, then
 * `BindControls` sets the sliders' ranges and attaches the handlers, so the rows must exist first.
 * After that, data flows two ways: `RefreshContent` copies the saved record into the controls
 * silently, and a change by the player runs a handler that raises the matching `SettingMessageHub`
 * event, with slider values clamped. The panel stores no setting itself; the control handles are
 * the state these steps share.
 */
#include "game/ui/menu/setting_panel.h"

#include <algorithm>
#include <utility>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/save/save_records.h"
#include "game/ui/menu/language_choice.h"
#include "game/ui/menu/menu_widgets.h"
#include "game/ui/menu/setting_pages.h"

namespace game {
namespace {

// An empty handle is skipped, here and in the two helpers below, so a panel that lacks some
// control still works with the rest.
void SetRange(const engine::Handle<engine::Slider>& handle, float low, float high) {
  if (engine::Slider* slider = handle.Get()) {
    slider->SetMinValue(low);
    slider->SetMaxValue(high);
  }
}

// Sets the value without raising `onValueChanged`. With a normal set, showing the record would
// send every saved value out again as if the player had just changed it.
void Show(const engine::Handle<engine::Slider>& handle, float value) {
  if (engine::Slider* slider = handle.Get()) slider->SetValueWithoutNotify(value);
}

void ShowToggle(const engine::Handle<engine::Toggle>& handle, bool on) {
  if (engine::Toggle* toggle = handle.Get()) toggle->SetIsOnWithoutNotify(on);
}

}  // namespace

// Makes the background, then the page view on it, then the rows, and binds last because
// `BindControls` works through the handles the rows fill in. The caller still has to refresh the
// panel before it shows saved values.
SettingPanel* SettingPanel::Build(engine::Transform& parent, float rowHeight) {
  constexpr float kMargin = 150.f;  // interface units above and below the rows
  // As tall as five rows were before the settings had pages, so the pause screen's title and
  // buttons keep their room.
  const float panelHeight = 5.f * rowHeight + kMargin;
  // The margin is the total for both ends: a `rowHeight` of 80 gives 5 * 80 + 150 = 550 units.
  engine::RectTransform* rect =
      MenuRect("SettingPanel", parent, glm::vec2(0.5f), {0.f, 0.f}, {kWidth, panelHeight});
  MenuShape(*rect->gameObject(), engine::SpriteShape::RoundedRect, kMenuPanel, false);
  auto* settings = rect->gameObject()->AddComponent<SettingPanel>();
  SettingPages* view = SettingPages::Build(*rect);
  settings->pageView = engine::Handle<SettingPages>::From(view);

  SettingPanel& p = *settings;
  // Makes a row and stores its control in the field passed as `out`, so the row and its handle
  // can't drift apart. The raw `view` pointer is fine here because neither lambda outlives this
  // call.
  const auto toggle = [view](SettingPage page, const char* label, const char* name,
                             engine::Handle<engine::Toggle>& out) {
    out = engine::Handle<engine::Toggle>::From(view->AddToggleRow(page, label, name));
  };
  const auto slider = [view](SettingPage page, const char* label, const char* name,
                             engine::Handle<engine::Slider>& out) {
    out = engine::Handle<engine::Slider>::From(view->AddSliderRow(page, label, name));
  };
  using Page = SettingPage;
  // Calls for a page set the order of its rows. Three rows stay within `kRowsPerColumn`, so this
  // page is one centred column.
  toggle(Page::Sound, "声音", "AudioToggle", p.audioToggle);
  slider(Page::Sound, "音乐音量", "BgmSlider", p.bgmSlier);
  slider(Page::Sound, "音效音量", "SfxSlider", p.sfxSlider);
  // Row by row across the two columns: a device's sensitivity, then its two axes, then the
  // mouse's axes side by side.
  slider(Page::Sensitivity, "屏幕灵敏度", "ScreenSensitivitySlider", p.screenSensitivitySlider);
  slider(Page::Sensitivity, "屏幕水平灵敏度", "ScreenHorizontalSlider", p.screenHorizontalSlider);
  slider(Page::Sensitivity, "屏幕垂直灵敏度", "ScreenVerticalSlider", p.screenVerticalSlider);
  slider(Page::Sensitivity, "鼠标水平灵敏度", "MouseHorizontalSlider", p.mouseHorizontalSlider);
  // The fifth row of this page, which starts the right column. Rows one to four fill the left
  // column, so each stick slider lands beside the screen slider of the same kind, and the last
  // call here lands beside the mouse's horizontal axis. Moving one call shifts all the pairs after
  // it.
  slider(Page::Sensitivity, "摇杆灵敏度", "HandleSensitivitySlider", p.handleSensitivitySlider);
  slider(Page::Sensitivity, "摇杆水平灵敏度", "HandleHorizontalSlider", p.handleHorizontalSlider);
  slider(Page::Sensitivity, "摇杆垂直灵敏度", "HandleVerticalSlider", p.handleVerticalSlider);
  // The eighth row brings the page to `kMaxRows`; another one here would overlap.
  slider(Page::Sensitivity, "鼠标垂直灵敏度", "MouseVerticalSlider", p.mouseVerticalSlider);
  // Four rows, the most that still fit in one column; a fifth would split this page in two.
  toggle(Page::Control, "反转垂直", "InvertVerticalToggle", p.invertVerticalToggle);
  slider(Page::Control, "手柄死区", "DeadZoneSlider", p.deadZoneSlider);
  slider(Page::Control, "辅助瞄准", "AimAssistSlider", p.aimAssistSlider);
  toggle(Page::Control, "手柄震动", "GamepadRumbleToggle", p.gamepadRumbleToggle);
  slider(Page::Display, "视野", "FieldOfViewSlider", p.fieldOfViewSlider);
  slider(Page::Display, "镜头晃动", "ScreenShakeSlider", p.screenShakeSlider);
  slider(Page::Display, "镜头后坐", "ViewKickSlider", p.viewKickSlider);
  toggle(Page::Display, "显示帧率", "FrameRateToggle", p.frameRateToggle);
  // The language row gets no handle in this panel, so neither `BindControls` nor `RefreshContent`
  // touches it.
  LanguageChoice::Build(*view, Page::Other);
  // The 其他 page takes what belongs on no other: one line each, e.g.
  //   view->AddButtonRow(Page::Other, "触屏布局", "LayoutEditorButton", "编辑")
  // and its tab appears with its first row.
  settings->BindControls();
  return settings;
}

// Sets all ranges before adding any listener, so nothing a range does to a slider's value can
// reach a handler during the first binding. `Build` already calls this; it adds listeners and
// removes none, so it is meant to run once per panel.
void SettingPanel::BindControls() {
  SetRange(bgmSlier, kMinVolume, kMaxVolume);
  SetRange(sfxSlider, kMinVolume, kMaxVolume);
  SetRange(screenSensitivitySlider, kMinSensitivity, kMaxSensitivity);
  SetRange(handleSensitivitySlider, kMinSensitivity, kMaxSensitivity);
  // The axes share the range of the device sliders, because a device handler copies its value
  // straight onto its axes. The list holds pointers, so the fields themselves are used and no
  // handle is copied.
  for (const auto* axis : {&screenHorizontalSlider, &screenVerticalSlider, &handleHorizontalSlider,
                           &handleVerticalSlider, &mouseHorizontalSlider, &mouseVerticalSlider}) {
    SetRange(*axis, kMinSensitivity, kMaxSensitivity);
  }
  SetRange(deadZoneSlider, kMinDeadZone, kMaxDeadZone);
  SetRange(aimAssistSlider, kMinAimAssist, kMaxAimAssist);
  SetRange(fieldOfViewSlider, kMinFieldOfView, kMaxFieldOfView);
  SetRange(screenShakeSlider, kMinComfortScale, kMaxComfortScale);
  SetRange(viewKickSlider, kMinComfortScale, kMaxComfortScale);
  // The listeners hold a handle instead of `this`: if a control's event fires after the panel is
  // gone, `Get` returns null and the call is dropped.
  const auto self = engine::Handle<SettingPanel>::From(this);
  // The inner lambda copies `self` and `handler`, since it lives on in the toggle long after this
  // function returns; the outer one may hold a reference because it is used only here.
  const auto bindToggle = [&self](const engine::Handle<engine::Toggle>& handle,
                                  void (SettingPanel::*handler)(bool)) {
    if (engine::Toggle* toggle = handle.Get()) {
      toggle->onValueChanged.AddListener([self, handler](bool v) {
        if (SettingPanel* panel = self.Get()) (panel->*handler)(v);
      });
    }
  };
  bindToggle(audioToggle, &SettingPanel::OnAudioToggleChange);
  bindToggle(invertVerticalToggle, &SettingPanel::OnInvertVerticalChange);
  bindToggle(gamepadRumbleToggle, &SettingPanel::OnGamepadRumbleChange);
  bindToggle(frameRateToggle, &SettingPanel::OnShowFrameRateChange);
  // The same binding for sliders, kept apart because these handlers take a float.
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
  using P = SettingPanel;
  bind(screenHorizontalSlider, &P::OnScreenViewHorizontalSensitivityChange);
  bind(screenVerticalSlider, &P::OnScreenViewVerticalSensitivityChange);
  bind(handleHorizontalSlider, &P::OnHandleViewHorizontalSensitivityChange);
  bind(handleVerticalSlider, &P::OnHandleViewVerticalSensitivityChange);
  // The mouse has no overall slider, so its axes change only through their own.
  bind(mouseHorizontalSlider, &P::OnMouseViewHorizontalSensitivityChange);
  bind(mouseVerticalSlider, &P::OnMouseViewVerticalSensitivityChange);
  bind(deadZoneSlider, &P::OnHandleDeadZoneChange);
  bind(aimAssistSlider, &P::OnAimAssistStrengthChange);
  bind(fieldOfViewSlider, &P::OnFieldOfViewChange);
  bind(screenShakeSlider, &P::OnScreenShakeScaleChange);
  bind(viewKickSlider, &P::OnViewKickScaleChange);
}

// Reads the record afresh on each call and keeps no pointer to it. Since each control is set
// silently, the order of these lines has no effect on the result.
void SettingPanel::RefreshContent() {
  // Without a save-data manager there is no record: the controls keep what they show.
  const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke();
  if (settings == nullptr) return;
  ShowToggle(audioToggle, settings->audioToggle);
  Show(bgmSlier, settings->bgmVolume);
  Show(sfxSlider, settings->sfxVolume);
  Show(screenSensitivitySlider, settings->screenViewSensitivity);
  Show(handleSensitivitySlider, settings->handleViewSensitivity);
  // Each axis shows its own saved value, even where it differs from the device's. A record with
  // 0.8 for the screen and 1.0 for its horizontal axis shows just that, as the silent set doesn't
  // run the handler that would level them.
  Show(screenHorizontalSlider, settings->screenViewHorizontalSensitivity);
  Show(screenVerticalSlider, settings->screenViewVerticalSensitivity);
  Show(handleHorizontalSlider, settings->handleViewHorizontalSensitivity);
  Show(handleVerticalSlider, settings->handleViewVerticalSensitivity);
  Show(mouseHorizontalSlider, settings->mouseViewHorizontalSensitivity);
  Show(mouseVerticalSlider, settings->mouseViewVerticalSensitivity);
  ShowToggle(invertVerticalToggle, settings->invertVertical);
  Show(deadZoneSlider, settings->handleDeadZone);
  Show(aimAssistSlider, settings->aimAssistStrength);
  ShowToggle(gamepadRumbleToggle, settings->gamepadRumble);
  Show(fieldOfViewSlider, settings->fieldOfView);
  Show(screenShakeSlider, settings->screenShakeScale);
  Show(viewKickSlider, settings->viewKickScale);
  ShowToggle(frameRateToggle, settings->showFrameRate);
}

void SettingPanel::OnAudioToggleChange(bool value) {
  SettingMessageHub::OnAudioToggleChange.Invoke(value);
}

// The slider's range already limits the player; the clamp covers direct calls, as the handlers are
// public. For example, 35 is sent as 20 and -95 as -80.
void SettingPanel::OnBgmVolumeChange(float value) {
  SettingMessageHub::OnBgmVolumeChange.Invoke(std::clamp(value, kMinVolume, kMaxVolume));
}

void SettingPanel::OnSfxVolumeChange(float value) {
  SettingMessageHub::OnSfxVolumeChange.Invoke(std::clamp(value, kMinVolume, kMaxVolume));
}

// A device's sensitivity sets both of its axes; their sliders follow it.
void SettingPanel::OnScreenViewSensitivityChange(float value) {
  // Clamped before anything uses it, so the event and both axis sliders get the same number: 1.5
  // becomes 1.2 for all three.
  value = std::clamp(value, kMinSensitivity, kMaxSensitivity);
  SettingMessageHub::OnScreenViewSensitivityChange.Invoke(value);
  // The axis sliders move silently, so no axis event follows. A listener that keeps values per
  // axis has to take both from the device event.
  Show(screenHorizontalSlider, value);
  Show(screenVerticalSlider, value);
}

// Works for the stick as the handler above does for the screen: one event, then two silent slider
// updates.
void SettingPanel::OnHandleViewSensitivityChange(float value) {
  value = std::clamp(value, kMinSensitivity, kMaxSensitivity);
  SettingMessageHub::OnHandleViewSensitivityChange.Invoke(value);
  Show(handleHorizontalSlider, value);
  Show(handleVerticalSlider, value);
}

namespace {
// The shared path of the axis handlers: the caller picks the event, and the value is held to the
// sensitivity range, so 0.05 goes out as 0.2.
void SendSensitivity(CustomEvent<float>& event, float value) {
  event.Invoke(std::clamp(value, SettingPanel::kMinSensitivity, SettingPanel::kMaxSensitivity));
}
}  // namespace

// Changing one axis leaves the device slider and the other axis alone, so the device slider may no
// longer match its axes until it is moved again.
void SettingPanel::OnScreenViewHorizontalSensitivityChange(float value) {
  SendSensitivity(SettingMessageHub::OnScreenViewHorizontalSensitivityChange, value);
}
void SettingPanel::OnScreenViewVerticalSensitivityChange(float value) {
  SendSensitivity(SettingMessageHub::OnScreenViewVerticalSensitivityChange, value);
}
void SettingPanel::OnHandleViewHorizontalSensitivityChange(float value) {
  SendSensitivity(SettingMessageHub::OnHandleViewHorizontalSensitivityChange, value);
}
void SettingPanel::OnHandleViewVerticalSensitivityChange(float value) {
  SendSensitivity(SettingMessageHub::OnHandleViewVerticalSensitivityChange, value);
}
void SettingPanel::OnMouseViewHorizontalSensitivityChange(float value) {
  SendSensitivity(SettingMessageHub::OnMouseViewHorizontalSensitivityChange, value);
}
void SettingPanel::OnMouseViewVerticalSensitivityChange(float value) {
  SendSensitivity(SettingMessageHub::OnMouseViewVerticalSensitivityChange, value);
}

void SettingPanel::OnInvertVerticalChange(bool value) {
  SettingMessageHub::OnInvertVerticalChange.Invoke(value);
}

// A value of 0.7 goes out as 0.5, so at most half of the stick's travel can be dead.
void SettingPanel::OnHandleDeadZoneChange(float value) {
  SettingMessageHub::OnHandleDeadZoneChange.Invoke(std::clamp(value, kMinDeadZone, kMaxDeadZone));
}

void SettingPanel::OnAimAssistStrengthChange(float value) {
  SettingMessageHub::OnAimAssistStrengthChange.Invoke(
      std::clamp(value, kMinAimAssist, kMaxAimAssist));
}

void SettingPanel::OnGamepadRumbleChange(bool value) {
  SettingMessageHub::OnGamepadRumbleChange.Invoke(value);
}

// The limits come from `PlayerSettingSaveData`, so the slider, this clamp and the record's own
// constants change together.
void SettingPanel::OnFieldOfViewChange(float value) {
  SettingMessageHub::OnFieldOfViewChange.Invoke(
      std::clamp(value, kMinFieldOfView, kMaxFieldOfView));
}

// Shares its limits with the view kick below; changing the comfort range affects both.
void SettingPanel::OnScreenShakeScaleChange(float value) {
  SettingMessageHub::OnScreenShakeScaleChange.Invoke(
      std::clamp(value, kMinComfortScale, kMaxComfortScale));
}

void SettingPanel::OnViewKickScaleChange(float value) {
  SettingMessageHub::OnViewKickScaleChange.Invoke(
      std::clamp(value, kMinComfortScale, kMaxComfortScale));
}

void SettingPanel::OnShowFrameRateChange(bool value) {
  SettingMessageHub::OnShowFrameRateChange.Invoke(value);
}

}  // namespace game
