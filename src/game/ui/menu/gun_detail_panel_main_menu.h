#pragma once

#include <string_view>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/items/item_types.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class GunOpPanel;

/// The selected gun: its name, where it is geared, what can be bought for it, and the two gear
/// buttons. Showing a gun also turns the showcase to it.
class GunDetailPanel_MainMenu final : public engine::Component {
 public:
  static constexpr float kRevealSeconds = 0.3f;
  static constexpr float kMessageSeconds = 1.f;

  engine::Handle<engine::Text> gunNameText;
  engine::Handle<engine::Text> gearStatText;
  engine::Handle<GunOpPanel> gunOpPanel;
  WeaponNameE representWeaponName = WeaponNameE::M1911;
  const WeaponDataSO* representWeaponData = nullptr;  // definitions live for the whole run

  /// Refills the panel from `g`'s definition and its save record as they are now.
  void RefreshContent(WeaponNameE g);
  void OnGearSlot1BtnPressed();
  void OnGearSlot2BtnPressed();

 protected:
  void Awake() override;

 private:
  void Reveal(const engine::Handle<engine::Text>& label, std::string_view text);
  void GearTo(bool slot2);

  engine::Random m_ScrambleRng;
};

}  // namespace game
