/*
 * Reads a set of clip replacements from JSON and lays them over a controller's clips. Load and
 * Parse differ in where the text comes from and share FromDocument, which returns the whole set
 * or, after any error, nullptr. Apply looks a clip up by name hash and returns a changed copy, so
 * the base clip stays as it was.
 */
#include "engine/anim/animator_override_controller.h"

#include "engine/base/json.h"

namespace engine {

std::shared_ptr<const AnimatorOverrideController> AnimatorOverrideController::Load(
    const std::filesystem::path& path, std::string_view label) {
  JsonDocument document;
  if (!document.Load(path, label)) return nullptr;
  return FromDocument(document);
}

std::shared_ptr<const AnimatorOverrideController> AnimatorOverrideController::Parse(
    std::string_view json, std::string_view label) {
  JsonDocument document;
  if (!document.Parse(json, label)) return nullptr;
  return FromDocument(document);
}

std::shared_ptr<const AnimatorOverrideController> AnimatorOverrideController::FromDocument(
    const JsonDocument& document) {
  auto set = std::make_shared<AnimatorOverrideController>();
  JsonValue root = document.Root();
  root.WarnUnknownKeys({"name", "controller", "clips"});
  set->m_Name = root.GetString("name", std::filesystem::path(document.Label()).stem().string());
  set->m_ControllerName = root.GetString("controller", "");
  for (const JsonValue& c : root.RequireArray("clips").Elements()) {
    c.WarnUnknownKeys({"name", "length", "loop", "events"});
    ClipOverride entry;
    entry.name = c.RequireString("name", "");
    if (entry.name.empty()) continue;
    entry.nameHash = AnimatorNameHash(entry.name);
    // Find sees the entries accepted so far, so the later of two equal names is the one reported.
    if (set->Find(entry.nameHash) != nullptr) {
      c["name"].Error("clip is overridden twice");
      continue;
    }
    // An absent field leaves its optional empty, which Apply takes as keeping the base value.
    if (c["length"].Exists()) entry.length = c.GetFloat("length", 1.f, JsonRange::GreaterThan(0));
    if (c["loop"].Exists()) entry.loop = c.GetBool("loop", false);
    if (c["events"].Exists()) {
      // Engaged even for an empty array, so "events": [] strips the clip of its events in Apply.
      entry.events.emplace();
      ReadAnimationEvents(c["events"], *entry.events);
    }
    set->m_Overrides.push_back(std::move(entry));
  }
  if (document.ErrorCount() > 0) return nullptr;
  return set;
}

const AnimatorOverrideController::ClipOverride* AnimatorOverrideController::Find(
    int clipNameHash) const {
  for (const ClipOverride& entry : m_Overrides) {
    if (entry.nameHash == clipNameHash) return &entry;
  }
  return nullptr;
}

// A base of length 2 with an override of 2.4 and no loop flag gives length 2.4 and the base's loop
// flag. Events are replaced as a whole list, not merged.
AnimationClip AnimatorOverrideController::Apply(const AnimationClip& base) const {
  AnimationClip clip = base;
  if (const ClipOverride* entry = Find(base.nameHash)) {
    if (entry->length) clip.length = *entry->length;
    if (entry->loop) clip.loop = *entry->loop;
    if (entry->events) clip.events = *entry->events;
  }
  return clip;
}

}  // namespace engine
