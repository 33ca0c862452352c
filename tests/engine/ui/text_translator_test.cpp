/*
 * Checks translation at two levels: a string table that matches whole texts or templates with
 * numbered placeholders, and labels that show its result while they remember the Chinese they were
 * given. The table tests call it directly. The label tests install the table for the process,
 * switch translation on and off, and compare the shown text, its source and the drawn size. The
 * fixture undoes both settings afterwards so that no other test runs translated.
 */
#include "engine/ui/text_translator.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text.h"

namespace {

using engine::StringTable;
using engine::TextTranslator;

// Holds plain entries and templates, among them one whose translation uses its placeholders in the
// opposite order.
StringTable SmallTable() {
  StringTable table;
  table.Add("确认", "Confirm");
  table.Add("解锁需{0}硬币", "Costs {0} coins to unlock");
  // Values go by number, not by position: 3/4 fills {0} with 3 and {1} with 4, so the English
  // shows the 4 first.
  table.Add("已破解<color=#33FFDD>{0}/{1}</color>个目标", "<color=#33FFDD>{1}</color> left of {0}");
  table.Add("<color=#FF5858>破解中断</color>", "<color=#FF5858>Hack interrupted</color>");
  table.Add("{0}秒后可获得奖励", "Reward in {0} s");
  table.Add("已选：{0}", "Selected: {0}");
  table.Add("开火", "Fire");
  return table;
}

// A value caught by a placeholder is looked up as well, so 开火 comes out as Fire, while 未知 has no
// entry and is kept as it is.
TEST(StringTable, TranslatesEntriesAndFilledTemplates) {
  const StringTable table = SmallTable();
  struct Case {
    std::string_view text;
    std::string_view shown;  // empty: no entry
  };
  constexpr Case kCases[] = {
      {"确认", "Confirm"},
      {"解锁需{0}硬币", "Costs {0} coins to unlock"},  // the template itself
      {"解锁需1500硬币", "Costs 1500 coins to unlock"},
      {"已破解<color=#33FFDD>3/4</color>个目标", "<color=#33FFDD>4</color> left of 3"},
      {"15秒后可获得奖励", "Reward in 15 s"},
      {"已选：开火", "Selected: Fire"},  // a filled-in text is translated too
      {"已选：未知", "Selected: 未知"},
      {"解锁需硬币", ""},    // a placeholder stands for something
      {"解锁需5硬币!", ""},  // the whole text must match
      {"确认离开", ""},      // a longer text is another text
      {"秒后可获得奖励", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Starts with a marker text to prove that a failed lookup leaves the caller's string alone.
    std::string out = "untouched";
    const bool translated = table.Translate(c.text, out);
    EXPECT_EQ(translated, !c.shown.empty());
    EXPECT_EQ(out, c.shown.empty() ? std::string_view("untouched") : c.shown);
  }
}

TEST(StringTable, RefusesEntriesWhosePlaceholdersCannotBeFilled) {
  StringTable table;
  using R = StringTable::AddResult;
  EXPECT_EQ(table.Add("解锁需{0}硬币", "Costs coins"), R::PlaceholdersDiffer);
  EXPECT_EQ(table.Add("解锁需{0}硬币", "Costs {1} coins"), R::PlaceholdersDiffer);
  // With no text between two placeholders, nothing says where the first value ends and the second
  // begins.
  EXPECT_EQ(table.Add("{0}{1}个", "{0} of {1}"), R::AdjacentPlaceholders);
  EXPECT_EQ(table.Add("", "Nothing"), R::EmptySource);
  // A refused entry leaves no trace, not even a partial one.
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.Add("确认", "OK"), R::Added);
  // Adding a known source overwrites its translation, for plain texts and templates alike.
  EXPECT_EQ(table.Add("确认", "Confirm"), R::Replaced);
  EXPECT_EQ(table.Add("解锁需{0}硬币", "{0} to unlock"), R::Added);
  EXPECT_EQ(table.Add("解锁需{0}硬币", "Costs {0} coins"), R::Replaced);
  std::string out;
  ASSERT_TRUE(table.Translate("解锁需9硬币", out));
  EXPECT_EQ(out, "Costs 9 coins");  // the replaced pattern no longer answers
  EXPECT_EQ(*table.Find("确认"), "Confirm");
}

class Translated : public testing::Test {
 protected:
  // The engine is a member, so it already exists when this body runs. The fixed step of 0.1 s
  // makes the number of ticks an exact measure of time.
  Translated() {
    engine.SetFixedStep(0.1f);
    TextTranslator::Install(SmallTable());
  }
  // Runs before the engine member is destroyed, so labels still alive go back to their source text
  // first. The translator's state is static and would otherwise carry over into the next test.
  ~Translated() override {
    TextTranslator::SetEnabled(false);
    TextTranslator::Install({});
  }
  engine::Text* MakeLabel(glm::vec2 size, float fontSize, bool wrap) {
    engine::GameObject* object = engine::GameObject::Create("Label");
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    auto* text = object->AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->SetWrap(wrap);
    return text;
  }

