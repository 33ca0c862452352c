/*
 * Builds a small overlay canvas and keeps its frame rate label up to date while the player's
 * setting asks for it. Update reads the setting each frame, switches the plate to match, and calls
 * Refresh when the plate appears and then every half second. Refresh takes the measured rate,
 * formats it into a member buffer and picks the colour.
 */
#include "game/ui/menu/frame_rate_counter.h"

#include <cmath>
#include <cstdio>

#include "engine/base/display_rate.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/save/save_records.h"
#include "game/ui/menu/menu_widgets.h"

namespace game {
namespace {

constexpr glm::vec2 kPlateSize{124.f, 30.f};  // interface units: clear of the menu's top bar
constexpr float kMargin = 2.f;                // interface units from the safe area's corner
constexpr glm::vec4 kPlateColour{0.f, 0.f, 0.f, 0.55f};
constexpr glm::vec4 kSmoothColour{0.55f, 1.f, 0.6f, 1.f};
constexpr glm::vec4 kUnevenColour{1.f, 0.85f, 0.35f, 1.f};
constexpr glm::vec4 kSlowColour{1.f, 0.45f, 0.4f, 1.f};

}  // namespace

FrameRateCounter* FrameRateCounter::Build() {
  engine::GameObject* root = engine::GameObject::Create("FrameRateCanvas");
  if (root == nullptr) return nullptr;
  // Kept inactive while it is put together, so the counter does not update before its handles are
  // set.
  root->SetActive(false);
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  engine::RectTransform* safe = MenuStretch("SafeArea", *root->transform());
  safe->gameObject()->AddComponent<engine::SafeArea>();
  // MenuRect places the centre, so half the plate's size is added to the margin: x = -2 - 62 = -64
  // and y = -2 - 15 = -17 from the top right corner.
  engine::RectTransform* plate =
      MenuRect("FrameRate", *safe->transform(), {1.f, 1.f},
               {-kMargin - kPlateSize.x / 2.f, -kMargin - kPlateSize.y / 2.f}, kPlateSize);
  MenuShape(*plate->gameObject(), engine::SpriteShape::RoundedRect, kPlateColour, false);
  engine::Text* label =
      MenuText("Text", *plate->transform(), "", kFontSize, glm::vec2(0.5f), {0.f, 0.f}, kPlateSize);
  // The counter sits on the root and not on the plate it hides; otherwise hiding the plate would
  // also stop the Update that has to show it again.
  auto* counter = root->AddComponent<FrameRateCounter>();
  counter->plate = engine::Handle<engine::GameObject>::From(plate->gameObject());
  counter->text = engine::Handle<engine::Text>::From(label);
  plate->gameObject()->SetActive(false);
  root->SetActive(true);
  return counter;
}

const char* FrameRateCounter::Format(float framesPerSecond, std::array<char, 16>& out) {
  if (std::isfinite(framesPerSecond) && framesPerSecond > 0.f) {
    // The cap bounds the text: "9999 FPS" takes 8 characters and a terminator, well within the 16
    // of the buffer.
    std::snprintf(out.data(), out.size(), "%.0f FPS", std::fmin(framesPerSecond, 9999.f));
  } else {
    std::snprintf(out.data(), out.size(), "-- FPS");
  }
  return out.data();
}

void FrameRateCounter::Update() {
  engine::GameObject* shownPlate = plate.Get();
  if (shownPlate == nullptr) return;
  // Read every frame rather than heard once: the record may load after this canvas is built.
  const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke();
  const bool wanted = settings != nullptr && settings->showFrameRate;
  if (shownPlate->activeSelf() != wanted) {
    shownPlate->SetActive(wanted);
    // Refreshed at once, so the plate does not appear with an empty or old reading until the
    // interval has passed.
    if (wanted) Refresh();
  }
  if (!wanted) return;
  m_SinceRefresh += engine::Time::unscaledDeltaTime();
  // At 60 frames per second this comes round about every 30 frames.
  if (m_SinceRefresh >= kRefreshSeconds) Refresh();
}

void FrameRateCounter::Refresh() {
  m_SinceRefresh = 0.f;
  engine::Text* label = text.Get();
  if (label == nullptr) return;
  const float rate = engine::DisplayRate::FramesPerSecond();
  label->SetText(Format(rate, m_Buffer));
  // The colour goes by the unrounded rate: 54.6 reads "55 FPS" but is still below kSmoothRate and
  // gets the uneven colour. A rate of exactly 30 is uneven, not slow.
  label->color = rate >= kSmoothRate ? kSmoothColour
                 : rate >= kSlowRate ? kUnevenColour
                                     : kSlowColour;
}

}  // namespace game
