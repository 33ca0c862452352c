#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// How a sprite is drawn when no bitmap exists for it: we ship no artwork, so most interface
/// sprites are shapes the renderer draws procedurally.
enum class SpriteShape : std::uint8_t { Bitmap, Rect, RoundedRect, Circle, Ring };

struct SpriteInfo {
  std::string name;
  SpriteShape shape = SpriteShape::Rect;
  glm::vec2 size{64.f};       // native size, interface units
  glm::vec4 tint{1.f};        // multiplied with the image colour
  float cornerRadius = 0.f;   // RoundedRect, interface units
  float ringThickness = 0.f;  // Ring, fraction of the radius (0..1)
  std::string file;           // Bitmap: image path relative to the data folder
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

 private:
  static std::vector<SpriteInfo>& Entries();
};

}  // namespace engine
