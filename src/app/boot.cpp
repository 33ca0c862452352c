#include "app/boot.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/asset_catalog.h"
#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/thread_util.h"
#include "game/items/item_manager.h"
#include "game/player/spring_manager.h"
#include "game/raid/raid_scene.h"
#include "game/resources/audio_manager.h"
#include "game/resources/game_layers.h"
#include "game/resources/pool_manager.h"
#include "game/resources/resource_load_manager.h"
#include "game/save/player_save_data_manager.h"
#include "game/services/account_manager.h"
#include "game/services/ads_services.h"
#include "game/services/analytics_manager.h"
#include "game/services/deployment_settings.h"
#include "game/services/local_game_platform.h"
#include "game/services/platform_sdk_manager.h"
#include "game/ui/language/interface_language.h"
#include "game/ui/menu/frame_rate_counter.h"
#include "game/ui/menu/main_menu_scene.h"
#include "game/ui/raid/congratulationa_canvas.h"

namespace app {

bool BuildBootScene(engine::Engine& engine) {
  (void)engine;
  // The dispatcher exists from the first frame so work queued by platform threads during
  // start-up is never lost.
  game::ThreadUtil::CreateIns();
  const bool deployed = LoadDeploymentSettings(engine::AssetCatalog::DefaultDataFolder());
  // Analytics first: the save-data manager reports from its start-up on.
  if (engine::GameObject* analytics = engine::GameObject::Create("AnalyticsManager")) {
    analytics->AddComponent<game::AnalyticsManager>();
  }
  AddPlatformServices(game::DeploymentSettings::Current());
  // Any scene may ask for an advert, so the advert services live as long as the application.
  game::CreateAdsServices(game::DeploymentSettings::Current());
  if (engine::GameObject* saves = engine::GameObject::Create("PlayerSaveDataManager")) {
    saves->AddComponent<game::PlayerSaveDataManager>();
  }
  // After the saves, whose settings name the language, and before any text is made.
  if (engine::GameObject* language = engine::GameObject::Create("InterfaceLanguage")) {
    language->AddComponent<game::InterfaceLanguage>();
  }
  // Springs advance after the boot managers and before the raid's objects, one frame behind
  // the machines that ignite them, which no eye can tell.
  if (engine::GameObject* springs = engine::GameObject::Create("SpringManager")) {
    springs->AddComponent<game::SpringManager>();
  }
  const bool ready = AddResourceManagers(engine::AssetCatalog::DefaultDataFolder());
  // The login flow speaks before any menu exists, so the message line lives here.
  game::MainMenuScene::BuildMessageCanvas();
  game::FrameRateCounter::Build();
  return ready && deployed;
}

namespace {

std::shared_ptr<game::LocalGamePlatform> MakeLocalPlatform(const game::DeploymentSettings& settings,
                                                           game::ServiceWorker::Mode mode) {
  game::LocalGamePlatform::Options options;
  options.mode = mode;
  options.stubLoginErrorCode = settings.stubLoginErrorCode;
  options.stubComplianceCode = settings.stubComplianceCode;
  return std::make_shared<game::LocalGamePlatform>(options);
}

void UsePlatform(const std::shared_ptr<game::IGamePlatform>& platform) {
  if (game::AnalyticsManager* analytics = game::AnalyticsManager::Instance()) {
    analytics->SetPlatform(platform);
  }
  if (game::PlatformSdkManager* sdk = game::PlatformSdkManager::Instance()) {
    sdk->SetPlatform(platform);
  }
}

}  // namespace

void AddPlatformServices(const game::DeploymentSettings& settings) {
  if (engine::GameObject* sdkObject = engine::GameObject::Create("PlatformSdkManager")) {
    sdkObject->AddComponent<game::PlatformSdkManager>()->Configure(settings);
  }
  if (engine::GameObject* accountObject = engine::GameObject::Create("AccountManager")) {
    accountObject->AddComponent<game::AccountManager>()->Configure(settings);
  }
  // Served inline until a window asks for the service thread: a headless run outpaces the wall
  // clock, and an answer from another thread could then miss the login's deadline.
  UsePlatform(MakeLocalPlatform(settings, game::ServiceWorker::Mode::Inline));
}

void UseThreadedPlatformServices() {
  UsePlatform(
      MakeLocalPlatform(game::DeploymentSettings::Current(), game::ServiceWorker::Mode::OwnThread));
}

bool LoadDeploymentSettings(const std::filesystem::path& dataFolder) {
  game::DeploymentSettings settings = game::DeploymentSettings::Load(
      dataFolder / "deployment.json", game::DeploymentSettings::kFileLabel);
  const bool clean = settings.errorCount == 0;
  if (settings.rewardVideoAdId_Android.empty()) {
    engine::Log::Warning(std::string(game::DeploymentSettings::kFileLabel) +
                         ": AdsManager.rewardVideoAdId_Android is empty; adverts will never "
                         "answer, so advert rewards cannot be earned");
  }
  game::DeploymentSettings::SetCurrent(std::move(settings));
  return clean;
}

bool AddResourceManagers(const std::filesystem::path& dataFolder) {
  game::GameLayers::Define();
  if (!game::ItemManager::IsInitialized()) {
    if (engine::GameObject* items = engine::GameObject::Create("ItemManager")) {
      items->AddComponent<game::ItemManager>();
    }
  }
  bool ready = false;
  engine::GameObject* loaderObject = engine::GameObject::Create("ResourceLoadManager");
  if (loaderObject != nullptr) {
    auto* loader = loaderObject->AddComponent<game::ResourceLoadManager>();
    ready = loader->LoadCatalog(dataFolder);
    // The level's spawn marker brings the player, its camera and the touch controls.
    ready = game::RaidScene::Register(loader->Catalog().prefabs(), dataFolder) && ready;
    game::MainMenuScene::Register(loader->Catalog().prefabs());
    game::CongratulationaCanvas::Register(loader->Catalog().prefabs());
    if (engine::GameObject* poolsObject = engine::GameObject::Create("PoolManager")) {
      auto* pools = poolsObject->AddComponent<game::PoolManager>();
      int errors = 0;
      const std::string label = "data/" + std::string(game::ResourceLoadManager::kPoolsFile);
      pools->SetPoolAssetData(game::PoolAssetDataSO::Load(
          dataFolder / game::ResourceLoadManager::kPoolsFile, label, &loader->Catalog(), &errors));
      ready = ready && errors == 0;
    }
    if (engine::GameObject* audioObject = engine::GameObject::Create("AudioManager")) {
      auto* audio = audioObject->AddComponent<game::AudioManager>();
      const std::string label = "data/" + std::string(game::AudioManager::kConfigFile);
      const int errors = audio->LoadConfig(dataFolder / game::AudioManager::kConfigFile, label,
                                           &loader->Catalog());
      ready = ready && errors == 0;
    }
  }
  return ready;
}

}  // namespace app
