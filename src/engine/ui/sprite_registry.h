#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// How a sprite is drawn. We ship no artwork: plain shapes are drawn procedurally at any size,
/// and pictures (icons, the coin and credit signs in text) are painted from a recipe of strokes
/// into the sprite atlas the first time something draws the interface, so a run that draws
/// nothing (headless) never pays for the painting.
enum class SpriteShape : std::uint8_t { Bitmap, Rect, RoundedRect, Circle, Ring, Picture };

enum class SpriteStrokeKind : std::uint8_t { Circle, Ring, Rect, Line, Polygon };

/// One layer of a picture, painted over the ones before it. Coordinates are fractions of the
/// sprite, (0, 0) at the top-left and +Y down, like an image.
struct SpriteStroke {
  SpriteStrokeKind kind = SpriteStrokeKind::Circle;
  glm::vec4 color{1.f};
  /// Circle, Ring: the centre. Rect: min and max corners. Line: both ends. Polygon: corners in
  /// order (concave shapes fill by the even-odd rule).
  std::vector<glm::vec2> points;
  float radius = 0.f;  // Circle, Ring; Rect: corner radius. Fraction of the sprite's width
  float width = 0.f;   // Ring, Line: stroke width, fraction of the sprite's width
};

struct SpriteInfo {
  std::string name;
  SpriteShape shape = SpriteShape::Rect;
  glm::vec2 size{64.f};       // native size, interface units
  glm::vec4 tint{1.f};        // multiplied with the image colour
  float cornerRadius = 0.f;   // RoundedRect, interface units
  float ringThickness = 0.f;  // Ring, fraction of the radius (0..1)
  std::string file;           // Bitmap: a PNG, written relative to the data folder (above data/ui/)
  std::vector<SpriteStroke> strokes;  // Picture
};

/// Sprites by name, loaded from data/ui/sprites.json. Rich-text sprites ("0" coin, "1" revive
/// credit, "2" weight) are entries like any other. One process-wide registry.
class SpriteRegistry {
 public:
  /// Replaces the registry with the file's sprites. Bad entries are reported as
  /// `file: sprites[i].key: problem` and skipped; false when the file is unusable or any entry
  /// was bad.
  static bool Load(const std::filesystem::path& path);
  /// Adds or replaces one sprite.
  static void Register(SpriteInfo info);
  static void Clear();
  /// nullptr when unknown. Does not allocate.
  static const SpriteInfo* Find(std::string_view name);
  static int count();
  /// The sprite at `index` (0 .. count() - 1), in registration order.
  static const SpriteInfo& At(int index) { return Entries()[static_cast<size_t>(index)]; }
  /// Bumped whenever a sprite is added, replaced or cleared, so the atlas knows to repaint.
  static std::uint32_t version();

 private:
  static std::vector<SpriteInfo>& Entries();
};

}  // namespace engine
