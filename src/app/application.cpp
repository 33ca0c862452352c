#include "app/application.h"

#include <string>

#include "app/boot.h"
#include "engine/base/data_folder.h"
#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace app {
namespace {

constexpr std::int64_t kDefaultHeadlessFrames = 600;  // ten seconds at the fixed step

std::string LoadedSceneNames(engine::SceneManager& scenes) {
  std::string names;
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    if (!names.empty()) names += ", ";
    names += scenes.GetSceneAt(i)->name();
  }
  return names;
}

}  // namespace

int RunApplication(const Options& options, std::FILE* out) {
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);

  // There is no window host yet: every run is headless.
  if (!options.headless)
    std::fprintf(out, "exfil: no window host in this build; running headless\n");
  const std::int64_t frames = options.frames.value_or(kDefaultHeadlessFrames);

  engine::Engine engine;
  engine.SetFixedStep(options.dt);
  BuildBootScene(engine);
  for (std::int64_t i = 0; i < frames; ++i) engine.Tick();

  std::fprintf(out,
               "exfil: headless boot ran %lld frames of %.3f ms (game time %.2f s, seed %llu)\n"
               "exfil: scenes loaded: %s; objects: %d; components: %d\n"
               "exfil: data folder: %s\n",
               static_cast<long long>(engine::Time::frameCount()), options.dt * 1000.0,
               engine::Time::time(), static_cast<unsigned long long>(options.seed),
               LoadedSceneNames(engine.sceneManager()).c_str(), engine.objectCount(),
               engine.componentCount(), engine::DataFolder::Path().string().c_str());
  engine.Shutdown();
  return 0;
}

}  // namespace app
