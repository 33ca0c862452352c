/*
 * Plays state machines by moving a clock per layer and calling event receivers as that clock
 * passes event times. AnimatorSystem holds the enabled animators and, once per tick, hands them
 * the scaled or unscaled frame time through Animator::Step. For each layer, Step tries a
 * transition and then advances time; both ask Resolve how long the current clip or blend lasts.
 * Enter and ResetToDefaults bump m_PlaybackSerial, which lets an event walk notice that a receiver
 * has replaced the playback under it. Rebind must follow a change of controller or overrides,
 * because the runtime lists are indexed in the controller's order.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_event_receiver.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/tween/phase_hook_slot.h"

namespace engine {

namespace {

constexpr int kMaxLoopsPerStep = 64;  // events of a looping clip fired in one step, at most

/// Enabled animators in the order they were enabled, stepped once per tick.
class AnimatorSystem {
 public:
  static AnimatorSystem& Instance() {
    static AnimatorSystem system;
    return system;
  }

  void Add(Animator* animator) {
    m_Hook.Ensure(
        EnginePhase::Animators, [this] { Step(); }, [this] { m_Animators.clear(); });
    m_Animators.push_back(animator);
  }

  void Remove(Animator* animator) {
    auto it = std::find(m_Animators.begin(), m_Animators.end(), animator);
    // The animator may already be gone, since the hook's second callback empties the list;
    // removing it then does nothing.
    if (it == m_Animators.end()) return;
    if (m_Stepping) {
      *it = nullptr;  // compacted after the step, so the walk keeps its place
      m_Dirty = true;
    } else {
      m_Animators.erase(it);
    }
  }

 private:
  void Step() {
    m_Stepping = true;
    // Both clocks are read once before the walk, so a receiver that changes the time scale does
    // not give later animators a different frame time.
    float scaled = Time::deltaTime();
    float unscaled = Time::unscaledDeltaTime();
    std::size_t count = m_Animators.size();  // those enabled during the step start next tick
    // Walks by index, not iterator: an event can enable another animator, and the push_back in Add
    // may move the vector's storage.
    for (std::size_t i = 0; i < count; ++i) {
      Animator* animator = m_Animators[i];
      // An empty slot belongs to an animator that was disabled earlier in this same step.
      if (animator == nullptr) continue;
      animator->Step(animator->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled
                                                                                : scaled);
    }
    m_Stepping = false;
    if (m_Dirty) {
      // Erasing keeps the remaining order, so animators still run in the order they were enabled.
      std::erase(m_Animators, nullptr);
      m_Dirty = false;
    }
  }

  PhaseHookSlot m_Hook;
  std::vector<Animator*> m_Animators;
  bool m_Stepping = false;
  bool m_Dirty = false;
};

}  // namespace

void Animator::OnEnable() {
  // Room for eight names up front, so the first warnings do not allocate in the middle of a step.
  m_Warned.reserve(8);
  AnimatorSystem::Instance().Add(this);
}

void Animator::OnDisable() {
  // Only the registration goes; states, times and parameters stay, which is what lets playback
  // resume. Enabling again puts the animator at the end of the order.
  AnimatorSystem::Instance().Remove(this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller,
                             std::shared_ptr<const AnimatorOverrideController> overrides) {
  // Both members are replaced before Rebind, which reads them together. With a null controller it
  // leaves no clips, parameters or layers, and Step returns at once.
  m_Controller = std::move(controller);
  m_Overrides = std::move(overrides);
  Rebind();
}

void Animator::SetOverrideController(std::shared_ptr<const AnimatorOverrideController> overrides) {
  m_Overrides = std::move(overrides);
  Rebind();
}

// Builds m_Clips with one entry per controller clip at the same index, because states and blend
// children refer to clips by that index.
void Animator::Rebind() {
  m_Clips.clear();
  if (m_Controller) {
    for (const AnimationClip& clip : m_Controller->clips()) {
      m_Clips.push_back(m_Overrides ? m_Overrides->Apply(clip) : clip);
    }
    if (m_Overrides) {
      for (const auto& entry : m_Overrides->overrides()) {
        // An override that matches no clip has no effect on playback, so it is reported here and
        // otherwise ignored.
        if (m_Controller->FindClip(entry.nameHash) < 0) {
          Log::Warningf(
              "Animator: override set \"%s\" replaces clip \"%s\", which controller "
              "\"%s\" does not play",
              m_Overrides->name().c_str(), entry.name.c_str(), m_Controller->name().c_str());
        }
      }
    }
  }
  ResetToDefaults();
}

void Animator::ResetToDefaults() {
  // Bumped before the early return, so an event walk in progress also stops when the controller
  // was removed.
  ++m_PlaybackSerial;
  m_Parameters.clear();
  m_Layers.clear();
  if (!m_Controller) return;
  for (const AnimatorParameter& p : m_Controller->parameters()) {
    // The type test keeps a trigger cleared at start whatever its defaultBool holds.
    m_Parameters.push_back(
        {p.defaultFloat, p.type == AnimatorParameterType::Bool && p.defaultBool});
  }
  for (const AnimatorLayer& layer : m_Controller->layers()) {
    LayerRuntime runtime;
    // The other fields keep their initial values: time 0, and justEntered set so that an event at
    // time 0 can fire.
    runtime.state = layer.defaultState;
    m_Layers.push_back(runtime);
  }
}

void Animator::WarnOnce(int hash, const char* what) const {
  // Looked up by hash alone, so one name gives one warning per animator, even if a later call
  // fails for another reason. Resets do not clear the record.
  if (std::find(m_Warned.begin(), m_Warned.end(), hash) != m_Warned.end()) return;
  m_Warned.push_back(hash);
  const GameObject* object = gameObject();
  Log::Warningf("Animator on \"%s\": %s (name hash %d)",
                object != nullptr ? object->name().c_str() : "?", what, hash);
}

int Animator::ParameterIndex(int nameHash, AnimatorParameterType type, bool forWrite) const {
  int index = m_Controller ? m_Controller->FindParameter(nameHash) : -1;
  if (index < 0) {
    WarnOnce(nameHash, "no parameter of this name");
    return -1;
  }
  AnimatorParameterType actual = m_Controller->parameters()[index].type;
  // Reading is looser than writing: GetBool may read a trigger, but SetBool on a trigger, or
  // SetTrigger on a bool, is refused with a warning. Floats never mix with the other two.
  bool boolLike = type != AnimatorParameterType::Float && actual != AnimatorParameterType::Float;
  if (actual != type && !(boolLike && !forWrite)) {
    WarnOnce(nameHash, "parameter used as the wrong type");
    return -1;
  }
  // The controller's index also fits m_Parameters, which ResetToDefaults fills in the same order.
  return index;
}

void Animator::SetFloat(int nameHash, float value) {
  int index = ParameterIndex(nameHash, AnimatorParameterType::Float, true);
  if (index >= 0) m_Parameters[index].floatValue = value;
}

float Animator::GetFloat(int nameHash) const {
  int index = ParameterIndex(nameHash, AnimatorParameterType::Float, false);
  return index >= 0 ? m_Parameters[index].floatValue : 0.f;
}

void Animator::SetBool(int nameHash, bool value) {
  int index = ParameterIndex(nameHash, AnimatorParameterType::Bool, true);
  if (index >= 0) m_Parameters[index].boolValue = value;
}

bool Animator::GetBool(int nameHash) const {
  int index = ParameterIndex(nameHash, AnimatorParameterType::Bool, false);
  return index >= 0 && m_Parameters[index].boolValue;
}

void Animator::SetTrigger(int nameHash) {
  int index = ParameterIndex(nameHash, AnimatorParameterType::Trigger, true);
  if (index >= 0) m_Parameters[index].boolValue = true;
}

void Animator::ResetTrigger(int nameHash) {
  int index = ParameterIndex(nameHash, AnimatorParameterType::Trigger, true);
  if (index >= 0) m_Parameters[index].boolValue = false;
}

bool Animator::HasParameter(int nameHash) const {
  // Gives no warning, unlike the getters, so callers can use it to probe for a name.
  return m_Controller && m_Controller->FindParameter(nameHash) >= 0;
}

bool Animator::HasState(int layer, int stateNameHash) const {
  return m_Controller && m_Controller->FindState(layer, stateNameHash) >= 0;
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  if (!m_Controller) {
    WarnOnce(stateNameHash, "Play without a controller");
    return;
  }
  int state = -1;
  if (layer < 0) {
    // Ends at the first layer that has the state, with `layer` left on it. For a state found in
    // layer 1, l=0 yields -1, l=1 yields its index, and the loop stops with layer 1.
    for (int l = 0; l < layerCount() && state < 0; ++l) {
      state = m_Controller->FindState(l, stateNameHash);
      layer = l;
    }
  } else {
    // FindState returns -1 for a layer out of range, so a bad layer ends in the same warning as an
    // unknown state.
    state = m_Controller->FindState(layer, stateNameHash);
  }
  if (state < 0) {
    WarnOnce(stateNameHash, "Play of a state this controller does not have");
    return;
  }
  // Values above 1 are kept: 2.25 starts a looping state a quarter into its third cycle.
  if (!std::isfinite(normalizedTime) || normalizedTime < 0.f) normalizedTime = 0.f;
  Enter(layer, state, normalizedTime);
}

// Callers must pass a valid layer and state, as neither is checked here. Both times start equal,
// so no exit point counts as passed before the state has advanced.
void Animator::Enter(int layer, int state, float normalizedTime) {
  LayerRuntime& runtime = m_Layers[layer];
  runtime.state = state;
  runtime.normalizedTime = runtime.previousNormalizedTime = normalizedTime;
  runtime.justEntered = true;
  ++m_PlaybackSerial;
}

void Animator::SetSpeed(float speed) {
  if (!std::isfinite(speed)) {
    Log::Warningf("Animator: speed must be finite (got %g); kept %g", static_cast<double>(speed),
                  static_cast<double>(m_Speed));
    return;
  }
  // A negative speed is accepted; Advance then runs the time back and holds it at 0.
  m_Speed = speed;
}

void Animator::Resolve(const AnimatorState& state, float& length, bool& loop,
                       int& eventClip) const {
  if (state.blendParameter < 0) {
    const AnimationClip& clip = m_Clips[state.clip];
    length = clip.length;
    loop = clip.loop;
    eventClip = state.clip;
    return;
  }
  const std::vector<BlendChild>& children = state.blend;
  float p = m_Parameters[state.blendParameter].floatValue;
  // Finds the first child whose threshold is not below p. With thresholds 0, 1, 3 and p = 2,
  // `upper` is 2, so children 1 and 2 blend. A NaN p compares false at once and selects the first
  // child.
  std::size_t upper = 0;
  while (upper < children.size() && children[upper].threshold < p) ++upper;
  if (upper == 0 || upper == children.size()) {
    // At or beyond the outer thresholds the nearest child plays alone.
    int only = children[upper == 0 ? 0 : children.size() - 1].clip;
    length = m_Clips[only].length;
    loop = m_Clips[only].loop;
    eventClip = only;
    return;
  }
  const BlendChild& lo = children[upper - 1];
  const BlendChild& hi = children[upper];
  // The divisor is above 0 because ReadBlend refuses thresholds that do not rise. For p = 2
  // between 1 and 3, w is 0.5; clips of 1 s and 2 s give a length of 1.5 s, and the tie leaves the
  // events to the lower child.
  float w = (p - lo.threshold) / (hi.threshold - lo.threshold);
  length = m_Clips[lo.clip].length + (m_Clips[hi.clip].length - m_Clips[lo.clip].length) * w;
  // Only the heavier clip's events fire, so a blend of two attack variants deals one hit.
  eventClip = w > 0.5f ? hi.clip : lo.clip;
  loop = m_Clips[eventClip].loop;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!m_Controller || layer < 0 || layer >= layerCount()) return info;
  const LayerRuntime& runtime = m_Layers[layer];
  const AnimatorState& state = m_Controller->layers()[layer].states[runtime.state];
  int eventClip = 0;
  info.shortNameHash = state.nameHash;
  info.fullPathHash = state.fullPathHash;
  info.normalizedTime = runtime.normalizedTime;
  Resolve(state, info.length, info.loop, eventClip);
  info.speed = state.speed * m_Speed;
  return info;
}

// An empty list holds, which is how a transition with just an exit time passes.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  for (const AnimatorCondition& c : transition.conditions) {
    const ParameterValue& v = m_Parameters[c.parameter];
    switch (c.mode) {
      case AnimatorConditionMode::If:
        if (!v.boolValue) return false;
        break;
      case AnimatorConditionMode::IfNot:
        if (v.boolValue) return false;
        break;
      case AnimatorConditionMode::Greater:
        // Written as a negated comparison so that a NaN value fails the condition. Equality fails
        // both Greater and Less.
        if (!(v.floatValue > c.threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (!(v.floatValue < c.threshold)) return false;
        break;
    }
  }
  return true;
}

bool Animator::ExitTimeReached(const LayerRuntime& runtime, float exitTime, bool loop) const {
  // Once reached, this kind of exit stays open. An exit time of 2.5 on a looping state waits for
  // two and a half cycles.
  if (!loop || exitTime >= 1.f) return runtime.normalizedTime >= exitTime;
  // A looping state offers an exit below 1 once per cycle, when its playback passes that point.
  float now = runtime.normalizedTime - exitTime;
  float before = runtime.previousNormalizedTime - exitTime;
  // Nothing has been played since entry, so no point was passed. A state entered at 0.8 with an
  // exit at 0.75 gets its first chance at 1.75.
  if (runtime.justEntered) return false;
  // With exit 0.75, going from 1.7 to 1.8 gives 0.95 and 1.05, whose floors 0 and 1 differ, so the
  // exit opens. From 1.8 to 1.9 both floors are 1 and it is closed again.
  return std::floor(now) > std::floor(before) && now >= 0.f;
}

bool Animator::TryTransition(int layer) {
  const AnimatorLayer& def = m_Controller->layers()[layer];
  const LayerRuntime& runtime = m_Layers[layer];
  float length = 0.f;
  bool loop = false;
  int eventClip = 0;
  // Just the loop flag is used here; ExitTimeReached needs it.
  Resolve(def.states[runtime.state], length, loop, eventClip);
  for (const AnimatorTransition& t : def.transitions) {
    if (t.from == AnimatorTransition::kAnyState) {
      if (t.to == runtime.state && !t.canTransitionToSelf) continue;
    } else if (t.from != runtime.state) {
      continue;
    }
    if (t.hasExitTime && !ExitTimeReached(runtime, t.exitTime, loop)) continue;
    if (!ConditionsHold(t)) continue;
    // Triggers are cleared only once the whole transition has passed, so a failed attempt keeps
    // them. Parameters are shared, so a lower layer can use up a trigger before a higher one tests
    // it in the same step.
    for (const AnimatorCondition& c : t.conditions) {
      if (m_Controller->parameters()[c.parameter].type == AnimatorParameterType::Trigger) {
        m_Parameters[c.parameter].boolValue = false;
      }
    }
    Enter(layer, t.to, t.offset);
    return true;
  }
  return false;
}

void Animator::Step(float seconds) {
  if (!m_Controller || !std::isfinite(seconds)) return;
  // The layer count is read again on each pass, since a receiver may bind another controller
  // during Advance.
  for (int layer = 0; layer < layerCount(); ++layer) {
    TryTransition(layer);
    Advance(layer, seconds);
    // Without an object the enabled check is skipped, so a detached animator stepped by hand still
    // runs its remaining layers.
    if (!isActiveAndEnabled() && gameObject() != nullptr) return;  // an event switched us off
  }
}

void Animator::Advance(int layer, float seconds) {
  LayerRuntime& runtime = m_Layers[layer];
  const AnimatorState& state = m_Controller->layers()[layer].states[runtime.state];
  float length = 1.f;
  bool loop = false;
  int eventClip = 0;
  Resolve(state, length, loop, eventClip);
  // Delta is in cycles: 0.1 s at state speed 2 on a 0.5 s clip moves 0.4 of a cycle.
  float delta = seconds * m_Speed * state.speed / length;
  if (!(delta > 0.f)) {
    // Standing still (speed 0 or a frozen clock) fires nothing; running backwards stops at 0.
    if (delta < 0.f) runtime.normalizedTime = std::max(0.f, runtime.normalizedTime + delta);
    // justEntered stays set, so an event at the entry time waits until playback really moves
    // forward.
    return;
  }
  float before = runtime.normalizedTime;
  float now = before + delta;
  // The runtime is fully updated before events go out. A receiver then reads the new time, and a
  // Play it makes is not overwritten here.
  bool inclusive = runtime.justEntered;
  runtime.previousNormalizedTime = before;
  runtime.normalizedTime = now;
  runtime.justEntered = false;

  const std::vector<AnimationEvent>& events = m_Clips[eventClip].events;
  if (events.empty()) return;
  std::uint32_t serial = m_PlaybackSerial;
  // A non-looping clip is checked in cycle 0 alone, so its events do not repeat although the time
  // grows past 1.
  int firstCycle = loop ? static_cast<int>(std::floor(before)) : 0;
  int lastCycle = loop ? static_cast<int>(std::floor(now)) : 0;
  // Events beyond the cap are dropped, not postponed, since the stored time has already advanced
  // in full.
  lastCycle = std::min(lastCycle, firstCycle + kMaxLoopsPerStep);
  for (int cycle = firstCycle; cycle <= lastCycle; ++cycle) {
    for (const AnimationEvent& event : events) {
      float at = static_cast<float>(cycle) + event.time;
      // The window excludes `before` and includes `now`, so neighbouring steps do not fire an
      // event twice. From 0.9 to 1.2 on a loop, an event at 0.1 fires as 1.1 in cycle 1. The entry
      // step includes its start as well.
      bool passed = at > before || (inclusive && at == before);
      if (!passed || at > now) continue;
      // Returns without touching `events` again, since a receiver that rebinds has cleared
      // m_Clips.
      if (!Dispatch(event, serial)) return;
    }
  }
}

bool Animator::Dispatch(const AnimationEvent& event, std::uint32_t serial) {
  GameObject* object = gameObject();
  if (object == nullptr) return false;
  // The count is read again on each pass because a receiver may change the object's components.
  for (int i = 0; i < object->componentCount(); ++i) {
    Component* component = object->GetComponentAt(i);
    auto* receiver = dynamic_cast<IAnimationEventReceiver*>(component);
    if (receiver == nullptr || !component->enabled()) continue;
    receiver->OnAnimationEvent(event.functionName, event.intParameter);
    // A receiver may replay the state or switch the object off; the rest of this pass belongs
    // to a playback that no longer exists.
    if (m_PlaybackSerial != serial || !isActiveAndEnabled()) {
      return false;
    }
  }
  return true;
}

}  // namespace engine
