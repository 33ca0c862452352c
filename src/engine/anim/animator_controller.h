#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/enum_names.h"

namespace engine {

class JsonDocument;
class JsonValue;

/// The animator's hash of a state or parameter name: 32-bit FNV-1a, stable across runs, so game
/// code may compute it once at static initialisation.
constexpr int AnimatorNameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

/// A call the clip makes when its playback passes `time` (normalised, 0..1 of the clip).
struct AnimationEvent {
  float time = 0.f;
  std::string functionName;
  int intParameter = 0;
};

/// A clip as the logic sees it: a length, whether it loops, and its events in time order.
struct AnimationClip {
  std::string name;
  int nameHash = 0;
  float length = 1.f;  // seconds at speed 1, > 0
  bool loop = false;
  std::vector<AnimationEvent> events;
};

/// One clip of a 1-D blend state, used around `threshold` of the blend parameter.
struct BlendChild {
  int clip = 0;  // index into AnimatorController::clips()
  float threshold = 0.f;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  int fullPathHash = 0;  // hash of "Layer.State"
  float speed = 1.f;
  int clip = -1;                  // single-clip state; -1 for a blend state
  int blendParameter = -1;        // float parameter index of a blend state
  std::vector<BlendChild> blend;  // ascending thresholds
};

enum class AnimatorParameterType : std::uint8_t { Float, Bool, Trigger };

inline constexpr auto kAnimatorParameterTypeNames = std::to_array<EnumName<AnimatorParameterType>>({
    {AnimatorParameterType::Float, "float"},
    {AnimatorParameterType::Bool, "bool"},
    {AnimatorParameterType::Trigger, "trigger"},
});

struct AnimatorParameter {
  std::string name;
  int nameHash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.f;
  bool defaultBool = false;
};

enum class AnimatorConditionMode : std::uint8_t {
  If,       // bool or trigger set
  IfNot,    // bool clear
  Greater,  // float above the threshold
  Less,     // float below the threshold
};

inline constexpr auto kAnimatorConditionModeNames = std::to_array<EnumName<AnimatorConditionMode>>({
    {AnimatorConditionMode::If, "if"},
    {AnimatorConditionMode::IfNot, "ifNot"},
    {AnimatorConditionMode::Greater, "greater"},
    {AnimatorConditionMode::Less, "less"},
});

struct AnimatorCondition {
  int parameter = 0;  // index into parameters()
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
};

/// A change of state, taken at once (there is no cross-fade in the logic) when every condition
/// holds and, with an exit time, once the state's normalised time has passed it.
struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0.f;              // normalised time of the source state
  float offset = 0.f;                // normalised time the destination starts at
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorLayer {
  std::string name;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  /// Any-state transitions first, then the others, each group in file order: the first that can
  /// be taken wins.
  std::vector<AnimatorTransition> transitions;
};

/// A state-machine asset shared by every animator that plays it. Loaded from JSON:
///
///   {
///     "parameters": [{"name": "Aim", "type": "float", "default": 0},
///                    {"name": "Reload", "type": "bool"}, {"name": "Active", "type": "trigger"}],
///     "layers": [{
///       "name": "Base", "defaultState": "Idle",
///       "states": [
///         {"name": "Idle", "clip": {"name": "Idle_Hip", "length": 2, "loop": true}},
///         {"name": "Fire", "speed": 1, "blend": {"parameter": "Aim", "children": [
///            {"threshold": 0, "clip": {"name": "Fire_Hip", "length": 0.25,
///                                      "events": [{"time": 0.5, "function": "F", "int": 1}]}},
///            {"threshold": 1, "clip": "Fire_Hip"}]}}],
///       "transitions": [
///         {"from": "Fire", "to": "Idle", "exitTime": 1},
///         {"from": "*", "to": "Dead", "conditions": [{"parameter": "Dead", "mode": "if"}]},
///         {"from": "Idle", "to": "Fire", "conditions": [
///            {"parameter": "Aim", "mode": "greater", "threshold": 0.5}], "offset": 0}]
///     }]
///   }
///
/// A clip is defined once (an object with name, length > 0, loop, events) and may be named again
/// by a string. "from": "*" is any state. Condition modes: "if", "ifNot" (bool/trigger),
/// "greater", "less" (float). A transition needs a condition or an exit time.
class AnimatorController {
 public:
  /// Reads and validates `path` (`label` names it in messages). Every problem is logged as
  /// `file: key: problem`; nullptr when there was any error, so broken data never half-plays.
  static std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& path,
                                                        std::string_view label = {});
  static std::shared_ptr<const AnimatorController> Parse(std::string_view json,
                                                         std::string_view label);

  const std::string& name() const { return m_Name; }
  const std::vector<AnimatorParameter>& parameters() const { return m_Parameters; }
  const std::vector<AnimationClip>& clips() const { return m_Clips; }
  const std::vector<AnimatorLayer>& layers() const { return m_Layers; }

  /// Index of the parameter, state or clip with this name hash, or -1.
  int FindParameter(int nameHash) const;
  int FindState(int layer, int nameHash) const;
  int FindClip(int nameHash) const;

 private:
  static std::shared_ptr<const AnimatorController> FromDocument(const JsonDocument& document);

  std::string m_Name;
  std::vector<AnimatorParameter> m_Parameters;
  std::vector<AnimationClip> m_Clips;
  std::vector<AnimatorLayer> m_Layers;
};

/// Reads a clip's events array (time in [0, 1], "function" required, optional "int") into
/// `events`, sorted by time. Shared by controllers and override sets.
void ReadAnimationEvents(const JsonValue& array, std::vector<AnimationEvent>& events);

}  // namespace engine
