/*
 * Reads sprite descriptions from JSON into one process-wide list that is searched by name. Load
 * empties the list, reads each entry into a local SpriteInfo and passes it to Register only if the
 * document's error count did not rise meanwhile, so the reading helpers reject a sprite by
 * reporting an error, not through their results. Register and Clear raise the version that tells
 * the atlas to repaint. They also change the list itself, so pointers and references from Find and
 * At must not be kept across them.
 */
#include "engine/ui/sprite_registry.h"

#include <algorithm>

#include "engine/base/hex_color.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// Matches the exact spelling, case included. `out` is left untouched when nothing matches, so the
// caller's default stands.
template <typename Enum, size_t N>
bool ParseName(const std::pair<std::string_view, Enum> (&names)[N], std::string_view text,
               Enum& out) {
  for (const auto& [name, value] : names) {
    if (name == text) {
      out = value;
      return true;
    }
  }
  return false;
}

constexpr std::pair<std::string_view, SpriteShape> kShapes[] = {
    {"bitmap", SpriteShape::Bitmap},
    {"rect", SpriteShape::Rect},
    {"roundedRect", SpriteShape::RoundedRect},
    {"circle", SpriteShape::Circle},
    {"ring", SpriteShape::Ring},
    {"picture", SpriteShape::Picture}};

constexpr std::pair<std::string_view, SpriteStrokeKind> kStrokeKinds[] = {
    {"circle", SpriteStrokeKind::Circle},
    {"ring", SpriteStrokeKind::Ring},
    {"rect", SpriteStrokeKind::Rect},
    {"line", SpriteStrokeKind::Line},
    {"polygon", SpriteStrokeKind::Polygon}};

// A missing colour quietly gives the fallback. A malformed one gives it too, but the reported
// error makes Load drop the sprite.
glm::vec4 ReadColor(const JsonValue& value, glm::vec4 fallback) {
  if (!value.Exists()) return fallback;
  if (!value.IsArray() && !value.IsObject()) {
    if (const std::optional<glm::vec4> color = ParseHexColor(value.AsString(""))) return *color;
    value.Error("must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    return fallback;
  }
  if (!value.IsArray() || (value.Size() != 3 && value.Size() != 4)) {
    value.Error("must be [r, g, b], [r, g, b, a] in 0..1 or \"#RRGGBB\"");
    return fallback;
  }
  // Starting from 1 makes a three-number colour opaque, whatever alpha the fallback has.
  glm::vec4 color{1.f};
  for (std::size_t i = 0; i < value.Size(); ++i) {
    color[static_cast<int>(i)] =
        value[i].AsFloat(fallback[static_cast<int>(i)], JsonRange::Between(0, 1));
  }
  return color;
}

// Starts above the atlas's initial 0, so the first SpriteAtlas::Current() call finds a difference
// and paints.
std::uint32_t s_Version = 1;

bool ReadPoint(const JsonValue& value, glm::vec2& point) {
  if (!value.IsArray() || value.Size() != 2) {
    value.Error("must be [x, y] in fractions of the sprite");
    return false;
  }
  // Painting multiplies these by the sprite's size: [0.5, 0.25] on a 64 x 64 picture lands at
  // pixel (32, 16).
  point = {value[std::size_t{0}].AsFloat(0.f), value[std::size_t{1}].AsFloat(0.f)};
  return true;
}

// Reads one picture layer; problems are reported on `entry` and the sprite is skipped.
void ReadStroke(const JsonValue& entry, std::vector<SpriteStroke>& strokes) {
  entry.WarnUnknownKeys(
      {"kind", "color", "at", "min", "max", "from", "to", "points", "radius", "width"});
  SpriteStroke stroke;
  const std::string kind = entry.RequireString("kind", "");
  if (!ParseName(kStrokeKinds, kind, stroke.kind)) {
    if (!kind.empty()) entry["kind"].Error("must be circle, ring, rect, line or polygon");
    return;
  }
  stroke.color = ReadColor(entry["color"], stroke.color);
  // Adds a point only when it reads well. A stroke may therefore end up short of points, but the
  // error reported keeps its sprite out of the registry.
  auto point = [&](std::string_view key) {
    glm::vec2 p{0.f};
    if (!entry[key].Exists()) {
      entry[key].Error("missing", false);
    } else if (ReadPoint(entry[key], p)) {
      stroke.points.push_back(p);
    }
  };
  switch (stroke.kind) {
    case SpriteStrokeKind::Circle:
    case SpriteStrokeKind::Ring:
      // The order of the calls in each case fixes the index that painting relies on: the centre is
      // points[0], and a rectangle or line uses points[0] and points[1].
      point("at");
      stroke.radius = entry.RequireFloat("radius", 0.5f, JsonRange::GreaterThan(0));
      if (stroke.kind == SpriteStrokeKind::Ring)
        stroke.width = entry.RequireFloat("width", 0.1f, JsonRange::GreaterThan(0));
      break;
    case SpriteStrokeKind::Rect:
      point("min");
      point("max");
      stroke.radius = entry.GetFloat("radius", 0.f, JsonRange::AtLeast(0));
      break;
    case SpriteStrokeKind::Line:
      point("from");
      point("to");
      stroke.width = entry.RequireFloat("width", 0.1f, JsonRange::GreaterThan(0));
      break;
    case SpriteStrokeKind::Polygon: {
      const JsonValue corners = entry.RequireArray("points");
      for (std::size_t i = 0; i < corners.Size(); ++i) {
        glm::vec2 p{0.f};
        if (ReadPoint(corners[i], p)) stroke.points.push_back(p);
      }
      // The Exists check keeps a missing list from also being reported as too short.
      if (corners.Exists() && corners.Size() < 3) corners.Error("needs at least 3 corners");
      break;
    }
  }
  strokes.push_back(std::move(stroke));
}

}  // namespace

