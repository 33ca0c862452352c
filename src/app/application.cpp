#include "app/application.h"

#include <chrono>
#include <limits>
#include <memory>
#include <string>

#include "app/autoplay/raid_series.h"
#include "app/boot.h"
#include "app/demo_scene.h"
#include "app/enemy_overlay.h"
#include "app/gallery_scene.h"
#include "app/hub_trace_file.h"
#include "app/raid_start.h"
#include "app/run_report.h"
#include "app/startup_flow.h"
#include "app/stop_signals.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/game_data_folder.h"
#include "engine/audio/audio_mixer.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_world.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/platform/headless_host.h"
#include "engine/platform/window_host.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/sprite_registry.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/raid/raid_scene.h"
#include "game/resources/resource_load_manager.h"
#include "game/save/player_save_data_manager.h"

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

// The interface font: the command line's, else the player's "FontPath" setting in the data
// folder's preferences, else the window host finds WenQuanYi Micro Hei.
std::string InterfaceFont(const Options& options) {
  if (!options.fontFile.empty()) return options.fontFile;
  return engine::Prefs::Default().GetString("FontPath");
}

// The player's word on the screen, for where the display's own is missing or wrong: its density
// ("ScreenDpi", dots per inch) and the pixels a notch or rounded corners hide ("SafeAreaInsets",
// "left,top,right,bottom").
void ReadScreenSettings(engine::WindowSettings& settings, std::FILE* out) {
  engine::Prefs& prefs = engine::Prefs::Default();
  settings.dotsPerInch = prefs.GetFloat("ScreenDpi", 0.f);
  // Out of range is clamped by the renderer; a phone whose cores cannot shade every pixel
  // trades sharpness of the scene (never of the interface) for smoothness here.
  settings.renderScale = prefs.GetFloat("RenderScale", 1.f);
  const std::string insets = prefs.GetString("SafeAreaInsets");
  if (insets.empty()) return;
  if (const std::optional<glm::vec4> parsed = engine::ScreenMapping::ParseInsets(insets)) {
    settings.safeAreaInsets = *parsed;
  } else {
    std::fprintf(out,
                 "exfil: prefs.json: SafeAreaInsets must be \"left,top,right,bottom\" in pixels "
                 "(got \"%s\"); the whole screen is used\n",
                 engine::QuotePrefix(insets).c_str());
  }
}

// The window when one can be had; otherwise nullptr after saying why in one line.
std::unique_ptr<engine::WindowHost> OpenWindow(engine::Engine& engine, const Options& options,
                                               std::FILE* out) {
  if (!engine::WindowHost::DisplayNamed()) {
    std::fprintf(out,
                 "exfil: no display (DISPLAY and WAYLAND_DISPLAY are unset); running "
                 "headless\n");
    return nullptr;
  }
  auto host = std::make_unique<engine::WindowHost>(engine);
  engine::WindowSettings settings;
  settings.fontPath = InterfaceFont(options);
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  settings.gles = options.gles;
  ReadScreenSettings(settings, out);
  if (options.renderScale > 0.f) settings.renderScale = options.renderScale;
  if (!host->Open(settings)) {
    std::fprintf(out, "exfil: no window (%s); running headless\n", host->error().c_str());
    return nullptr;
  }
  host->overlay().AddSection("Enemies: state, health, last change", &WriteEnemyOverlay);
  return host;
}

// Where a headless raid took the player, for the play command without a display.
void PrintPlayerWalk(std::FILE* out) {
  const engine::GameObject* spawn = engine::GameObject::Find(game::RaidScene::kSpawnPrefab);
  const engine::GameObject* player = engine::GameObject::Find(game::RaidScene::kPlayerName);
  if (spawn == nullptr || player == nullptr) {
    std::fprintf(out, "exfil: no player entered the level\n");
    return;
  }
  const glm::vec3 from = spawn->transform()->position();
  const glm::vec3 to = player->transform()->position();
  std::fprintf(out, "exfil: the player went from (%.2f, %.2f, %.2f) to (%.2f, %.2f, %.2f)\n",
               from.x, from.y, from.z, to.x, to.y, to.z);
}

// False, after saying so, when the report is missing or holds a number that was not finite.
bool WriteReport(const RunReport& report, const std::string& file, engine::Engine& engine,
                 std::FILE* out) {
  switch (report.Write(file, engine)) {
    case RunReport::WriteResult::Written:
      return true;
    case RunReport::WriteResult::WrittenWithNulls:
      std::fprintf(out, "exfil: the report %s holds numbers that were not finite (see the log)\n",
                   file.c_str());
      return false;
    case RunReport::WriteResult::Failed:
      std::fprintf(out, "exfil: the report %s could not be written\n", file.c_str());
      return false;
  }
  return false;
}

