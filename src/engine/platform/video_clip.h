#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/asset_catalog.h"
#include "engine/base/enum_names.h"
#include "engine/tween/ease.h"

namespace engine {

class JsonDocument;

enum class VideoLayerKind : std::uint8_t { Rect, Circle, Text };

/// The animated properties of a video layer.
enum class VideoProperty : std::uint8_t { X, Y, Scale, Rotation, Opacity, Reveal };

/// The keys a clip file spells the properties with.
inline constexpr auto kVideoPropertyNames = std::to_array<EnumName<VideoProperty>>({
    {VideoProperty::X, "x"},
    {VideoProperty::Y, "y"},
    {VideoProperty::Scale, "scale"},
    {VideoProperty::Rotation, "rotation"},
    {VideoProperty::Opacity, "opacity"},
    {VideoProperty::Reveal, "reveal"},
});
static_assert(RunsFromZero(kVideoPropertyNames));
inline constexpr int kVideoPropertyCount = static_cast<int>(kVideoPropertyNames.size());

/// One key of a property track: the value at `time`, reached from the previous key along
/// `ease`.
struct VideoKey {
  float time = 0.f;  // seconds from the clip's start
  float value = 0.f;
  Ease ease = Ease::Linear;
};

/// One element of the animation: a shape or a line of text, shown from `start` until `end`,
/// with keyed tracks for position, scale, rotation, opacity and text reveal.
struct VideoLayer {
  std::string name;
  VideoLayerKind kind = VideoLayerKind::Rect;
  std::string text;
  float fontSize = 48.f;  // clip pixels
  glm::vec2 size{100.f};  // clip pixels
  glm::vec4 color{1.f};   // linear RGBA
  float start = 0.f;      // seconds
  float end = -1.f;       // seconds; < 0 lasts to the clip's end
  /// Values without keys: x, y (clip pixels from the centre, y up), scale, rotation
  /// (degrees, counter-clockwise), opacity (0..1), reveal (fraction of the text shown).
  std::array<float, kVideoPropertyCount> base{0.f, 0.f, 1.f, 0.f, 1.f, 1.f};
  std::array<std::vector<VideoKey>, kVideoPropertyCount> tracks;
};

/// A layer as it looks at one moment: everything a renderer needs to draw it.
struct VideoLayerState {
  const VideoLayer* layer = nullptr;
  bool visible = false;  // within its start and end, and not fully transparent
  glm::vec2 position{0.f};
  float scale = 1.f;
  float rotation = 0.f;
  float opacity = 0.f;
  float reveal = 1.f;
  glm::vec4 color{0.f};  // the layer's colour with opacity applied to alpha
};

/// A title animation described in data instead of recorded: a frame of `width` x `height`
/// clip pixels (origin at the centre, y up) over a background colour, and layers drawn in
/// order, back to front.
class VideoClip {
 public:
  static constexpr float kMaxLength = 120.f;  // seconds

  /// Reads `{"name", "length", "frameRate", "width", "height", "background", "layers": [...]}`.
  /// Problems are logged as `file: key: problem`; null when any error was found.
  static std::shared_ptr<VideoClip> Parse(const JsonDocument& document);
  /// Loads and parses a file; null (logged) when it cannot be read or has errors.
  static std::shared_ptr<VideoClip> Load(const std::filesystem::path& path, std::string_view label);
  /// A catalogue loader for clip entries with source `{"file": "video/title.json"}` (the game
  /// registers it under its video kind); the loaded object is a `std::shared_ptr<VideoClip>`.
  static AssetLoader CatalogLoader();

  const std::string& name() const { return m_Name; }
  /// Seconds.
  float length() const { return m_Length; }
  float frameRate() const { return m_FrameRate; }
  /// Whole frames in the clip (the last one may be short).
  std::int64_t frameCount() const;
  glm::vec2 size() const { return m_Size; }
  const glm::vec4& background() const { return m_Background; }
  std::span<const VideoLayer> layers() const { return m_Layers; }

  /// Fills `out` (at most layers().size() entries) with the layers' states at `seconds`;
  /// returns how many it filled. Does not allocate.
  int Evaluate(float seconds, std::span<VideoLayerState> out) const;
  /// One property of one layer at `seconds`: its base value without keys, the first key's
  /// value before it, the last key's after it, and eased between.
  static float Sample(const VideoLayer& layer, VideoProperty property, float seconds);

 private:
  std::string m_Name;
  float m_Length = 0.f;
  float m_FrameRate = 30.f;
  glm::vec2 m_Size{1280.f, 720.f};
  glm::vec4 m_Background{0.f, 0.f, 0.f, 1.f};
  std::vector<VideoLayer> m_Layers;
};

}  // namespace engine
