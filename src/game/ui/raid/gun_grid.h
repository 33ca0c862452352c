#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class JsonValue;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class WeaponInstance;

/// One carried gun on the backpack screen: its name, calibre, rounds in the magazine and in the
/// backpack, its picture, and a mark while it is in hand. A pooled object.
class GunGrid final : public engine::Component {
 public:
  static constexpr std::string_view kAmmoPattern = "{0}/<color=#808080>{1}</color>";

  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::CanvasGroup> m_CanvasGroup;
  engine::Handle<engine::Text> weaponNameText;
  engine::Handle<engine::Text> weaponCaliberText;
  engine::Handle<engine::Text> weaponAmmo;
  engine::Handle<engine::Image> weaponImg;
  engine::Handle<engine::CanvasGroup> gearFlagCng;

  /// The pooled slot's factory: builds the whole slot on `root`.
  static bool Build(engine::GameObject& root, const engine::JsonValue& params);

  void Init(const WeaponInstance& weapon);

 private:
  raid_panel::FilledText m_Ammo;
};

}  // namespace game