// Writes what the profile still owes the disk now, while the run can still say it failed:
// a run that lost the player's progress must not end as a clean one.
bool FlushSaves(std::FILE* out) {
  game::PlayerSaveDataManager* saves = game::PlayerSaveDataManager::Instance();
  if (saves == nullptr) return true;
  saves->FlushPendingWrites();
  if (!saves->AnyWriteFailed()) return true;
  std::fprintf(out, "exfil: the profile could not be saved in %s (see the log)\n",
               engine::DataFolder::Path().string().c_str());
  return false;
}

// Both folders from the command line; false, after saying where it looked, without game data.
bool ChooseFolders(const Options& options, std::FILE* out) {
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
  engine::GameDataFolder::SetOverride(options.gameDataDir);
  const engine::GameDataFolder::Result data = engine::GameDataFolder::Find();
  if (!data.folder.empty()) return true;
  std::fprintf(out, "exfil: %s\n", data.Explain().c_str());
  return false;
}

// Whether the operating system said the app is being closed, for as long as a run listens.
class TerminationWatch {
 public:
  TerminationWatch() { engine::AppLifecycle::Listen(this, &Note); }
  ~TerminationWatch() { engine::AppLifecycle::Unlisten(this); }
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;
  bool terminating() const { return m_Terminating; }

 private:
  static void Note(void* self, engine::AppLifecycleEvent event) {
    if (event == engine::AppLifecycleEvent::Terminating)
      static_cast<TerminationWatch*>(self)->m_Terminating = true;
  }
  bool m_Terminating = false;
};

// A stop signal, or the system closing the app, ends the run at the tick after it arrives,
// whichever host runs it; the normal exit then writes what is pending.
void EndOnStopSignal(engine::Engine& engine, std::unique_ptr<engine::WindowHost>& window,
                     engine::HeadlessHost& headless, const TerminationWatch& termination) {
  engine.AddPhaseHook(engine::EnginePhase::Input, [&window, &headless, &termination] {
    if (StopSignals::Received() == 0 && !termination.terminating()) return;
    if (window) {
      window->RequestClose();
    } else {
      headless.RequestStop();
    }
  });
}

// The scenes an option names in place of (or over) the raid: the gallery and the demo yard.
void BuildNamedScenes(const Options& options, engine::WindowHost* window, std::FILE* out) {
  if (options.gallery) {
    const GalleryContents gallery =
        BuildGalleryScene(engine::AssetCatalog::DefaultDataFolder(), options.seed);
    std::fprintf(out,
                 "exfil: gallery: %d widgets on %d canvases, %d animated models, %d looping "
                 "tweens, over %s\n",
                 gallery.widgets, gallery.canvases, gallery.walkers, gallery.tweens,
                 gallery.levelBuilt ? "the raid level" : "a yard of its own");
  }
  // The demo yard is for looking at the renderer; a raid brings its own level and camera.
  if (options.demoYard) {
    BuildDemoScene(engine::AssetCatalog::DefaultDataFolder() / "models", options.seed,
                   window != nullptr ? &window->renderer() : nullptr);
  }
}

// The bot's raids in one line; false, after saying so, when an invariant broke or the raids
// were cut short.
bool SummariseRaids(const RaidSeries& series, std::int64_t ticks, double wallSeconds,
                    std::FILE* out) {
  int extracted = 0, died = 0;
  for (const RaidRecord& r : series.records()) {
    extracted += r.outcome.result == game::RaidResultE::extracted && r.outcome.cracked > 0 ? 1 : 0;
    died += r.outcome.result == game::RaidResultE::dead ? 1 : 0;
  }
  const double rate = wallSeconds > 0.0 ? static_cast<double>(ticks) / wallSeconds : 0.0;
  std::fprintf(out,
               "exfil: autoplay: %d raids, %d extracted, %d died, %d invariant breaches, %.0f "
               "ticks/s\n",
               static_cast<int>(series.records().size()), extracted, died, series.BreachCount(),
               rate);
  if (series.BreachCount() > 0) {
    std::fprintf(out, "exfil: autoplay: an invariant broke after a raid (see the log)\n");
    return false;
  }
  return true;
}

// The tick the raid's player was born on, -1 before; the frame figures of a raid start a little
// after it, leaving out the loading and the first use of each shader, sound and glyph.
std::int64_t g_RaidBornTick = -1;
constexpr std::int64_t kRaidWarmUpTicks = 120;

void NoteRaidBorn(engine::Handle<engine::Transform>) {
  if (g_RaidBornTick < 0) g_RaidBornTick = engine::Time::frameCount();
}

