#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine {

class JsonDocument;

/// A per-weapon set of clip replacements for a controller: wherever the controller plays a clip
/// of a listed name, the animator uses the replacement's length, loop flag and events instead.
/// Fields left out keep the controller's. Loaded from JSON:
///
///   {"controller": "hands", "clips": [
///      {"name": "Reload_Partial", "length": 2.4,
///       "events": [{"time": 0.15, "function": "PlayInSeq", "int": 0}]}]}
///
/// "controller" only documents which controller the set is written for.
class AnimatorOverrideController {
 public:
  struct ClipOverride {
    std::string name;
    int nameHash = 0;
    std::optional<float> length;  // seconds, > 0
    std::optional<bool> loop;
    std::optional<std::vector<AnimationEvent>> events;
  };

  /// As AnimatorController::Load: nullptr (every problem logged) when the file has errors.
  static std::shared_ptr<const AnimatorOverrideController> Load(const std::filesystem::path& path,
                                                                std::string_view label = {});
  static std::shared_ptr<const AnimatorOverrideController> Parse(std::string_view json,
                                                                 std::string_view label);

  const std::string& name() const { return m_Name; }
  const std::string& controllerName() const { return m_ControllerName; }
  const std::vector<ClipOverride>& overrides() const { return m_Overrides; }
  /// The replacement for the clip with this name hash, or nullptr.
  const ClipOverride* Find(int clipNameHash) const;

  /// `base` with the replacements applied.
  AnimationClip Apply(const AnimationClip& base) const;

 private:
  static std::shared_ptr<const AnimatorOverrideController> FromDocument(
      const JsonDocument& document);

  std::string m_Name;
  std::string m_ControllerName;
  std::vector<ClipOverride> m_Overrides;
};

}  // namespace engine
