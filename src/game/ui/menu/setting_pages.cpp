/*
 * Builds the settings screen as a strip of tabs over a set of pages, and lays out the rows that
 * callers add. Build must run first: it creates the tabs and empty pages and works out the row
 * pitch that AddRow and LayoutPage use. Each added row places the rows of its page and the strip
 * of tabs anew, because a tab is visible only while its page has rows. ShowPage switches pages, on
 * a tap on a tab or through StepPage from the gamepad's shoulder buttons.
 */
#include "game/ui/menu/setting_pages.h"

#include <cassert>

#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/ui/menu/menu_widgets.h"

namespace game {
namespace {

struct PageInfo {
  const char* tabName;
  const char* pageName;
  const char* title;
};
// Build uses one index for this table and for SettingPage, so the entries must stand in the order
// of the enum.
constexpr std::array<PageInfo, SettingPages::kPageCount> kPageInfo{{
    {"SettingTab_Sound", "SettingPage_Sound", "声音"},
    {"SettingTab_Sensitivity", "SettingPage_Sensitivity", "灵敏度"},
    {"SettingTab_Control", "SettingPage_Control", "操控"},
    {"SettingTab_Display", "SettingPage_Display", "画面"},
    {"SettingTab_Other", "SettingPage_Other", "其他"},
}};

constexpr float kTopMargin = 24.f;     // interface units above the tabs
constexpr float kTabGap = 16.f;        // interface units between tabs
constexpr float kPagesGap = 28.f;      // interface units between the tabs and the first row
constexpr float kBottomMargin = 30.f;  // interface units under the last row
constexpr float kLabelWidth = 300.f;   // interface units
constexpr float kLabelGap = 20.f;      // interface units between a label and its control
constexpr float kRowWidth = kLabelWidth + kLabelGap + SettingPages::kControlWidth;
constexpr float kColumnGap = 60.f;   // interface units between two columns of rows
constexpr float kLabelSize = 36.f;   // interface units
constexpr float kToggleSide = 60.f;  // interface units
constexpr glm::vec2 kButtonSize{240.f, 64.f};
constexpr glm::vec4 kChosenLabel{0.07f, 0.08f, 0.09f, 1.f};

int Index(SettingPage page) {
  return static_cast<int>(page);
}

}  // namespace

// The chosen one is lit in the accent colour with dark text, the rest look like buttons.
void PaintChosen(engine::Button& button, bool chosen) {
  auto* common = button.GetComponent<CommonButton_MainMenu>();
  // Buttons that were not made by MenuButton may lack this component and keep their colours.
  if (common == nullptr) return;
  for (const auto& handle : common->imgList) {
    if (engine::Image* face = handle.Get()) face->color = chosen ? kMenuAccent : kMenuButton;
  }
  for (const auto& handle : common->textList) {
    if (engine::Text* text = handle.Get()) text->color = chosen ? kChosenLabel : kMenuText;
  }
}

namespace {

bool PadDown(const char* button) {
  // With no input system the button counts as not pressed.
  const engine::InputSystem* input = engine::InputSystem::Current();
  return input != nullptr && input->GetGamepadButtonDown(button);
}

}  // namespace

SettingPages* SettingPages::Build(engine::RectTransform& panel) {
  auto* view = panel.gameObject()->AddComponent<SettingPages>();
  // The size delta equals the panel's real size only when its two anchors coincide, as MenuRect
  // sets them. A stretched panel would give wrong positions here.
  const glm::vec2 size = panel.sizeDelta();
  // Heights are measured from the panel's centre, upwards. In a panel 900 units high the tabs' top
  // edge lies at 450 - 24 = 426, and the rows end at -450 + 30 = -420.
  const float tabY = size.y / 2.f - kTopMargin - kTabHeight / 2.f;
  const float rowsTop = tabY - kTabHeight / 2.f - kPagesGap;
  const float rowsBottom = -size.y / 2.f + kBottomMargin;
  // Divided by the rows a full column holds, not by the rows present, so the spacing is the same
  // on each page.
  view->m_RowPitch = (rowsTop - rowsBottom) / static_cast<float>(kRowsPerColumn);
  const auto self = engine::Handle<SettingPages>::From(view);
  for (int i = 0; i < kPageCount; ++i) {
    const PageInfo& info = kPageInfo[static_cast<std::size_t>(i)];
    engine::Button* tab = MenuButton(info.tabName, *panel.transform(), info.title, glm::vec2(0.5f),
                                     {0.f, tabY}, {kTabWidth, kTabHeight});
    const auto page = static_cast<SettingPage>(i);
    // The page number is copied into the listener, and the handle makes a tap harmless once the
    // view is gone.
    tab->onClick.AddListener([self, page] {
      if (SettingPages* pages = self.Get()) pages->ShowPage(page);
    });
    view->tabs[static_cast<std::size_t>(i)] = engine::Handle<engine::Button>::From(tab);
    engine::RectTransform* root = MenuRect(info.pageName, *panel.transform(), glm::vec2(0.5f),
                                           {0.f, rowsTop}, {size.x, rowsTop - rowsBottom});
    root->SetPivot({0.5f, 1.f});  // placed by its top edge, where its rows hang from
    view->pages[static_cast<std::size_t>(i)] = engine::Handle<engine::RectTransform>::From(root);
  }
  // No page has rows yet, so this hides the tabs; each one appears when AddRow gives its page a
  // first row.
  view->LayoutTabs();
  view->ShowPage(SettingPage::Sound);
  return view;
}

int SettingPages::RowCount(SettingPage page) const {
  const engine::RectTransform* root = pages[static_cast<std::size_t>(Index(page))].Get();
  // Rows are counted as the direct children of the page, so anything else placed directly under it
  // would count as a row and be laid out as one. A missing page counts as empty.
  return root != nullptr ? root->transform()->childCount() : 0;
}

// Returns the empty slot for the row's control, or null if the page no longer exists; the
// Add...Row methods pass that null on to their callers.
engine::RectTransform* SettingPages::AddRow(SettingPage page, std::string_view label) {
  engine::RectTransform* root = pages[static_cast<std::size_t>(Index(page))].Get();
  if (root == nullptr) return nullptr;
  // Checked before the new row is created, so the count here must still leave room for one more.
  assert(RowCount(page) < kMaxRows && "a settings page holds two columns of rows");
  // The position is provisional; LayoutPage below sets the real one.
  engine::RectTransform* row =
      MenuRect("Row", *root->transform(), glm::vec2(0.5f), {0.f, 0.f}, {kRowWidth, m_RowPitch});
  // Positions give the centre of a rectangle: 150 from the row's left edge lines a 300-unit label
  // up with that edge. The control slot then begins at 300 + 20 = 320.
  MenuText("Label", *row->transform(), label, kLabelSize, {0.f, 0.5f}, {kLabelWidth / 2.f, 0.f},
           {kLabelWidth, kControlHeight}, engine::TextAlignment::MiddleLeft);
  engine::RectTransform* slot = MenuRect("Control", *row->transform(), {0.f, 0.5f},
                                         {kLabelWidth + kLabelGap + kControlWidth / 2.f, 0.f},
                                         {kControlWidth, kControlHeight});
  // The new row may turn a single column into two, which moves the earlier rows as well, and a
  // page's first row brings its tab into the strip.
  LayoutPage(page);
  LayoutTabs();
  return slot;
}

engine::Toggle* SettingPages::AddToggleRow(SettingPage page, std::string_view label,
                                           const char* name) {
  engine::RectTransform* slot = AddRow(page, label);
  if (slot == nullptr) return nullptr;
  // A centre at 30 units sets the 60-unit box flush with the slot's left edge, so toggles and
  // buttons line up down the column.
  return MenuToggle(name, *slot->transform(), {0.f, 0.5f}, {kToggleSide / 2.f, 0.f}, kToggleSide);
}

engine::Slider* SettingPages::AddSliderRow(SettingPage page, std::string_view label,
                                           const char* name) {
  engine::RectTransform* slot = AddRow(page, label);
  if (slot == nullptr) return nullptr;
  // The slider fills the whole slot, which makes its press area as large as the row's control
  // space.
  return MenuSlider(name, *slot->transform(), glm::vec2(0.5f), {0.f, 0.f},
                    {kControlWidth, kControlHeight});
}

engine::Button* SettingPages::AddButtonRow(SettingPage page, std::string_view label,
                                           const char* name, std::string_view text) {
  engine::RectTransform* slot = AddRow(page, label);
  if (slot == nullptr) return nullptr;
  return MenuButton(name, *slot->transform(), text, {0.f, 0.5f}, {kButtonSize.x / 2.f, 0.f},
                    kButtonSize);
}

void SettingPages::LayoutPage(SettingPage page) {
  engine::RectTransform* root = pages[static_cast<std::size_t>(Index(page))].Get();
  if (root == nullptr) return;
  engine::Transform& rows = *root->transform();
  const int count = rows.childCount();
  // A page that fits in one column is centred; one row more splits it into two.
  const bool twoColumns = count > kRowsPerColumn;
  for (int i = 0; i < count; ++i) {
    engine::Transform* child = rows.GetChild(i);
    auto* row =
        child != nullptr ? child->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (row == nullptr) continue;
    const int column = twoColumns ? i / kRowsPerColumn : 0;
    const int line = twoColumns ? i % kRowsPerColumn : i;
    // The column centres are one row width plus 60 apart, which leaves 60 units free between the
    // columns, evenly about the middle.
    const float x = !twoColumns   ? 0.f
                    : column == 0 ? -(kRowWidth + kColumnGap) / 2.f
                                  : (kRowWidth + kColumnGap) / 2.f;
    // Rows hang from the page's top edge, whose middle is the page's origin.
    row->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    row->SetAnchoredPosition({x, -m_RowPitch * (static_cast<float>(line) + 0.5f)});
  }
}

void SettingPages::LayoutTabs() {
  int shown = 0;
  for (int i = 0; i < kPageCount; ++i) shown += RowCount(static_cast<SettingPage>(i)) > 0 ? 1 : 0;
  // The gaps lie between tabs, so there is one fewer than tabs. If a tab were 200 wide, three
  // would span 3 * 200 + 2 * 16 = 632, with the first centre at -316 + 100 = -216.
  const float span = static_cast<float>(shown) * kTabWidth +
                     static_cast<float>(shown > 0 ? shown - 1 : 0) * kTabGap;
  float x = -span / 2.f + kTabWidth / 2.f;
  for (int i = 0; i < kPageCount; ++i) {
    engine::Button* tab = tabs[static_cast<std::size_t>(i)].Get();
    if (tab == nullptr) continue;
    const bool used = RowCount(static_cast<SettingPage>(i)) > 0;
    tab->gameObject()->SetActive(used);
    // An unused tab does not advance x, so the visible ones close up without holes.
    if (!used) continue;
    auto* rect = tab->GetComponent<engine::RectTransform>();
    // Only x changes; the height set in Build is kept.
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    x += kTabWidth + kTabGap;
  }
}

void SettingPages::ShowPage(SettingPage page) {
  // StepPage counts from this page, so it has to change together with what is visible.
  m_Shown = page;
  for (int i = 0; i < kPageCount; ++i) {
    const bool chosen = i == Index(page);
    if (engine::RectTransform* root = pages[static_cast<std::size_t>(i)].Get()) {
      root->gameObject()->SetActive(chosen);
    }
    if (engine::Button* tab = tabs[static_cast<std::size_t>(i)].Get()) PaintChosen(*tab, chosen);
  }
}

void SettingPages::StepPage(int step) {
  for (int tried = 1; tried <= kPageCount; ++tried) {
    // The second remainder wraps negative values, since % keeps the sign in C++. With five pages,
    // stepping back from 0 gives -1, then -1 + 5 = 4, the last page.
    const int next = ((Index(m_Shown) + step * tried) % kPageCount + kPageCount) % kPageCount;
    // Pages without rows are passed over. The last try comes back to the current page, so a lone
    // filled page stays shown, and with no rows anywhere nothing changes.
    if (RowCount(static_cast<SettingPage>(next)) > 0) {
      ShowPage(static_cast<SettingPage>(next));
      return;
    }
  }
}

void SettingPages::Update() {
  if (PadDown("leftshoulder")) StepPage(-1);
  if (PadDown("rightshoulder")) StepPage(1);
}

}  // namespace game