// Runs the window until it closes or the frames are done; the exit status so far.
int RunWindowed(engine::Engine& engine, engine::WindowHost& window, const Options& options,
                std::FILE* out) {
  g_RaidBornTick = -1;
  bool raidMeasured = false;
  game::HubSubscriptions hubs;
  hubs.Listen(game::IngameMessageHub::BroadcastPlayerTransform, &NoteRaidBorn);
  const auto warmedUp = engine.AddPhaseHook(engine::EnginePhase::Input, [&window, &raidMeasured] {
    if (raidMeasured || g_RaidBornTick < 0) return;
    if (engine::Time::frameCount() < g_RaidBornTick + kRaidWarmUpTicks) return;
    window.ResetFrameStats();
    raidMeasured = true;
  });
  const std::int64_t ran = window.Run(options.frames);
  engine.RemovePhaseHook(warmedUp);
  const engine::FrameTimeStats& frames = window.frameTimes();
  const engine::FrameTimeStats& work = window.workTimes();
  std::fprintf(out, "exfil: window ran %lld frames of %.3f ms in %lld display frames at %dx%d\n",
               static_cast<long long>(ran), options.dt * 1000.0,
               static_cast<long long>(frames.count() + 1), window.drawableWidth(),
               window.drawableHeight());
  std::fprintf(out,
               "exfil: %s: frame time median %.1f ms, 99th percentile %.1f ms; work median %.1f "
               "ms, 99th percentile %.1f ms (%lld frames)\n",
               raidMeasured ? "in the raid" : "whole run", frames.Median(), frames.Percentile(99.0),
               work.Median(), work.Percentile(99.0), static_cast<long long>(work.count()));
  if (options.screenshot.empty()) return 0;
  if (window.SaveScreenshot(options.screenshot)) {
    std::fprintf(out, "exfil: screenshot written to %s\n", options.screenshot.c_str());
    return 0;
  }
  std::fprintf(out, "exfil: screenshot %s could not be written\n", options.screenshot.c_str());
  return 1;
}

// Leads to the main menu: through the opening video and the title screen for the player's own
// start, else at once as the title screen's tap would. False (said) on broken game data.
bool StartMenu(const Options& options, bool nobodyAtTheControls, std::FILE* out) {
  const game::ResourceLoadManager* loader = game::ResourceLoadManager::Instance();
  if (loader == nullptr || !loader->CatalogReady()) {
    std::fprintf(out, "exfil: the menu cannot open: the game data has errors (see the log)\n");
    return false;
  }
  const bool staysInMenu = options.startMenu && !options.startRaid;
  if (staysInMenu) AddGameEventManager();
  // The shortcuts into a raid or the menu skip the opening, the title and the loading screen.
  if (!staysInMenu || options.skipOpening) {
    game::GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
    return true;
  }
  if (!BuildStartupFlow(engine::AssetCatalog::DefaultDataFolder(), nobodyAtTheControls)) {
    std::fprintf(out, "exfil: the opening screens have errors (see the log); opening the menu\n");
    game::GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  }
  return true;
}

// Runs without a window for the frames asked (ten seconds by default); the exit status so far.
// `walked`: a raid was asked for or the demo walk played, so where the player went is news.
int RunHeadless(engine::HeadlessHost& headless, engine::Engine& engine, const Options& options,
                bool walked, bool botPlays, std::FILE* out) {
  // The bot's raids end by themselves; only a frame limit asked for cuts them short.
  const std::int64_t unlimited = std::numeric_limits<std::int64_t>::max();
  headless.Run(options.frames.value_or(botPlays ? unlimited : kDefaultHeadlessFrames));
  std::fprintf(out,
               "exfil: headless boot ran %lld frames of %.3f ms (game time %.2f s, seed %llu)\n"
               "exfil: scenes loaded: %s; objects: %d; components: %d\n"
               "exfil: data folder: %s\n",
               static_cast<long long>(engine::Time::frameCount()), options.dt * 1000.0,
               engine::Time::time(), static_cast<unsigned long long>(options.seed),
               LoadedSceneNames(engine.sceneManager()).c_str(), engine.objectCount(),
               engine.componentCount(), engine::DataFolder::Path().string().c_str());
  if (walked) PrintPlayerWalk(out);
  // A headless run draws nothing, so asking for a picture of it cannot succeed.
  if (options.screenshot.empty()) return 0;
  std::fprintf(out, "exfil: --screenshot needs a window; no frame was drawn\n");
  return 1;
}

}  // namespace

