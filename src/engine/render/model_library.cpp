/*
 * Turns JSON text into immutable, shared models and keeps them by name. LoadFolder passes each
 * file to LoadFile, which reads the text and hands it to Parse; what comes back goes into the map
 * through Add. Parse collects errors per part, so one bad part is dropped without losing the rest,
 * and reads sockets only once a usable part exists. Loaded models are handed out as shared
 * pointers to const, so a holder keeps its model even after the map entry is replaced.
 */
#include "engine/render/model_library.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/data_files.h"
#include "engine/base/hex_color.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/quat.h"

namespace engine {
namespace {

// "#RRGGBB" or [r, g, b] (0..1). Reports at `value` and returns false when it is neither.
bool ReadColor(const JsonValue& value, glm::vec3& out) {
  const nlohmann::json* raw = value.Raw();
  if (raw->is_string()) {
    // The reference points into the JSON document, so no string is copied.
    const std::string& text = raw->get_ref<const std::string&>();
    // Models are opaque: only "#RRGGBB".
    if (const std::optional<glm::vec4> c = ParseHexColor(text); c && text.size() == 7) {
      out = glm::vec3(*c);
      return true;
    }
  } else if (raw->is_array() && raw->size() == 3 &&
             std::all_of(raw->begin(), raw->end(), [](const auto& e) {
               // The is_number test must come first, because get<double>() throws on a string or
               // an object. NaN cannot pass the two range tests.
               return e.is_number() && e.template get<double>() >= 0.0 &&
                      e.template get<double>() <= 1.0;
             })) {
    for (int i = 0; i < 3; ++i) out[i] = (*raw)[i].get<float>();
    return true;
  }
  value.Error("must be \"#RRGGBB\" or [r, g, b] in 0..1");
  return false;
}

// Reads three finite numbers. On failure `out` may already be overwritten, so callers must drop
// whatever it belongs to.
bool ReadVector(const JsonValue& value, glm::vec3& out) {
  const nlohmann::json* raw = value.Raw();
  if (raw->is_array() && raw->size() == 3 &&
      std::all_of(raw->begin(), raw->end(), [](const auto& e) { return e.is_number(); })) {
    for (int i = 0; i < 3; ++i) out[i] = (*raw)[i].get<float>();
    // Checked after narrowing to float: 1e39 is a valid double but too large for a float.
    if (std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z)) return true;
  }
  value.Error("must be [x, y, z]");
  return false;
}

// Appends the good sockets to `model`. Nothing here can refuse the model itself: absent sockets
// are fine, and a bad one is reported and left out.
void ReadSockets(const JsonValue& sockets, ModelAsset& model) {
  if (!sockets.Exists()) return;
  if (!sockets.IsObject()) {
    sockets.Error("must be an object of named sockets");
    return;
  }
  for (const std::string& name : sockets.Keys()) {
    JsonValue socket = sockets[name].WithConsequence("socket skipped");
    if (!socket.IsObject()) {
      socket.Error("must be an object");
      continue;
    }
    socket.WarnUnknownKeys({"position", "rotation", "comment"});
    ModelSocket out{name};
    bool good = true;
    if (socket["position"].Exists()) good = ReadVector(socket["position"], out.position) && good;
    // ReadVector stands left of `&&` so that a bad rotation is still reported after a bad
    // position; the other order would short-circuit past it.
    if (socket["rotation"].Exists())
      good = ReadVector(socket["rotation"], out.eulerDegrees) && good;
    if (good) model.sockets.push_back(std::move(out));
  }
}

}  // namespace

// A linear search. The pointer refers into `sockets`, so it lasts only as long as the model lives
// and that vector is unchanged.
const ModelSocket* ModelAsset::FindSocket(std::string_view socketName) const {
  for (const ModelSocket& socket : sockets) {
    if (socket.name == socketName) return &socket;
  }
  return nullptr;
}

ModelAsset::Box ModelAsset::Bounds() const {
  if (parts.empty()) return {};
  // Starts inside out, so the first corner replaces both ends. It has to be lowest(), since min()
  // of a float is the smallest positive value.
  Box box{glm::vec3(std::numeric_limits<float>::max()),
          glm::vec3(std::numeric_limits<float>::lowest())};
  for (const ModelPart& part : parts) {
    const glm::vec3 half = PrimitiveHalfExtents(part.kind) * part.scale;
    const glm::quat rotation = Quat::Euler(part.eulerDegrees);
    for (int corner = 0; corner < 8; ++corner) {
      // Bits 0, 1 and 2 of `corner` choose the X, Y and Z side: corner 5 (binary 101) gives (1,
      // -1, 1).
      const glm::vec3 sign{(corner & 1) != 0 ? 1.f : -1.f, (corner & 2) != 0 ? 1.f : -1.f,
                           (corner & 4) != 0 ? 1.f : -1.f};
      const glm::vec3 at = part.position + rotation * (half * sign);
      box.min = glm::min(box.min, at);
      box.max = glm::max(box.max, at);
    }
  }
  return box;
}

