/*
 * Builds the whole gallery in one pass and reports what it made. Sprites, models and the animator
 * controller load first, because the builders ask for them by name; then come the world, the
 * camera, the canvases and finally the counts. The camera must exist before the world canvases,
 * since the gun hangs from it.
 */
#include "app/gallery_scene.h"

#include <cstddef>

#include "app/gallery_panels.h"
#include "app/gallery_widgets.h"
#include "app/gallery_world.h"
#include "engine/anim/animator_controller.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite_registry.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Transform;

// Graphics and controls below `node`.
int CountWidgets(const Transform& node) {
  const GameObject* object = node.gameObject();
  // An object counts once for each kind it carries, so a list with a background shape and a scroll
  // area adds 2.
  int count = (object->GetComponent<engine::Graphic>() != nullptr ? 1 : 0) +
              (object->GetComponent<engine::Selectable>() != nullptr ? 1 : 0) +
              (object->GetComponent<engine::ScrollRect>() != nullptr ? 1 : 0);
  for (int i = 0; i < node.childCount(); ++i) count += CountWidgets(*node.GetChild(i));
  return count;
}

}  // namespace

GalleryContents BuildGalleryScene(const std::filesystem::path& dataFolder, std::uint64_t seed) {
  GalleryContents contents;
  // Starting counts, so that tweens and canvases already alive are left out of the result.
  const int tweensBefore = engine::TweenManager::ActiveCount();
  const size_t canvasesBefore = engine::Canvas::ActiveCanvases().size();
  engine::SpriteRegistry::Load(dataFolder / "ui" / "sprites.json");
  // The level's factories borrow the assets while it builds; the models outlive it through the
  // renderers that hold them.
  gallery::Assets assets;
  // Set before BuildWorld, whose smoke effects derive their random streams from it.
  assets.seed = seed;
  assets.models.LoadFolder(dataFolder / "models");
  assets.walker = engine::AnimatorController::Load(dataFolder / "anim" / "gallery_walker.json",
                                                   "data/anim/gallery_walker.json");
  gallery::BuildWorld(dataFolder, assets, contents);

  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->SetFieldOfView(60.f);
  // The far plane lies beyond the fog's end at 140, so distant geometry fades before it is cut
  // off.
  camera->SetClipPlanes(0.05f, 220.f);
  // LookAt works from the current position, so the position is set first.
  eye->transform()->SetPosition(gallery::kViewPoint);
  eye->transform()->LookAt(gallery::kLookAt);
  gallery::AddViewSway(*eye);

  // An event system already in place is reused, so there are not two handling input.
  if (engine::EventSystem::current() == nullptr) {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  gallery::BuildWorldCanvases(assets, eye->transform());
  engine::Canvas* hud = gallery::MakeScreenCanvas("GalleryHud", 0);
  gallery::BuildRaidHud(hud->transform(), seed);
  // The higher order puts the menu above the heads-up display.
  engine::Canvas* menu = gallery::MakeScreenCanvas("GalleryMenu", 10);
  gallery::BuildMenuColumn(menu->transform());
  gallery::BuildMissionColumn(menu->transform());
  contents.walkers = assets.walkers;
  contents.tweens = engine::TweenManager::ActiveCount() - tweensBefore;
  const auto& canvases = engine::Canvas::ActiveCanvases();
  contents.canvases = static_cast<int>(canvases.size() - canvasesBefore);
  // This walks every active canvas, including any that existed before the call, unlike the two
  // differences above.
  for (const engine::Canvas* canvas : canvases)
    contents.widgets += CountWidgets(*canvas->transform());
  return contents;
}

}  // namespace app
