#include "engine/anim/animator_controller.h"

#include <algorithm>

#include "engine/base/json.h"

namespace engine {

namespace {

constexpr std::string_view kAnyState = "*";

int ReadClip(const JsonValue& value, std::vector<AnimationClip>& clips) {
  if (value.Raw() != nullptr && !value.IsObject()) {
    std::string name = value.AsString("");
    if (name.empty()) return -1;  // AsString reported the type
    int hash = AnimatorNameHash(name);
    for (std::size_t i = 0; i < clips.size(); ++i) {
      if (clips[i].nameHash == hash) return static_cast<int>(i);
    }
    value.Error("names no clip defined before it");
    return -1;
  }
  if (!value.IsObject()) {
    value.Error("must be a clip object or the name of one", false);
    return -1;
  }
  value.WarnUnknownKeys({"name", "length", "loop", "events"});
  AnimationClip clip;
  clip.name = value.RequireString("name", "");
  if (clip.name.empty()) return -1;
  clip.nameHash = AnimatorNameHash(clip.name);
  for (const AnimationClip& existing : clips) {
    if (existing.nameHash == clip.nameHash) {
      value["name"].Error("clip is defined twice; name it by string to reuse it");
      return -1;
    }
  }
  clip.length = value.RequireFloat("length", 1.f, JsonRange::GreaterThan(0));
  clip.loop = value.GetBool("loop", false);
  if (value["events"].Exists()) ReadAnimationEvents(value["events"], clip.events);
  clips.push_back(std::move(clip));
  return static_cast<int>(clips.size() - 1);
}

int StateIndex(const AnimatorLayer& layer, const std::string& name) {
  int hash = AnimatorNameHash(name);
  for (std::size_t i = 0; i < layer.states.size(); ++i) {
    if (layer.states[i].nameHash == hash) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void ReadAnimationEvents(const JsonValue& array, std::vector<AnimationEvent>& events) {
  events.clear();
  if (!array.IsArray()) {
    array.Error("must be an array of events", false);
    return;
  }
  for (const JsonValue& e : array.Elements()) {
    e.WarnUnknownKeys({"time", "function", "int"});
    AnimationEvent event;
    event.time = e.RequireFloat("time", 0.f, JsonRange::Between(0, 1));
    event.functionName = e.RequireString("function", "");
    event.intParameter = e.GetInt("int", 0);
    if (event.functionName.empty()) continue;
    events.push_back(std::move(event));
  }
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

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
  JsonValue root = document.Root();
  root.WarnUnknownKeys({"name", "parameters", "layers"});
  controller->m_Name =
      root.GetString("name", std::filesystem::path(document.Label()).stem().string());

  for (const JsonValue& p : root["parameters"].Elements()) {
    p.WarnUnknownKeys({"name", "type", "default"});
    AnimatorParameter parameter;
    parameter.name = p.RequireString("name", "");
    if (parameter.name.empty()) continue;
    parameter.nameHash = AnimatorNameHash(parameter.name);
    if (controller->FindParameter(parameter.nameHash) >= 0) {
      p["name"].Error("parameter is declared twice");
      continue;
    }
    std::string type = p.RequireString("type", "float");
    if (type == "float") {
      parameter.type = AnimatorParameterType::Float;
      parameter.defaultFloat = p.GetFloat("default", 0.f);
    } else if (type == "bool") {
      parameter.type = AnimatorParameterType::Bool;
      parameter.defaultBool = p.GetBool("default", false);
    } else if (type == "trigger") {
      parameter.type = AnimatorParameterType::Trigger;
    } else {
      p["type"].Error("must be \"float\", \"bool\" or \"trigger\"");
      continue;
    }
    controller->m_Parameters.push_back(std::move(parameter));
  }

  JsonValue layers = root.RequireArray("layers");
  for (const JsonValue& l : layers.Elements()) {
    l.WarnUnknownKeys({"name", "defaultState", "states", "transitions"});
    AnimatorLayer layer;
    layer.name = l.GetString("name", "Base Layer");
    for (const JsonValue& s : l.RequireArray("states").Elements()) {
      s.WarnUnknownKeys({"name", "speed", "clip", "blend"});
      AnimatorState state;
      state.name = s.RequireString("name", "");
      if (state.name.empty()) continue;
      state.nameHash = AnimatorNameHash(state.name);
      state.fullPathHash = AnimatorNameHash(layer.name + "." + state.name);
      if (StateIndex(layer, state.name) >= 0) {
        s["name"].Error("state is declared twice in its layer");
        continue;
      }
      state.speed = s.GetFloat("speed", 1.f);
      JsonValue blend = s["blend"];
      if (s["clip"].Exists() == blend.Exists()) {
        s.Error("needs exactly one of \"clip\" and \"blend\"", false);
        continue;
      }
      if (!blend.Exists()) {
        state.clip = ReadClip(s["clip"], controller->m_Clips);
        if (state.clip < 0) continue;
      } else {
        blend.WarnUnknownKeys({"parameter", "children"});
        std::string parameterName = blend.RequireString("parameter", "");
        state.blendParameter = controller->FindParameter(AnimatorNameHash(parameterName));
        if (state.blendParameter < 0 ||
            controller->m_Parameters[state.blendParameter].type != AnimatorParameterType::Float) {
          blend["parameter"].Error("must name a float parameter");
          continue;
        }
        bool ok = true;
        for (const JsonValue& c : blend.RequireArray("children").Elements()) {
          c.WarnUnknownKeys({"threshold", "clip"});
          BlendChild child;
          child.threshold = c.RequireFloat("threshold", 0.f);
          child.clip = ReadClip(c["clip"], controller->m_Clips);
          if (child.clip < 0) {
            ok = false;
            continue;
          }
          if (!state.blend.empty() && child.threshold <= state.blend.back().threshold) {
            c["threshold"].Error("must be above the previous child's threshold");
            ok = false;
            continue;
          }
          state.blend.push_back(child);
        }
        if (state.blend.empty()) {
          blend.Error("needs at least one child", false);
          ok = false;
        }
        if (!ok) continue;
      }
      layer.states.push_back(std::move(state));
    }
    if (layer.states.empty()) {
      l.Error("has no states", false);
      continue;
    }
    std::string defaultName = l.GetString("defaultState", layer.states.front().name);
    layer.defaultState = StateIndex(layer, defaultName);
    if (layer.defaultState < 0) {
      l["defaultState"].Error("names no state of this layer");
      layer.defaultState = 0;
    }

    std::vector<AnimatorTransition> fromStates;
    for (const JsonValue& t : l["transitions"].Elements()) {
      t.WarnUnknownKeys({"from", "to", "conditions", "exitTime", "offset", "canTransitionToSelf"});
      AnimatorTransition transition;
      std::string from = t.RequireString("from", "");
      std::string to = t.RequireString("to", "");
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
      transition.hasExitTime = t["exitTime"].Exists();
      transition.exitTime = t.GetFloat("exitTime", 0.f, JsonRange::AtLeast(0));
      transition.offset = t.GetFloat("offset", 0.f, JsonRange::AtLeast(0));
      transition.canTransitionToSelf = t.GetBool("canTransitionToSelf", false);
      bool ok = true;
      for (const JsonValue& c : t["conditions"].Elements()) {
        c.WarnUnknownKeys({"parameter", "mode", "threshold"});
        AnimatorCondition condition;
        condition.parameter =
            controller->FindParameter(AnimatorNameHash(c.RequireString("parameter", "")));
        if (condition.parameter < 0) {
          c["parameter"].Error("names no parameter");
          ok = false;
          continue;
        }
        AnimatorParameterType type = controller->m_Parameters[condition.parameter].type;
        std::string mode = c.RequireString("mode", "");
        bool isFloat = type == AnimatorParameterType::Float;
        if (mode == "if" && !isFloat) {
          condition.mode = AnimatorConditionMode::If;
        } else if (mode == "ifNot" && type == AnimatorParameterType::Bool) {
          condition.mode = AnimatorConditionMode::IfNot;
        } else if ((mode == "greater" || mode == "less") && isFloat) {
          condition.mode =
              mode == "greater" ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
          condition.threshold = c.RequireFloat("threshold", 0.f);
        } else {
          c["mode"].Error(
              "must be \"if\"/\"ifNot\" for a bool, \"if\" for a trigger, "
              "\"greater\"/\"less\" for a float");
          ok = false;
          continue;
        }
        transition.conditions.push_back(condition);
      }
      if (!ok) continue;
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
    controller->m_Layers.push_back(std::move(layer));
  }
  if (document.ErrorCount() > 0) return nullptr;
  return controller;
}

int AnimatorController::FindParameter(int nameHash) const {
  for (std::size_t i = 0; i < m_Parameters.size(); ++i) {
    if (m_Parameters[i].nameHash == nameHash) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(int layer, int nameHash) const {
  if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return -1;
  const std::vector<AnimatorState>& states = m_Layers[layer].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].nameHash == nameHash) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindClip(int nameHash) const {
  for (std::size_t i = 0; i < m_Clips.size(); ++i) {
    if (m_Clips[i].nameHash == nameHash) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