  engine::Engine engine;
};

TEST_F(Translated, ALabelFollowsTheLanguageBothWaysWithoutBeingWrittenAgain) {
  engine::Text* label = MakeLabel({800.f, 60.f}, 36.f, false);
  label->SetText("解锁需300硬币");
  EXPECT_EQ(label->text(), "解锁需300硬币");

  // Nothing writes to the label here; the switch alone changes its shown text and its layout.
  TextTranslator::SetEnabled(true);
  EXPECT_EQ(label->text(), "Costs 300 coins to unlock");
  EXPECT_EQ(label->sourceText(), "解锁需300硬币");
  EXPECT_EQ(label->layout().PlainText(), "Costs 300 coins to unlock");
  label->SetText("解锁需450硬币");
  EXPECT_EQ(label->text(), "Costs 450 coins to unlock");
  label->SetText("没有条目");
  EXPECT_EQ(label->text(), "没有条目");  // a missing entry shows the Chinese

  // Written while translation is on, yet the Chinese is what the label keeps, so switching off
  // brings it back.
  label->SetText("确认");
  TextTranslator::SetEnabled(false);
  EXPECT_EQ(label->text(), "确认");
  EXPECT_EQ(label->layout().PlainText(), "确认");
}

TEST_F(Translated, ATranslationTooWideForItsBoxIsDrawnSmallerAndTheChineseIsNot) {
  // "确认" is two em wide; "Confirm" three and a half at the fallback metrics.
  engine::Text* label = MakeLabel({100.f, 60.f}, 40.f, false);
  label->SetText("确认");
  EXPECT_FLOAT_EQ(label->fitScale(), 1.f);
  TextTranslator::SetEnabled(true);
  // At size 40 the Chinese is 80 wide and fits in 100. The English is 140, so it needs a scale of
  // about 0.71.
  EXPECT_LT(label->fitScale(), 1.f);
  EXPECT_LE(label->preferredSize().x, 100.5f);
  EXPECT_FLOAT_EQ(label->fontSize(), 40.f);  // the setting stays; only the drawing shrinks

  // Never below legible: a box far too small keeps the smallest size and overflows.
  engine::Text* tiny = MakeLabel({20.f, 60.f}, 40.f, false);
  tiny->SetText("确认");
  // Fitting 140 into 20 would take a scale of about 0.14, so the lower limit of 0.6 applies. The
  // text is then still 84 wide, which is why it counts as spilling.
  EXPECT_NEAR(tiny->fitScale(), 0.6f, 1e-4f);
  EXPECT_TRUE(tiny->translationSpills());
  EXPECT_FALSE(label->translationSpills());
  TextTranslator::SetEnabled(false);
  // The Chinese is wider than this box too, but source text is neither shrunk nor reported as
  // spilling.
  EXPECT_FLOAT_EQ(tiny->fitScale(), 1.f);
  EXPECT_FALSE(tiny->translationSpills());
}

TEST_F(Translated, ARevealTypesTheTranslationAndLeavesTheLabelFollowingTheLanguage) {
  engine::Text* label = MakeLabel({800.f, 60.f}, 36.f, false);
  TextTranslator::SetEnabled(true);
  // The tween runs across later ticks, so its callbacks hold a handle and look the label up at
  // each call.
  const auto handle = engine::Handle<engine::Text>::From(label);
  engine::Tween::ToText([handle] { return std::string_view(handle.Get()->text()); },
                        [handle](std::string_view v) { handle.Get()->SetText(v); },
                        "<color=#FF5858>破解中断</color>", 1.6f)
      .SetEase(engine::Ease::Linear);
  // Four ticks are 0.4 of 1.6 seconds, a quarter. A quarter of the 16 English letters is "Hack",
  // whereas a quarter of the Chinese would be one character. The colour tag is closed even around
  // partial text.
  for (int i = 0; i < 4; ++i) engine.Tick();
  EXPECT_EQ(label->text(), "<color=#FF5858>Hack</color>");
  // Goes well past the 12 ticks that remain. The finished label then has the full Chinese as its
  // source, so it can still switch back.
  for (int i = 0; i < 20; ++i) engine.Tick();
  EXPECT_EQ(label->text(), "<color=#FF5858>Hack interrupted</color>");
  EXPECT_EQ(label->sourceText(), "<color=#FF5858>破解中断</color>");
  TextTranslator::SetEnabled(false);
  EXPECT_EQ(label->text(), "<color=#FF5858>破解中断</color>");
}

}  // namespace
