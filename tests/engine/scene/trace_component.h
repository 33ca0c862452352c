#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine_test {

/// Ordered record of hook calls, shared by the components of one scenario.
struct Trace {
  std::vector<std::string> events;

  void Add(std::string event) { events.push_back(std::move(event)); }
  void Clear() { events.clear(); }
  /// The events, minus the per-frame ones unless asked for, joined by spaces.
  std::string Str(bool withFrameSteps = true) const {
    std::string joined;
    for (const std::string& event : events) {
      if (!withFrameSteps && (event.ends_with(".Update") || event.ends_with(".LateUpdate") ||
                              event.ends_with(".FixedUpdate"))) {
        continue;
      }
      if (!joined.empty()) joined += ' ';
      joined += event;
    }
    return joined;
  }
};

/// Records every hook as "<label>.<Hook>" and runs an optional action after recording it.
class Traced : public engine::Component {
 public:
  Traced(Trace& trace, std::string label) : m_Trace(trace), m_Label(std::move(label)) {}

  std::function<void()> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
  bool traceFixed = false;  // FixedUpdate runs at 50 Hz; record it only where it matters

  const std::string& label() const { return m_Label; }

 protected:
  void Awake() override { Record("Awake", onAwake); }
  void OnEnable() override { Record("OnEnable", onEnable); }
  void Start() override { Record("Start", onStart); }
  void FixedUpdate() override {
    if (traceFixed) m_Trace.Add(m_Label + ".FixedUpdate");
  }
  void Update() override { Record("Update", onUpdate); }
  void LateUpdate() override { Record("LateUpdate", onLateUpdate); }
  void OnDisable() override { Record("OnDisable", onDisable); }
  void OnDestroy() override { Record("OnDestroy", onDestroy); }

 private:
  void Record(const char* hook, const std::function<void()>& action) {
    m_Trace.Add(m_Label + "." + hook);
    if (action) action();
  }

  Trace& m_Trace;
  std::string m_Label;
};

}  // namespace engine_test
