#pragma once

#include <string_view>

#include "game/ui/menu/menu_types.h"
#include "game/ui/menu/storage_page_builder.h"

namespace engine {
class GameObject;
class PrefabRegistry;
}  // namespace engine

namespace game {

/// The main menu's interface: the prefab the menu scene lists, and the boot scene's message
/// line that outlives every scene.
struct MainMenuScene {
  MainMenuScene() = delete;

  static constexpr std::string_view kCanvasPrefab = "MainMenuCanvas";
  static constexpr std::string_view kMessageCanvasName = "GlobalMessageCanvas_MainMenu";
  static constexpr int kCanvasSortingOrder = 10;
  static constexpr int kMessageSortingOrder = 100;  // above every screen

  static void Register(engine::PrefabRegistry& prefabs);
  /// The menu's canvas with its pages, tabs, counters and dialog, built under `root`, opening
  /// on `firstTab`.
  static bool BuildMenuCanvas(engine::GameObject& root, ContentTabE firstTab = ContentTabE::Map,
                              const StoragePageSettings& storage = {});
  /// The floating message line, a canvas of its own in the active scene.
  static engine::GameObject* BuildMessageCanvas();
};

}  // namespace game
