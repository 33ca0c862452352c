#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_override_controller.h"
#include "engine/scene/component.h"

namespace engine {

enum class AnimatorUpdateMode : std::uint8_t {
  Normal,        // scaled time: stands still while the time scale is 0
  UnscaledTime,  // keeps playing while the world is frozen
};

/// What a layer is playing now.
struct AnimatorStateInfo {
  int shortNameHash = 0;  // AnimatorNameHash of the state's name
  int fullPathHash = 0;   // of "Layer.State"
  /// Cycles played: grows past 1 for every state; for a looping state its integer part counts the
  /// loops done.
  float normalizedTime = 0.f;
  float length = 0.f;  // seconds of one cycle at speed 1 (blended for a blend state)
  float speed = 1.f;   // the state's speed times the animator's
  bool loop = false;

  bool IsName(std::string_view name) const {
    int hash = AnimatorNameHash(name);
    return hash == shortNameHash || hash == fullPathHash;
  }
};

/// Plays an AnimatorController on its object: per layer a current state whose normalised time
/// advances by the frame time × speed / clip length, parameter-driven transitions, and clip
/// events sent to the IAnimationEventReceiver components of the same object. The engine steps
/// every enabled animator in its animator phase, in the order they were enabled. Each step first
/// takes at most one transition per layer (from what the last step left, so game code that runs
/// in Update always sees a clip's last frame before an exit-time transition leaves it), then
/// advances time and fires the events passed.
///
/// Deactivating the object or disabling the component pauses the animator where it is; it resumes
/// from there. Setting a controller or override set resets parameters and states to their
/// defaults. Stepping allocates nothing; unknown names are warned about once per animator.
class Animator final : public Component {
 public:
  /// Same as AnimatorNameHash; compute once and keep.
  static constexpr int StringToHash(std::string_view name) { return AnimatorNameHash(name); }

  /// Binds a controller (nullptr unbinds), with an optional override set, and resets.
  void SetController(std::shared_ptr<const AnimatorController> controller,
                     std::shared_ptr<const AnimatorOverrideController> overrides = nullptr);
  /// Replaces the override set (nullptr: the controller's own clips) and resets.
  void SetOverrideController(std::shared_ptr<const AnimatorOverrideController> overrides);
  const AnimatorController* controller() const { return m_Controller.get(); }
  const AnimatorOverrideController* overrideController() const { return m_Overrides.get(); }
  /// Parameters to their defaults, triggers cleared, every layer to its default state at time 0.
  void ResetToDefaults();

  void SetFloat(int nameHash, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int nameHash) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetBool(int nameHash, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int nameHash) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  /// Sets a trigger; it stays set until a transition that tests it is taken, or ResetTrigger.
  void SetTrigger(int nameHash);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int nameHash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  bool HasParameter(int nameHash) const;

  /// Switches `layer` (-1: the first layer that has the state) to the state at `normalizedTime`,
  /// effective inside the call: GetCurrentAnimatorStateInfo reports it at once, and the next step
  /// advances from there (firing events at exactly that time too). Unknown states are warned about
  /// and ignored.
  void Play(int stateNameHash, int layer = -1, float normalizedTime = 0.f);
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.f) {
    Play(StringToHash(stateName), layer, normalizedTime);
  }
  bool HasState(int layer, int stateNameHash) const;

  /// The layer's current state; a default info for a layer that does not exist.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  int layerCount() const { return static_cast<int>(m_Layers.size()); }

  /// Multiplier on every state's speed; 0 holds the animator still (no events fire).
  float speed() const { return m_Speed; }
  void SetSpeed(float speed);
  AnimatorUpdateMode updateMode() const { return m_UpdateMode; }
  void SetUpdateMode(AnimatorUpdateMode mode) { m_UpdateMode = mode; }

  /// Advances by `seconds` as one engine step would (the engine calls this; tools may too).
  void Step(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct LayerRuntime {
    int state = 0;
    float normalizedTime = 0.f;
    float previousNormalizedTime = 0.f;  // before the last advance
    bool justEntered = true;             // events at the entry time itself still fire
  };
  struct ParameterValue {
    float floatValue = 0.f;
    bool boolValue = false;
  };

  void Rebind();
  int ParameterIndex(int nameHash, AnimatorParameterType type, bool forWrite) const;
  void WarnOnce(int hash, const char* what) const;
  void Enter(int layer, int state, float normalizedTime);
  bool TryTransition(int layer);
  bool ExitTimeReached(const LayerRuntime& runtime, float exitTime, bool loop) const;
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void Advance(int layer, float seconds);
  /// Length and loop flag of a state now, and the clip whose events it fires.
  void Resolve(const AnimatorState& state, float& length, bool& loop, int& eventClip) const;
  /// Sends one event; false when the animator can no longer continue this step.
  bool Dispatch(const AnimationEvent& event, std::uint32_t serial);

  std::shared_ptr<const AnimatorController> m_Controller;
  std::shared_ptr<const AnimatorOverrideController> m_Overrides;
  std::vector<AnimationClip> m_Clips;  // the controller's clips with the overrides applied
  std::vector<ParameterValue> m_Parameters;
  std::vector<LayerRuntime> m_Layers;
  mutable std::vector<int> m_Warned;
  std::uint32_t m_PlaybackSerial = 0;  // bumped by every state change and reset
  float m_Speed = 1.f;
  AnimatorUpdateMode m_UpdateMode = AnimatorUpdateMode::Normal;
};

}  // namespace engine
