#include "app/startup_flow.h"

#include <string>

#include "engine/assets/scene_file.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/raid/game_event_manager.h"
#include "game/resources/resource_load_manager.h"
#include "game/ui/opening/open_credit_panel.h"
#include "game/ui/opening/open_credit_video_player.h"
#include "game/ui/opening/opening_screens.h"

namespace app {
namespace {

constexpr const char* kSceneFile = "scenes/opening.json";

engine::AssetGroupHandle LoadVideoAsset(std::string_view assetRef) {
  game::ResourceLoadManager* loader = game::ResourceLoadManager::Instance();
  if (loader == nullptr) return engine::AssetGroupHandle::Failed();
  engine::AssetCatalog& catalog = loader->Catalog();
  const engine::AssetEntry* entry = catalog.FindByName(assetRef);
  if (entry == nullptr) entry = catalog.Find(assetRef);
  if (entry == nullptr) {
    engine::Log::Error("opening: no asset \"" + std::string(assetRef) + "\" in the catalogue");
    return engine::AssetGroupHandle::Failed();
  }
  return catalog.LoadAssetsAsync({entry->guid});
}

/// Stands in for the player when nobody is at the controls: cuts the video on its first frame
/// (after the video has started it), presses the login button when the title first offers it,
/// and taps the title once it may be entered.
class OpeningAutopilot final : public engine::Component {
 protected:
  void Awake() override {
    // After the title's own listeners: the title is shown, or ready, when these run.
    m_Hubs.Listen(game::GlobalMessageHub::OpenOpenCreditPanel,
                  {this, &OpeningAutopilot::PressLogin});
    m_Hubs.Listen(game::AccountMessageHub::OnLoginAndAntiAddictSuccess,
                  {this, &OpeningAutopilot::EnterTitle});
  }
  void Start() override {
    if (game::OpenCreditVideoPlayer* video = Find<game::OpenCreditVideoPlayer>()) video->Stop();
  }
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  template <class T>
  static T* Find() {
    for (std::string_view name :
         {game::OpeningScreens::kVideoPrefab, game::OpeningScreens::kLoadCanvasPrefab}) {
      if (engine::GameObject* root = engine::GameObject::Find(name)) {
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
      }
    }
    return nullptr;
  }
  // Only the first offer: after a refused login the button stays for a person to press.
  void PressLogin(bool offered) {
    if (!offered || m_PressedLogin) return;
    m_PressedLogin = true;
    if (game::OpenCreditPanel* title = Find<game::OpenCreditPanel>()) title->OnLoginBtnPressed();
  }
  void EnterTitle() {
    if (game::OpenCreditPanel* title = Find<game::OpenCreditPanel>()) title->OnScreenTapped();
  }

  bool m_PressedLogin = false;
  game::HubSubscriptions m_Hubs;
};

}  // namespace

void AddGameEventManager() {
  if (game::GameEventManager::IsInitialized()) return;
  if (engine::GameObject* events = engine::GameObject::Create("GameEventManager")) {
    events->AddComponent<game::GameEventManager>();
  }
}

bool BuildStartupFlow(const std::filesystem::path& dataFolder, bool autoEnter) {
  game::ResourceLoadManager* loader = game::ResourceLoadManager::Instance();
  if (loader == nullptr || !loader->CatalogReady()) {
    engine::Log::Error("opening: no valid asset catalogue; the opening screens are not built");
    return false;
  }
  engine::PrefabRegistry& prefabs = loader->Catalog().prefabs();
  game::OpeningScreens::Register(prefabs, &LoadVideoAsset);
  const bool built =
      engine::SceneFile::Build(dataFolder / kSceneFile, std::string("data/") + kSceneFile, prefabs);
  // Made after the screens, so its first frame comes after the video has started.
  if (autoEnter) {
    if (engine::GameObject* pilot = engine::GameObject::Create("OpeningAutopilot")) {
      pilot->AddComponent<OpeningAutopilot>();
    }
  }
  return built;
}

}  // namespace app
