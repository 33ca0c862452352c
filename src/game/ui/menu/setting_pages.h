#pragma once

#include <array>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Button;
class RectTransform;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

/// The settings panel's pages, in the order of their tabs.
enum class SettingPage { Sound, Sensitivity, Control, Display, Other };

/// A row of tabs along the top of a panel over pages of labelled rows. Only the chosen page is
/// active, so only its controls take taps and the focus; the others keep what they show. A page
/// without rows has no tab. A page's rows fill one centred column up to `kRowsPerColumn`, then
/// two columns, the left one first. The gamepad's shoulder buttons step through the tabs.
class SettingPages final : public engine::Component {
 public:
  static constexpr int kPageCount = static_cast<int>(SettingPage::Other) + 1;
  static constexpr int kRowsPerColumn = 4;
  static constexpr int kMaxRows = 2 * kRowsPerColumn;  // per page
  static constexpr float kTabWidth = 210.f;            // interface units
  static constexpr float kTabHeight = 72.f;            // interface units
  static constexpr float kControlWidth = 320.f;        // interface units
  static constexpr float kControlHeight = 56.f;        // interface units

  /// Tabs along the top of `panel` and an empty page under them for each, the first one shown.
  static SettingPages* Build(engine::RectTransform& panel);

  /// A row labelled `label` at the end of `page`: returns the area right of the label,
  /// `kControlWidth` by `kControlHeight`, where the row's control goes. A page holds at most
  /// `kMaxRows`; past that the row is still made but overlaps (an assert in debug builds).
  engine::RectTransform* AddRow(SettingPage page, std::string_view label);
  /// A row with a switch named `name`.
  engine::Toggle* AddToggleRow(SettingPage page, std::string_view label, const char* name);
  /// A row with a slider named `name`; its range is the caller's.
  engine::Slider* AddSliderRow(SettingPage page, std::string_view label, const char* name);
  /// A row with a button named `name` showing `text`; its action is the caller's.
  engine::Button* AddButtonRow(SettingPage page, std::string_view label, const char* name,
                               std::string_view text);

  void ShowPage(SettingPage page);
  SettingPage ShownPage() const { return m_Shown; }
  /// Steps `step` tabs along, skipping pages without rows and wrapping at the ends.
  void StepPage(int step);

  std::array<engine::Handle<engine::Button>, kPageCount> tabs;
  std::array<engine::Handle<engine::RectTransform>, kPageCount> pages;

 protected:
  void Update() override;

 private:
  int RowCount(SettingPage page) const;
  void LayoutPage(SettingPage page);
  void LayoutTabs();

  SettingPage m_Shown = SettingPage::Sound;
  float m_RowPitch = 0.f;  // interface units between rows
};

/// Lights `button` as the chosen one of a row of choices (a tab, an option), or unlights it.
void PaintChosen(engine::Button& button, bool chosen);

}  // namespace game
