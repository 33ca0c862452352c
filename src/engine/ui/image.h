#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite_registry.h"

namespace engine {

/// How much of an image is drawn: all of it, or a fraction (health bars, progress rings).
enum class ImageFillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

/// A sprite from the registry, or a procedural shape when no sprite is set, tinted by colour.
class Image final : public Graphic {
 public:
  /// Shape drawn when the image has no sprite.
  SpriteShape shape = SpriteShape::Rect;
  float cornerRadius = 0.f;     // RoundedRect, interface units
  float ringThickness = 0.25f;  // Ring, fraction of the radius
  ImageFillMethod fillMethod = ImageFillMethod::None;
  bool fillClockwise = true;  // Radial360, starting from the top
  bool fillFromEnd = false;   // Horizontal: from the right, Vertical: from the top

  /// The sprite's name; empty for a plain shape. An unknown name draws the shape and warns
  /// once per image.
  const std::string& sprite() const { return m_Sprite; }
  void SetSprite(std::string_view name);
  /// The registry entry, or nullptr.
  const SpriteInfo* spriteInfo() const;

  float fillAmount() const { return m_FillAmount; }
  /// Clamped to [0, 1].
  void SetFillAmount(float amount);

  /// Sizes the rectangle to the sprite's native size (no change without a sprite).
  void SetNativeSize();

 private:
  std::string m_Sprite;
  float m_FillAmount = 1.f;
};

}  // namespace engine