std::shared_ptr<const ModelAsset> ModelLibrary::Parse(std::string_view json, std::string_view label,
                                                      std::string_view name) {
  JsonDocument document;
  if (!document.Parse(json, label)) return nullptr;
  JsonValue root = document.Root();
  root.WarnUnknownKeys({"parts", "sockets", "comment"});
  JsonValue parts = root.RequireArray("parts");
  auto model = std::make_shared<ModelAsset>();
  model->name = std::string(name);
  for (const JsonValue& entry : parts.Elements()) {
    JsonValue part = entry.WithConsequence("part skipped");
    if (!part.IsObject()) {
      part.Error("must be an object");
      continue;
    }
    part.WarnUnknownKeys({"primitive", "color", "position", "rotation", "scale", "emissive",
                          "texture", "textureScale", "textureStrength", "comment"});
    // Taken after the unknown-key check, so nothing reported there counts against the part. Any
    // error counted from here on drops it.
    const int errorsBefore = document.ErrorCount();
    ModelPart out;
    std::string kindName = part.RequireString("primitive", "");
    if (auto kind = PrimitiveKindFromName(kindName)) {
      out.kind = *kind;
    } else if (part["primitive"].Exists()) {
      // Skipped when the key is absent, so a missing primitive does not also get this message.
      part["primitive"].Error("must be box, sphere, capsule, cylinder or plane");
    }
    glm::vec3 rgb = out.material.color;
    if (part["color"].Exists() && ReadColor(part["color"], rgb)) out.material.color = {rgb, 1.f};
    // The results of these reads are ignored on purpose: a failure raises the error count, which
    // decides below. Reading on lets one load report every bad key of the part.
    if (part["emissive"].Exists()) ReadColor(part["emissive"], out.material.emissive);
    if (part["position"].Exists()) ReadVector(part["position"], out.position);
    if (part["rotation"].Exists()) ReadVector(part["rotation"], out.eulerDegrees);
    if (part["scale"].Exists()) ReadVector(part["scale"], out.scale);
    if (part["texture"].Exists()) {
      if (auto texture = ProceduralTextureFromName(part.GetString("texture", "")))
        out.material.texture = *texture;
      else
        part["texture"].Error("must be none, checker, stripes, noise or planks");
    }
    out.material.textureScale =
        part.GetFloat("textureScale", out.material.textureScale, JsonRange::GreaterThan(0));
    out.material.textureStrength =
        part.GetFloat("textureStrength", out.material.textureStrength, JsonRange::Between(0, 1));
    if (document.ErrorCount() == errorsBefore) model->parts.push_back(out);
  }
  if (model->parts.empty()) {
    // A string_view need not end in a null character, so its length is passed as the `%.*s`
    // precision, which must be an int.
    Log::Errorf("%.*s: parts: no usable part; model skipped", static_cast<int>(label.size()),
                label.data());
    return nullptr;
  }
  ReadSockets(root["sockets"], *model);
  return model;
}

// The model's name comes from the file's stem, while `label` serves only for log messages.
std::shared_ptr<const ModelAsset> ModelLibrary::LoadFile(const std::filesystem::path& file,
                                                         std::string_view label) {
  std::string reason;
  const std::optional<std::string> text = DataFiles::ReadText(file, reason);
  if (!text) {
    Log::Errorf("%.*s: %s; model skipped", static_cast<int>(label.size()), label.data(),
                reason.c_str());
    return nullptr;
  }
  return Parse(*text, label, file.stem().string());
}

// Adds to what is already held: a model of the same name is replaced, and others stay. Files that
// fail are not counted and do not stop the rest.
int ModelLibrary::LoadFolder(const std::filesystem::path& folder) {
  if (!DataFiles::IsFolder(folder)) {
    Log::Errorf("%s: model folder not found", folder.string().c_str());
    return 0;
  }
  const std::vector<std::filesystem::path> files = DataFiles::List(folder, ".json");
  int loaded = 0;
  for (const auto& file : files) {
    if (auto model = LoadFile(file, "data/models/" + file.filename().string())) {
      Add(std::move(model));
      ++loaded;
    }
  }
  return loaded;
}

void ModelLibrary::Add(std::shared_ptr<const ModelAsset> model) {
  if (!model) return;
  // std::move is only a cast here; the pointer is emptied by the assignment itself, after
  // `model->name` has been used to find the slot.
  m_Models[model->name] = std::move(model);
}

// The map's std::less<> lets it search by string_view without building a std::string. The returned
// copy shares ownership.
std::shared_ptr<const ModelAsset> ModelLibrary::Find(std::string_view name) const {
  auto it = m_Models.find(name);
  return it == m_Models.end() ? nullptr : it->second;
}

}  // namespace engine