int RunApplication(const Options& options, std::FILE* out) {
  // Before anything raises an event, so the trace holds the boot and the loading too.
  std::unique_ptr<HubTraceFile> trace;
  if (!options.traceFile.empty()) {
    std::string problem;
    trace = HubTraceFile::Open(options.traceFile, problem);
    if (!trace) {
      std::fprintf(out, "%s\n", problem.c_str());
      return 2;  // a bad path is a bad option
    }
  }
  if (!ChooseFolders(options, out)) return 1;

  // From before the engine exists, so a stop during start-up also ends through the exit below.
  StopSignals stopSignals;
  engine::Engine engine;
  // Before the boot scene, so every agent the levels bring finds its navigation world.
  engine::NavWorld navigation(engine);
  engine.SetFixedStep(options.dt);
  engine.SetRunSeed(options.seed);
  // Keys, mouse and fingers (or a replay script) reach the game through it.
  engine::InputSystem input(engine);
  // Sound runs through it, timings and all; only a window opens an audio device for it.
  engine::AudioMixer mixer(engine);
  mixer.LoadConfig(engine::AssetCatalog::DefaultDataFolder() / "audio" / "mixer.json",
                   "data/audio/mixer.json");
  if (!options.replayFile.empty()) {
    const engine::ReplayLoadResult replay = input.LoadReplay(options.replayFile);
    if (!replay.ok) {
      std::fprintf(out, "exfil: --replay refused: %s\n", replay.message.c_str());
      engine.Shutdown();
      return 1;
    }
  }
  // Rich text and icons draw these sprites in every scene.
  engine::SpriteRegistry::Load(engine::AssetCatalog::DefaultDataFolder() / "ui" / "sprites.json");
  const bool dataReady = BuildBootScene(engine);

  std::unique_ptr<RunReport> report;
  if (!options.reportFile.empty()) report = std::make_unique<RunReport>();

  std::unique_ptr<engine::WindowHost> window;
  engine::HeadlessHost headless(engine);
  const TerminationWatch termination;
  EndOnStopSignal(engine, window, headless, termination);
  if (!options.headless) window = OpenWindow(engine, options, out);
  if (window) mixer.OpenDevice();  // without a device it warns and plays silently
  // In a window the clock keeps to the wall, so the platform may answer from its own thread.
  if (window) UseThreadedPlatformServices();
  // The bot plays when asked, and for a player who asked for a window but could not have one,
  // so the run shows the game played. --headless runs otherwise keep nobody at the controls.
  const bool entersGame = (options.startRaid || options.startMenu) && options.replayFile.empty();
  std::unique_ptr<RaidSeries> series;
  if (entersGame && (options.autoplay || (!window && !options.headless))) {
    series = std::make_unique<RaidSeries>(input, options.seed, options.raids, out);
    series->Begin([&window, &headless, &series] {
      // A person who took over in the window plays on; otherwise the run is over.
      if (!window) {
        headless.RequestStop();
      } else if (!series->HandedOver()) {
        window->RequestClose();
      }
    });
  }
  RaidStart raidStart;
  raidStart.SetEnemyScenario(options.enemyScenario);
  // Broken player, pool or sound data starts no raid: it would run on stand-in values.
  if (options.startRaid && (!dataReady || !raidStart.Begin(out, series == nullptr))) {
    std::fprintf(out, "exfil: --start-raid refused: the game data has errors (see the log)\n");
    engine.Shutdown();
    return 1;
  }
  // The bot leads the way from the menu into each raid itself. A replay holds its own taps
  // through the opening; otherwise a run without a window has nobody to tap.
  const bool nobodyAtTheControls = options.autoplay || (!window && options.replayFile.empty());
  if ((options.startMenu || series) && !StartMenu(options, nobodyAtTheControls, out)) {
    engine.Shutdown();
    return 1;
  }

  BuildNamedScenes(options, window.get(), out);
  const auto started = std::chrono::steady_clock::now();
  int status = window ? RunWindowed(engine, *window, options, out)
                      : RunHeadless(headless, engine, options, options.startRaid && !series,
                                    series != nullptr, out);
  if (series) {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    if (!SummariseRaids(*series, engine::Time::frameCount(), wall.count(), out)) status = 1;
    if (report) report->SetRaids(series->ToJson());
  }
  if (report && !WriteReport(*report, options.reportFile, engine, out)) status = 1;
  if (!FlushSaves(out)) status = 1;
  engine.Shutdown();
  window.reset();
  if (trace && !trace->Close()) {
    std::fprintf(out, "exfil: the trace %s could not be written in full\n",
                 options.traceFile.c_str());
    status = 1;
  }
  if (const int signal = StopSignals::Received()) {
    std::fprintf(out, "exfil: stopped by %s; the report and the saves were written first\n",
                 StopSignals::Name(signal));
    status = 128 + signal;
  }
  return status;
}

}  // namespace app
