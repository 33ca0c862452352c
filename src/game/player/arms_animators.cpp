/*
 * Loads the arms' animator controller and the clip sets that can replace its clips, and checks
 * them against what the equipment code needs. Load reads the controller first, since each set is
 * checked against it, then goes through the set files, logging and counting problems as it goes.
 * The result is all or nothing: a single error means no animators are handed out. Afterwards
 * Override finds a set by its file name without the extension.
 */
#include "game/player/arms_animators.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_override_controller.h"
#include "engine/base/data_files.h"
#include "engine/base/log.h"

namespace game {
namespace {

// The type is checked along with the name, because the equipment code sets each parameter as
// either a bool or a float.
struct RequiredParameter {
  std::string_view name;
  engine::AnimatorParameterType type;
};

// What the equipment code plays by name and sets on the arms; a controller without one of
// them would leave the hands stuck in a clip that never counts as finished.
constexpr std::array<std::string_view, 7> kRequiredStates = {"Idle",   "Equip",   "Fire",   "Run",
                                                             "Reload", "Unequip", "UseItem"};
constexpr std::array<RequiredParameter, 7> kRequiredParameters = {{
    {"Reload", engine::AnimatorParameterType::Bool},
    {"Run", engine::AnimatorParameterType::Bool},
    {"Unequip", engine::AnimatorParameterType::Bool},
    {"UseItem", engine::AnimatorParameterType::Bool},
    {"Aim", engine::AnimatorParameterType::Float},
    {"MagDry", engine::AnimatorParameterType::Float},
    {"ItemIdx", engine::AnimatorParameterType::Float},
}};

int CheckController(const engine::AnimatorController& controller, const std::string& label) {
  int errors = 0;
  // Returns at once, since the state checks below look in layer 0 and would only add seven more
  // messages about the same gap.
  if (controller.layers().empty()) {
    engine::Log::Errorf("%s: layers: the arms need a first layer", label.c_str());
    return 1;
  }
  for (std::string_view state : kRequiredStates) {
    if (controller.FindState(0, engine::AnimatorNameHash(state)) < 0) {
      engine::Log::Errorf("%s: layers[0].states: no state \"%.*s\"", label.c_str(),
                          static_cast<int>(state.size()), state.data());
      ++errors;
    }
  }
  for (const RequiredParameter& required : kRequiredParameters) {
    const int index = controller.FindParameter(engine::AnimatorNameHash(required.name));
    // The index is tested before it is used, as a negative one means the parameter is missing. A
    // parameter of the wrong type gets the same message as a missing one.
    if (index < 0 ||
        controller.parameters()[static_cast<std::size_t>(index)].type != required.type) {
      engine::Log::Errorf("%s: parameters: needs the %s \"%.*s\"", label.c_str(),
                          required.type == engine::AnimatorParameterType::Bool ? "bool" : "float",
                          static_cast<int>(required.name.size()), required.name.data());
      ++errors;
    }
  }
  return errors;
}

// Returns the number of problems and doesn't stop at the first: a set written for another
// controller that also names two unknown clips counts 3.
int CheckOverride(const engine::AnimatorOverrideController& set,
                  const engine::AnimatorController& controller, const std::string& label) {
  int errors = 0;
  if (set.controllerName() != controller.name()) {
    engine::Log::Errorf("%s: controller: written for \"%s\", not \"%s\"", label.c_str(),
                        set.controllerName().c_str(), controller.name().c_str());
    ++errors;
  }
  for (std::size_t i = 0; i < set.overrides().size(); ++i) {
    const auto& clip = set.overrides()[i];
    if (controller.FindClip(clip.nameHash) < 0) {
      engine::Log::Errorf("%s: clips[%zu].name: \"%s\" is no clip of \"%s\"", label.c_str(), i,
                          clip.name.c_str(), controller.name().c_str());
      ++errors;
    }
  }
  return errors;
}

}  // namespace

ArmsAnimators::LoadResult ArmsAnimators::Load(const std::filesystem::path& dataFolder) {
  LoadResult result;
  auto animators = std::make_shared<ArmsAnimators>();
  const std::string controllerLabel = "data/" + std::string(kControllerFile);
  animators->m_Controller =
      engine::AnimatorController::Load(dataFolder / kControllerFile, controllerLabel);
  if (animators->m_Controller == nullptr) {
    engine::Log::Errorf("%s: the arms' controller could not be read", controllerLabel.c_str());
    ++result.errorCount;
    // Without a controller there is nothing to check the sets against, so this is the one problem
    // that ends the load early.
    return result;
  }
  // A controller that was read but fails its checks doesn't stop the load, so one run also reports
  // the problems in the sets.
  result.errorCount += CheckController(*animators->m_Controller, controllerLabel);

  // Sorted, so the messages of a broken folder come in the same order on every machine.
  if (!engine::DataFiles::IsFolder(dataFolder / kOverrideFolder)) {
    engine::Log::Errorf("data/%s: no such folder", std::string(kOverrideFolder).c_str());
    ++result.errorCount;
  }
  const std::vector<std::filesystem::path> files =
      engine::DataFiles::List(dataFolder / kOverrideFolder, ".json");
  for (const auto& file : files) {
    const std::string label =
        "data/" + std::string(kOverrideFolder) + "/" + file.filename().string();
    auto set = engine::AnimatorOverrideController::Load(file, label);
    if (set == nullptr) {
      ++result.errorCount;
      continue;
    }
    const int errors = CheckOverride(*set, *animators->m_Controller, label);
    result.errorCount += errors;
    // Keyed by file name without extension, so a file "rifle.json" is found as "rifle"; this is
    // the name a gun's data must give. A set with errors is left out.
    if (errors == 0) animators->m_Overrides.emplace(file.stem().string(), std::move(set));
  }
  // One bad clip name in one file is enough to leave the pointer null. Callers get a pointer to
  // const, so the loaded data can be shared and not changed through it.
  if (result.errorCount == 0) result.animators = std::move(animators);
  return result;
}

std::shared_ptr<const engine::AnimatorOverrideController> ArmsAnimators::Override(
    std::string_view name) const {
  // The map's std::less<> lets it search by string_view without building a string. The returned
  // pointer shares ownership, so an animator can keep its set after this object is gone.
  auto found = m_Overrides.find(name);
  return found != m_Overrides.end() ? found->second : nullptr;
}

}  // namespace game
