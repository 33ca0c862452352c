/*
 * Turns a JSON description of a layered animation into a clip and works out how its layers look at
 * a given time. Load reads a document and hands it to Parse, which fills the clip through
 * ParseLayer and ParseTrack; CatalogLoader wraps Load for the asset catalogue. The readers report
 * a bad value and carry on with a fallback, so one pass can report several problems before Parse
 * rejects the clip. Evaluate samples every property through Sample, which relies on the ascending
 * key times that parsing demands.
 */
#include "engine/platform/video_clip.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/base/hex_color.h"
#include "engine/base/json.h"

namespace engine {

namespace {

// A missing colour silently gives the fallback; one that is present but malformed is also
// reported.
glm::vec4 ReadColor(const JsonValue& parent, std::string_view key, glm::vec4 fallback) {
  JsonValue v = parent[key];
  if (!v.Exists()) return fallback;
  std::optional<glm::vec4> color = ParseHexColor(v.AsString(""));
  if (!color) {
    v.Error("must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    return fallback;
  }
  return *color;
}

glm::vec2 ReadSize(const JsonValue& parent, std::string_view key, glm::vec2 fallback) {
  JsonValue v = parent[key];
  if (!v.Exists()) return fallback;
  if (!v.IsArray() || v.Size() != 2) {
    v.Error("must be [width, height]");
    return fallback;
  }
  const JsonRange positive = JsonRange::GreaterThan(0);
  return {v[std::size_t{0}].AsFloat(fallback.x, positive), v[1].AsFloat(fallback.y, positive)};
}

// Appends the keys in file order. A malformed entry is reported and skipped, so the remaining ones
// are still checked.
void ParseTrack(const JsonValue& track, float clipLength, std::vector<VideoKey>& out) {
  if (!track.IsArray() || track.Size() == 0) {
    track.Error("must be a list of [time, value] or [time, value, ease]");
    return;
  }
  for (const JsonValue& k : track.Elements()) {
    if (!k.IsArray() || k.Size() < 2 || k.Size() > 3) {
      k.Error("must be [time, value] or [time, value, ease]");
      continue;
    }
    VideoKey key;
    key.time = k[std::size_t{0}].AsFloat(0.f, JsonRange::Between(0, clipLength));
    key.value = k[1].AsFloat(0.f);
    if (k.Size() == 3) {
      std::optional<Ease> ease = EaseFromName(k[2].AsString(""));
      if (ease)
        key.ease = *ease;
      else
        k[2].Error("is not an ease name such as \"OutCirc\"");
    }
    // Equal times are allowed and make a jump: with keys (0, 0), (1, 0), (1, 5) the value is 0
    // just before 1 s and 5 from 1 s on.
    if (!out.empty() && key.time < out.back().time) k.Error("comes before the key ahead of it");
    out.push_back(key);
  }
}

void ParseLayer(const JsonValue& v, float clipLength, VideoLayer& layer) {
  v.WarnUnknownKeys({"name", "type", "text", "fontSize", "size", "color", "start", "end", "x", "y",
                     "scale", "rotation", "opacity", "reveal", "keys", "comment"});
  layer.name = v.GetString("name", "");
  const std::string type = v.RequireString("type", "rect");
  if (type == "rect")
    layer.kind = VideoLayerKind::Rect;
  else if (type == "circle")
    layer.kind = VideoLayerKind::Circle;
  else if (type == "text")
    layer.kind = VideoLayerKind::Text;
  else
    v["type"].Error("must be \"rect\", \"circle\" or \"text\"");
  if (layer.kind == VideoLayerKind::Text) layer.text = v.RequireString("text", "");
  layer.fontSize = v.GetFloat("fontSize", layer.fontSize, JsonRange::GreaterThan(0));
  layer.size = ReadSize(v, "size", layer.size);
  layer.color = ReadColor(v, "color", layer.color);
  layer.start = v.GetFloat("start", 0.f, JsonRange::Between(0, clipLength));
  layer.end = v.GetFloat("end", -1.f, JsonRange::Between(0, clipLength));
  // A negative end means none was given and passes; an end equal to the start is refused.
  if (layer.end >= 0.f && layer.end <= layer.start)
    v["end"].Error("must be after start (" + std::to_string(layer.start) + ")");
  // The index serves both the name table and the base array, so the table must follow the enum's
  // order from zero.
  for (int p = 0; p < kVideoPropertyCount; ++p)
    layer.base[p] = v.GetFloat(kVideoPropertyNames[p].name, layer.base[p]);
  JsonValue keys = v["keys"];
  if (!keys.Exists()) return;
  if (!keys.IsObject()) {
    keys.Error("must be an object of property -> keys");
    return;
  }
  for (const std::string& name : keys.Keys()) {
    const std::optional<VideoProperty> property = ValueNamed(kVideoPropertyNames, name);
    if (!property) {
      keys[name].Error("is not x, y, scale, rotation, opacity or reveal", false);
      continue;
    }
    ParseTrack(keys[name], clipLength, layer.tracks[static_cast<std::size_t>(*property)]);
  }
}

}  // namespace

std::shared_ptr<VideoClip> VideoClip::Parse(const JsonDocument& document) {
  // Compared again at the end, so errors already counted on the document do not reject this clip.
  const int errorsBefore = document.ErrorCount();
  const JsonValue root = document.Root();
  root.WarnUnknownKeys(
      {"name", "length", "frameRate", "width", "height", "background", "layers", "comment"});
  auto clip = std::make_shared<VideoClip>();
  clip->m_Name = root.RequireString("name", "");
  // Read before the layers, because their start, end and key times are checked against it.
  clip->m_Length = root.RequireFloat("length", 1.f, JsonRange{0, kMaxLength, true, false});
  clip->m_FrameRate = root.GetFloat("frameRate", 30.f, JsonRange::Between(1, 240));
  clip->m_Size = {root.GetFloat("width", 1280.f, JsonRange::GreaterThan(0)),
                  root.GetFloat("height", 720.f, JsonRange::GreaterThan(0))};
  clip->m_Background = ReadColor(root, "background", clip->m_Background);
  for (const JsonValue& l : root.RequireArray("layers").Elements()) {
    VideoLayer layer;
    ParseLayer(l, clip->m_Length, layer);
    clip->m_Layers.push_back(std::move(layer));
  }
  if (document.ErrorCount() != errorsBefore) return nullptr;
  return clip;
}

std::shared_ptr<VideoClip> VideoClip::Load(const std::filesystem::path& path,
                                           std::string_view label) {
  JsonDocument document;
  if (!document.Load(path, label)) return nullptr;
  return Parse(document);
}

AssetLoader VideoClip::CatalogLoader() {
  return [](AssetCatalog& catalog, const AssetEntry& entry, LoadedAsset& out) {
    entry.source.WarnUnknownKeys({"file"});
    const std::string file = entry.source.RequireString("file", "");
    // An empty name would make the path below point at the data folder itself.
    if (file.empty()) return false;
    std::shared_ptr<VideoClip> clip = Load(catalog.dataFolder() / file, "data/" + file);
    if (clip == nullptr) return false;
    out.object = std::move(clip);
    return true;
  };
}

std::int64_t VideoClip::frameCount() const {
  // The small tolerance absorbs float rounding: 0.1f s at 30 frames per second is slightly over 3
  // and would otherwise round up to 4. A real remainder still counts, so 30.3 gives 31.
  return static_cast<std::int64_t>(std::ceil(static_cast<double>(m_Length) * m_FrameRate - 1e-6));
}

// Finds the first key later than the given time and eases from the one before it, using the later
// key's ease. With linear keys (1, 10) and (3, 20), 2.5 s gives u = 0.75 and the value 17.5.
float VideoClip::Sample(const VideoLayer& layer, VideoProperty property, float seconds) {
  const std::vector<VideoKey>& keys = layer.tracks[static_cast<int>(property)];
  if (keys.empty()) return layer.base[static_cast<int>(property)];
  if (seconds <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const VideoKey& to = keys[i];
    if (seconds >= to.time) continue;
    const VideoKey& from = keys[i - 1];
    const float span = to.time - from.time;
    const float u = span > 0.f ? (seconds - from.time) / span : 1.f;
    return from.value + (to.value - from.value) * EaseValue(to.ease, u);
  }
  return keys.back().value;
}

// Each state points into this clip's layers, so the clip must outlive the states. Layers beyond
// the size of the output are left out.
int VideoClip::Evaluate(float seconds, std::span<VideoLayerState> out) const {
  const int n = static_cast<int>(std::min(out.size(), m_Layers.size()));
  for (int i = 0; i < n; ++i) {
    const VideoLayer& layer = m_Layers[i];
    VideoLayerState& s = out[i];
    s.layer = &layer;
    s.position = {Sample(layer, VideoProperty::X, seconds),
                  Sample(layer, VideoProperty::Y, seconds)};
    s.scale = Sample(layer, VideoProperty::Scale, seconds);
    s.rotation = Sample(layer, VideoProperty::Rotation, seconds);
    // Parsing sets no range on base or key values, so opacity and reveal are limited here.
    s.opacity = std::clamp(Sample(layer, VideoProperty::Opacity, seconds), 0.f, 1.f);
    s.reveal = std::clamp(Sample(layer, VideoProperty::Reveal, seconds), 0.f, 1.f);
    s.color = layer.color;
    s.color.a *= s.opacity;
    const float end = layer.end >= 0.f ? layer.end : m_Length;
    // The end is exclusive, so a layer ending at 3 s and one starting at 3 s never show together.
    // A layer that lasts to the clip's end includes that last instant: in a 5 s clip it is still
    // visible at exactly 5 s.
    s.visible = seconds >= layer.start && (seconds < end || (end >= m_Length && seconds <= end)) &&
                s.color.a > 0.f;
  }
  return n;
}

}  // namespace engine
