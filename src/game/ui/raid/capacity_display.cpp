/*
 * Writes used and total capacity to the label and the bar, setting the bar's maximum first so the
 * value meets the new range.
 */
#include "game/ui/raid/capacity_display.h"

#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

void CapacityDisplay::Refresh(int consumed, int total) {
  if (engine::Text* label = text.Get()) label->SetText(m_Text.Fill(kPattern, {consumed, total}));
  if (engine::Slider* bar = slider.Get()) {
    bar->SetMaxValue(static_cast<float>(total));
    bar->SetValue(static_cast<float>(consumed));
  }
}

}  // namespace game
