/*
 * Turns a JSON document into an AnimatorController whose names are resolved to list indexes.
 * FromDocument reads the parameters first and then the layers; within a layer the states come
 * before the default state and the transitions, because later steps look names up in the lists
 * built by earlier ones. Clips from all layers go into one shared list, so a state can reuse a
 * clip defined before it. A bad entry is reported and skipped so that reading can go on, but a
 * document with errors yields no controller.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <optional>

#include "engine/base/json.h"
#include "engine/base/json_fields.h"

namespace engine {

namespace {

constexpr std::string_view kAnyState = "*";
// Also becomes part of the full path: a state "Run" in an unnamed layer is hashed as "Base
// Layer.Run".
constexpr std::string_view kDefaultLayerName = "Base Layer";
constexpr JsonNeed kOptional = JsonNeed::Optional;

// Every key of each object a controller file holds, with what it means. The keys without a
// field name other parts of the file or hold lists, and are read by the code below.

const JsonField<AnimatorController> kControllerFields[] = {
    {"name", {}, "the controller's name; the file's name when left out"},
    {"parameters", {}, "the values game code sets, each with a name, a type and a default"},
    {"layers", {}, "state machines that play side by side"},
};

// No key is bound to a member, because how "default" is read depends on "type"; ReadParameters
// does both, and takes no default for a trigger.
const JsonField<AnimatorParameter> kParameterFields[] = {
    {"name", {}, "how game code and conditions name it"},
    {"type", {}, "\"float\", \"bool\", or \"trigger\" (a bool a transition clears as it fires)"},
    {"default", {}, "the value at start: a number for a float, true or false for a bool"},
};

const JsonField<AnimatorLayer> kLayerFields[] = {
    {"name", &AnimatorLayer::name, "the first part of its states' full paths", {}, kOptional},
    {"defaultState", {}, "the state it starts in; its first state when left out"},
    {"states", {}, "its states, each playing one clip or a blend"},
    {"transitions", {}, "its changes of state; the first that can be taken wins"},
};

// "clip" and "blend" exclude each other, a rule a field table cannot express; ReadStates checks
// it.
const JsonField<AnimatorState> kStateFields[] = {
    {"name", {}, "unique in its layer"},
    {"speed", &AnimatorState::speed, "playback rate, 1 for the clip's own", {}, kOptional},
    {"clip", {}, "a clip object, or the name of one defined earlier"},
    {"blend", {}, "clips picked by a float parameter, in place of one clip"},
};

// Used just to warn about unknown keys; ReadBlend reads both values itself.
const JsonField<AnimatorState> kBlendFields[] = {
    {"parameter", {}, "the float parameter that picks the clip"},
    {"children", {}, "the clips, each with a threshold, by ascending threshold"},
};

const JsonField<BlendChild> kBlendChildFields[] = {
    {"threshold", &BlendChild::threshold, "the blend parameter's value at which it plays"},
    {"clip", {}, "a clip object, or the name of one defined earlier"},
};

void ReadClipEvents(const JsonValue& object, const JsonField<AnimationClip>& field,
                    AnimationClip& clip) {
  // The check matters because ReadAnimationEvents reports a value that is not an array, and a clip
  // without events is valid.
  if (object[field.key].Exists()) ReadAnimationEvents(object[field.key], clip.events);
}

// The length must be above 0 because Animator::Advance divides by it.
const JsonField<AnimationClip> kClipFields[] = {
    {"name", {}, "unique in the file; later states may name the clip by it"},
    {"length", &AnimationClip::length, "seconds at speed 1", JsonRange::GreaterThan(0)},
    {"loop", &AnimationClip::loop, "whether it starts over at its end", {}, kOptional},
    {"events", &ReadClipEvents, "calls made as playback passes a time", {}, kOptional},
};

const JsonField<AnimationEvent> kEventFields[] = {
    {"time", &AnimationEvent::time, "normalised time of the clip, 0 to 1",
     JsonRange::Between(0, 1)},
    {"function", &AnimationEvent::functionName, "the receiver's function it calls"},
    {"int", &AnimationEvent::intParameter, "a whole number passed to the function", {}, kOptional},
};

// "exitTime" has no upper bound: on a looping state 1.5 means one and a half cycles after a start
// at 0.
const JsonField<AnimatorTransition> kTransitionFields[] = {
    {"from", {}, "the source state, or \"*\" for any state"},
    {"to", {}, "the destination state"},
    {"conditions", {}, "parameter tests that must all hold"},
    {"exitTime", &AnimatorTransition::exitTime, "normalised time of the source state it waits for",
     JsonRange::AtLeast(0), kOptional},
    {"offset", &AnimatorTransition::offset, "normalised time the destination starts at",
     JsonRange::AtLeast(0), kOptional},
    {"canTransitionToSelf",
     &AnimatorTransition::canTransitionToSelf,
     "whether an any-state transition may restart the state it leads to",
     {},
     kOptional},
};

const JsonField<AnimatorCondition> kConditionFields[] = {
    {"parameter", {}, "the parameter it tests"},
    {"mode",
     {},
     "\"if\" or \"ifNot\" for a bool, \"if\" for a trigger, \"greater\" or \"less\" for a float"},
    {"threshold", {}, "the number a float parameter is compared with"},
};

// Returns the position or -1. Lists are only appended to while loading, so an index handed out
// earlier stays right. Names are compared by hash, so two names with equal hashes count as the
// same one.
template <class T>
int IndexOfHash(const std::vector<T>& list, int nameHash) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].nameHash == nameHash) return static_cast<int>(i);
  }
  return -1;
}

int StateIndex(const AnimatorLayer& layer, const std::string& name) {
  return IndexOfHash(layer.states, AnimatorNameHash(name));
}

// Reads the required "name" of `object` and its hash into `entry`; false when it is missing
// or already taken in `list`, reported as `twice`.
template <class T>
bool ReadUniqueName(const JsonValue& object, const std::vector<T>& list, std::string_view twice,
                    T& entry) {
  entry.name = object.RequireString("name", "");
  if (entry.name.empty()) return false;
  // The hash is stored before the check because the search compares hashes; `entry` itself is not
  // in the list yet, so it cannot match itself.
  entry.nameHash = AnimatorNameHash(entry.name);
  if (IndexOfHash(list, entry.nameHash) < 0) return true;
  object["name"].Error(twice);
  return false;
}

// Returns an index into `clips`, or -1 after a failure. A string looks up an existing clip, while
// an object defines a new one and appends it.
int ReadClip(const JsonValue& value, std::vector<AnimationClip>& clips) {
  if (value.Raw() != nullptr && !value.IsObject()) {
    std::string name = value.AsString("");
    if (name.empty()) return -1;  // AsString reported the type
    // Sees the clips read so far, from this layer or an earlier one, so a name used ahead of its
    // definition fails.
    const int index = IndexOfHash(clips, AnimatorNameHash(name));
    if (index < 0) value.Error("names no clip defined before it");
    return index;
  }
  // A missing value ends up here, since the branch above needs a value to be present.
  if (!value.IsObject()) {
    value.Error("must be a clip object or the name of one", false);
    return -1;
  }
  WarnUnknownFields(value, kClipFields);
  AnimationClip clip;
  if (!ReadUniqueName(value, clips, "clip is defined twice; name it by string to reuse it", clip)) {
    return -1;
  }
  ReadFields(value, kClipFields, clip);
  // Appended last, so a clip with a missing or repeated name takes no index. The third clip stored
  // gets index 2.
  clips.push_back(std::move(clip));
  return static_cast<int>(clips.size() - 1);
}

// The order of this list is a contract: conditions, blends and the animator's runtime values all
// use positions in it.
void ReadParameters(const JsonValue& list, std::vector<AnimatorParameter>& parameters) {
  for (const JsonValue& p : list.Elements()) {
    WarnUnknownFields(p, kParameterFields);
    AnimatorParameter parameter;
    if (!ReadUniqueName(p, parameters, "parameter is declared twice", parameter)) continue;
    // The fallback is itself a valid type, so a missing one does not also draw the message below.
    const std::optional<AnimatorParameterType> type =
        ValueNamed(kAnimatorParameterTypeNames, p.RequireString("type", "float"));
    if (!type) {
      p["type"].Error("must be \"float\", \"bool\" or \"trigger\"");
      continue;
    }
    parameter.type = *type;
    if (*type == AnimatorParameterType::Float) {
      parameter.defaultFloat = p.GetFloat("default", 0.f);
    } else if (*type == AnimatorParameterType::Bool) {
      parameter.defaultBool = p.GetBool("default", false);
    }
    parameters.push_back(std::move(parameter));
  }
}

// False when the blend is unusable, which drops its state.
bool ReadBlend(const JsonValue& blend, const std::vector<AnimatorParameter>& parameters,
               std::vector<AnimationClip>& clips, AnimatorState& state) {
  WarnUnknownFields(blend, kBlendFields);
  const std::string parameterName = blend.RequireString("parameter", "");
  state.blendParameter = IndexOfHash(parameters, AnimatorNameHash(parameterName));
  // The index is tested first, as -1 must not reach the subscript.
  if (state.blendParameter < 0 ||
      parameters[state.blendParameter].type != AnimatorParameterType::Float) {
    blend["parameter"].Error("must name a float parameter");
    return false;
  }
  // Bad children set the flag and the loop goes on, so one load reports the problems of all of
  // them.
  bool ok = true;
  for (const JsonValue& c : blend.RequireArray("children").Elements()) {
    WarnUnknownFields(c, kBlendChildFields);
    BlendChild child;
    ReadFields(c, kBlendChildFields, child);
    child.clip = ReadClip(c["clip"], clips);
    if (child.clip < 0) {
      ok = false;
      continue;
    }
    // Thresholds must rise strictly, since Animator::Resolve searches them in order and divides by
    // the gap between neighbours. With 0, 1, 1 the third child is refused, as its gap would be 0.
    // The comparison is with the last child accepted.
    if (!state.blend.empty() && child.threshold <= state.blend.back().threshold) {
      c["threshold"].Error("must be above the previous child's threshold");
      ok = false;
      continue;
    }
    state.blend.push_back(child);
  }
  // Resolve takes the first or last child without checking for an empty list. A single child is
  // enough and plays at every parameter value.
  if (state.blend.empty()) {
    blend.Error("needs at least one child", false);
    ok = false;
  }
  return ok;
}

void ReadStates(const JsonValue& states, const std::vector<AnimatorParameter>& parameters,
                std::vector<AnimationClip>& clips, AnimatorLayer& layer) {
  for (const JsonValue& s : states.Elements()) {
    WarnUnknownFields(s, kStateFields);
    AnimatorState state;
    // Uniqueness is per layer, so two layers may both have an "Idle".
    if (!ReadUniqueName(s, layer.states, "state is declared twice in its layer", state)) continue;
    // Needs the final layer name, which is why ReadLayer reads its own fields before the states.
    state.fullPathHash = AnimatorNameHash(layer.name + "." + state.name);
    ReadFields(s, kStateFields, state);
    const JsonValue blend = s["blend"];
    // Equal answers mean both keys or neither, so one comparison catches the two mistakes.
    if (s["clip"].Exists() == blend.Exists()) {
      s.Error("needs exactly one of \"clip\" and \"blend\"", false);
      continue;
    }
    if (!blend.Exists()) {
      state.clip = ReadClip(s["clip"], clips);
      if (state.clip < 0) continue;
    } else if (!ReadBlend(blend, parameters, clips, state)) {
      continue;
    }
    layer.states.push_back(std::move(state));
  }
}

// Whether a condition of `mode` can test a parameter of `type`.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::If:
      // Bools and triggers both qualify, as the animator keeps them in the same boolean.
      return type != AnimatorParameterType::Float;
    case AnimatorConditionMode::IfNot:
      // Triggers are refused here: they can be tested for being set, not for being clear.
      return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      return type == AnimatorParameterType::Float;
  }
  // Reached only by a value outside the enumerators, since the cases above all return.
  return false;
}

// False when any condition is unusable, which drops the transition.
bool ReadConditions(const JsonValue& conditions, const std::vector<AnimatorParameter>& parameters,
                    AnimatorTransition& transition) {
  // Later conditions are still read after a failure, so their errors show up in the same load.
  // Dropping just the bad condition would make the transition easier to take than the file says.
  bool ok = true;
  for (const JsonValue& c : conditions.Elements()) {
    WarnUnknownFields(c, kConditionFields);
    AnimatorCondition condition;
    condition.parameter =
        IndexOfHash(parameters, AnimatorNameHash(c.RequireString("parameter", "")));
    if (condition.parameter < 0) {
      c["parameter"].Error("names no parameter");
      ok = false;
      continue;
    }
    const AnimatorParameterType type = parameters[condition.parameter].type;
    const std::optional<AnimatorConditionMode> mode =
        ValueNamed(kAnimatorConditionModeNames, c.RequireString("mode", ""));
    // An unknown mode is tested first, because ModeFits needs a real value.
    if (!mode || !ModeFits(*mode, type)) {
      c["mode"].Error(
          "must be \"if\"/\"ifNot\" for a bool, \"if\" for a trigger, "
          "\"greater\"/\"less\" for a float");
      ok = false;
      continue;
    }
    condition.mode = *mode;
    // A threshold is required for floats alone; for a bool or trigger it keeps its initial value,
    // which the animator does not look at.
    if (type == AnimatorParameterType::Float)
      condition.threshold = c.RequireFloat("threshold", 0.f);
    transition.conditions.push_back(condition);
  }
  return ok;
}

// Any-state transitions go first, each group in file order.
void ReadTransitions(const JsonValue& transitions, const std::vector<AnimatorParameter>& parameters,
                     AnimatorLayer& layer) {
  // Held back so they can follow the any-state group. The file order A to B, * to C, A to D is
  // stored as * to C, A to B, A to D; the animator takes the first match, so any-state transitions
  // have priority.
  std::vector<AnimatorTransition> fromStates;
  for (const JsonValue& t : transitions.Elements()) {
    WarnUnknownFields(t, kTransitionFields);
    AnimatorTransition transition;
    const std::string from = t.RequireString("from", "");
    const std::string to = t.RequireString("to", "");
    // For "*" the `from` index is left untouched, and the grouping below recognises it by
    // kAnyState.
    if (from != kAnyState) {
      transition.from = StateIndex(layer, from);
      if (transition.from < 0) {
        t["from"].Error("names no state of this layer (\"*\" is any state)");
        continue;
      }
    }
    transition.to = StateIndex(layer, to);
    if (transition.to < 0) {
      t["to"].Error("names no state of this layer");
      continue;
    }
    // Presence decides, not the value, so an explicit exit time of 0 still counts as one.
    transition.hasExitTime = t["exitTime"].Exists();
    ReadFields(t, kTransitionFields, transition);
    if (!ReadConditions(t["conditions"], parameters, transition)) continue;
    // Animator::ConditionsHold accepts an empty list, so nothing else would hold such a transition
    // back.
    if (transition.conditions.empty() && !transition.hasExitTime) {
      t.Error("needs a condition or an exit time, or it would fire every frame", false);
      continue;
    }
    (transition.from == AnimatorTransition::kAnyState ? layer.transitions : fromStates)
        .push_back(std::move(transition));
  }
  for (AnimatorTransition& transition : fromStates) {
    layer.transitions.push_back(std::move(transition));
  }
}

// False when the layer has no usable state, which drops it.
bool ReadLayer(const JsonValue& l, const std::vector<AnimatorParameter>& parameters,
               std::vector<AnimationClip>& clips, AnimatorLayer& layer) {
  WarnUnknownFields(l, kLayerFields);
  // Set before ReadFields, which replaces it when the file gives a name.
  layer.name = kDefaultLayerName;
  ReadFields(l, kLayerFields, layer);
  // States come first because the default state and the transitions are looked up among them.
  ReadStates(l.RequireArray("states"), parameters, clips, layer);
  if (layer.states.empty()) {
    l.Error("has no states", false);
    return false;
  }
  // front() is valid here because a layer without states has already returned.
  const std::string defaultName = l.GetString("defaultState", layer.states.front().name);
  layer.defaultState = StateIndex(layer, defaultName);
  if (layer.defaultState < 0) {
    l["defaultState"].Error("names no state of this layer");
    // A usable index lets the transitions be read and checked as well, although the reported error
    // still costs the controller.
    layer.defaultState = 0;
  }
  ReadTransitions(l["transitions"], parameters, layer);
  return true;
}

}  // namespace

void ReadAnimationEvents(const JsonValue& array, std::vector<AnimationEvent>& events) {
  // The caller's old events are discarded even when the value turns out not to be an array.
  events.clear();
  if (!array.IsArray()) {
    array.Error("must be an array of events", false);
    return;
  }
  for (const JsonValue& e : array.Elements()) {
    WarnUnknownFields(e, kEventFields);
    AnimationEvent event;
    ReadFields(e, kEventFields, event);
    // An event without a function name has nothing to call, so it is left out.
    if (event.functionName.empty()) continue;
    events.push_back(std::move(event));
  }
  // Animator::Advance fires events in list order within a cycle, so they must be sorted by time.
  // The stable sort keeps file order for equal times.
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// Returns null when the document cannot be loaded or contains errors; a controller is not handed
// out half read.
std::shared_ptr<const AnimatorController> AnimatorController::Load(
    const std::filesystem::path& path, std::string_view label) {
  JsonDocument document;
  if (!document.Load(path, label)) return nullptr;
  return FromDocument(document);
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view json,
                                                                    std::string_view label) {
  JsonDocument document;
  if (!document.Parse(json, label)) return nullptr;
  return FromDocument(document);
}

std::shared_ptr<const AnimatorController> AnimatorController::FromDocument(
    const JsonDocument& document) {
  auto controller = std::make_shared<AnimatorController>();
  const JsonValue root = document.Root();
  WarnUnknownFields(root, kControllerFields);
  // The fallback is the label without folders and extension: "anims/hero.json" becomes "hero".
  controller->m_Name =
      root.GetString("name", std::filesystem::path(document.Label()).stem().string());
  // Must come before the layers, whose blends and conditions turn parameter names into indexes.
  ReadParameters(root["parameters"], controller->m_Parameters);
  for (const JsonValue& l : root.RequireArray("layers").Elements()) {
    AnimatorLayer layer;
    if (ReadLayer(l, controller->m_Parameters, controller->m_Clips, layer)) {
      controller->m_Layers.push_back(std::move(layer));
    }
  }
  // Checked after everything has been read, so one load can report errors from several layers.
  if (document.ErrorCount() > 0) return nullptr;
  return controller;
}

int AnimatorController::FindParameter(int nameHash) const {
  return IndexOfHash(m_Parameters, nameHash);
}

int AnimatorController::FindState(int layer, int nameHash) const {
  // The range check lets Animator::Play and HasState pass a caller's layer number straight on.
  if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return -1;
  return IndexOfHash(m_Layers[layer].states, nameHash);
}

int AnimatorController::FindClip(int nameHash) const {
  // The index matches Animator's own clip list too. Rebind uses the -1 result to spot overrides
  // for clips that are not in this controller.
  return IndexOfHash(m_Clips, nameHash);
}

}  // namespace engine
