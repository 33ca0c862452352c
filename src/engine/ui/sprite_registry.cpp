#include "engine/ui/sprite_registry.h"

#include <algorithm>

#include "engine/base/json.h"
#include "engine/base/log.h"

namespace engine {

namespace {

bool ParseShape(std::string_view text, SpriteShape& shape) {
  static constexpr std::pair<std::string_view, SpriteShape> kShapes[] = {
      {"bitmap", SpriteShape::Bitmap},
      {"rect", SpriteShape::Rect},
      {"roundedRect", SpriteShape::RoundedRect},
      {"circle", SpriteShape::Circle},
      {"ring", SpriteShape::Ring}};
  for (const auto& [name, value] : kShapes) {
    if (name == text) {
      shape = value;
      return true;
    }
  }
  return false;
}

glm::vec4 ReadColor(const JsonValue& value, glm::vec4 fallback) {
  if (!value.Exists()) return fallback;
  if (!value.IsArray() || (value.Size() != 3 && value.Size() != 4)) {
    value.Error("must be [r, g, b] or [r, g, b, a] in 0..1");
    return fallback;
  }
  glm::vec4 color{1.f};
  for (std::size_t i = 0; i < value.Size(); ++i) {
    color[static_cast<int>(i)] =
        value[i].AsFloat(fallback[static_cast<int>(i)], JsonRange::Between(0, 1));
  }
  return color;
}

}  // namespace

std::vector<SpriteInfo>& SpriteRegistry::Entries() {
  static std::vector<SpriteInfo> entries;
  return entries;
}

bool SpriteRegistry::Load(const std::filesystem::path& path) {
  JsonDocument document;
  if (!document.Load(path, path.string())) return false;
  const JsonValue root = document.Root();
  root.WarnUnknownKeys({"sprites"});
  const JsonValue sprites = root.RequireArray("sprites");
  Clear();
  for (std::size_t i = 0; i < sprites.Size(); ++i) {
    const int errorsBefore = document.ErrorCount();
    const JsonValue entry = sprites[i].WithConsequence("sprite skipped");
    entry.WarnUnknownKeys(
        {"name", "shape", "size", "tint", "cornerRadius", "ringThickness", "file"});
    SpriteInfo info;
    info.name = entry.RequireString("name", "");
    if (info.name.empty() && document.ErrorCount() == errorsBefore) {
      entry["name"].Error("must not be empty");
    }
    const std::string shape = entry.RequireString("shape", "rect");
    if (!ParseShape(shape, info.shape)) {
      entry["shape"].Error("must be bitmap, rect, roundedRect, circle or ring");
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
    if (info.shape == SpriteShape::Bitmap && info.file.empty()) {
      entry["file"].Error("a bitmap sprite needs a file", false);
    }
    if (document.ErrorCount() == errorsBefore) Register(std::move(info));
  }
  return document.ErrorCount() == 0;
}

void SpriteRegistry::Register(SpriteInfo info) {
  auto& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const SpriteInfo& e) { return e.name == info.name; });
  if (it != entries.end()) {
    *it = std::move(info);
  } else {
    entries.push_back(std::move(info));
  }
}

void SpriteRegistry::Clear() {
  Entries().clear();
}

const SpriteInfo* SpriteRegistry::Find(std::string_view name) {
  for (const SpriteInfo& info : Entries()) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

int SpriteRegistry::count() {
  return static_cast<int>(Entries().size());
}

}  // namespace engine