std::uint32_t SpriteRegistry::version() {
  return s_Version;
}

std::vector<SpriteInfo>& SpriteRegistry::Entries() {
  // Built on first use, so registering does not depend on the order in which static objects are
  // initialized.
  static std::vector<SpriteInfo> entries;
  return entries;
}

bool SpriteRegistry::Load(const std::filesystem::path& path) {
  JsonDocument document;
  // A file that cannot be loaded returns before Clear, so the sprites already registered stay.
  // Past this point the old ones are gone, even if no new entry is good.
  if (!document.Load(path, path.string())) return false;
  const JsonValue root = document.Root();
  root.WarnUnknownKeys({"sprites"});
  const JsonValue sprites = root.RequireArray("sprites");
  Clear();
  for (std::size_t i = 0; i < sprites.Size(); ++i) {
    // The mark that decides this entry's fate: any error reported after it, down to a single
    // stroke's colour, rejects the whole sprite.
    const int errorsBefore = document.ErrorCount();
    const JsonValue entry = sprites[i].WithConsequence("sprite skipped");
    entry.WarnUnknownKeys(
        {"name", "shape", "size", "tint", "cornerRadius", "ringThickness", "file", "strokes"});
    SpriteInfo info;
    info.name = entry.RequireString("name", "");
    // The count check leaves this message to a name that is present but empty, without doubling an
    // error already reported for it.
    if (info.name.empty() && document.ErrorCount() == errorsBefore) {
      entry["name"].Error("must not be empty");
    }
    const std::string shape = entry.RequireString("shape", "rect");
    if (!ParseName(kShapes, shape, info.shape)) {
      entry["shape"].Error("must be bitmap, rect, roundedRect, circle, ring or picture");
    }
    const JsonValue size = entry["size"];
    if (size.Exists()) {
      if (!size.IsArray() || size.Size() != 2) {
        size.Error("must be [width, height]");
      } else {
        info.size = {size[std::size_t{0}].AsFloat(64.f, JsonRange::GreaterThan(0)),
                     size[std::size_t{1}].AsFloat(64.f, JsonRange::GreaterThan(0))};
      }
    }
    info.tint = ReadColor(entry["tint"], info.tint);
    info.cornerRadius = entry.GetFloat("cornerRadius", 0.f, JsonRange::AtLeast(0));
    info.ringThickness = entry.GetFloat("ringThickness", 0.25f, JsonRange::Between(0, 1));
    info.file = entry.GetString("file", "");
    // Files are named from the data folder, the one holding the sprites file's folder.
    if (!info.file.empty() && std::filesystem::path(info.file).is_relative()) {
      // For data/ui/sprites.json, two steps up give data, so icons/a.png becomes data/icons/a.png.
      // Absolute paths are kept as written.
      info.file = (path.parent_path().parent_path() / info.file).string();
    }
    if (info.shape == SpriteShape::Bitmap && info.file.empty()) {
      entry["file"].Error("a bitmap sprite needs a file", false);
    }
    // Strokes on other shapes are a known key, so they draw no warning, but they are not read.
    if (info.shape == SpriteShape::Picture) {
      const JsonValue strokes = entry.RequireArray("strokes");
      for (std::size_t k = 0; k < strokes.Size(); ++k) ReadStroke(strokes[k], info.strokes);
      if (strokes.Exists() && strokes.Size() == 0) strokes.Error("a picture needs strokes");
    }
    if (document.ErrorCount() == errorsBefore) Register(std::move(info));
  }
  return document.ErrorCount() == 0;
}

// A known name is overwritten in place and keeps its index: registering a, b and then a again
// leaves two entries with a first. Within one file, a later duplicate therefore wins.
void SpriteRegistry::Register(SpriteInfo info) {
  auto& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const SpriteInfo& e) { return e.name == info.name; });
  if (it != entries.end()) {
    *it = std::move(info);
  } else {
    entries.push_back(std::move(info));
  }
  ++s_Version;
}

// Raises the version even when the list was already empty.
void SpriteRegistry::Clear() {
  Entries().clear();
  ++s_Version;
}

const SpriteInfo* SpriteRegistry::Find(std::string_view name) {
  for (const SpriteInfo& info : Entries()) {
    // Names are compared one by one; Register keeps them unique, so the first match is the only
    // one.
    if (info.name == name) return &info;
  }
  return nullptr;
}

int SpriteRegistry::count() {
  return static_cast<int>(Entries().size());
}

}  // namespace engine
