/*
 * Resolves an image's sprite by name at each query and keeps its fill fraction in range.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetSprite(std::string_view name) {
  if (name == m_Sprite) return;
  // Stored even when unknown, so setting the same name again returns early and does not repeat the
  // warning.
  m_Sprite = name;
  if (!name.empty() && SpriteRegistry::Find(name) == nullptr) {
    Log::Warningf("ui: image '%s': unknown sprite '%.*s'; drawn as a shape",
                  gameObject() != nullptr ? gameObject()->name().c_str() : "",
                  static_cast<int>(name.size()), name.data());
  }
}

const SpriteInfo* Image::spriteInfo() const {
  return m_Sprite.empty() ? nullptr : SpriteRegistry::Find(m_Sprite);
}

void Image::SetFillAmount(float amount) {
  // NaN is caught first because std::clamp would let it through.
  m_FillAmount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

void Image::SetNativeSize() {
  const SpriteInfo* info = spriteInfo();
  RectTransform* rect = rectTransform();
  if (info == nullptr || rect == nullptr) return;
  rect->SetSizeWithCurrentAnchors(info->size);
}

}  // namespace engine
