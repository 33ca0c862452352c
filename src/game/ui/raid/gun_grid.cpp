/*
 * Lays out the slot for one gun and fills it from a WeaponInstance. Build runs first: it creates
 * the widgets on the given root, stores handles to them in the GunGrid and links that component to
 * the root's PoolableObject. Init can then be called again for each gun the slot has to show,
 * overwriting texts and picture. It leaves both opacity groups alone; GunTab sets those to hide an
 * unused slot and to mark the gun in hand.
 */
#include "game/ui/raid/gun_grid.h"

#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_registry.h"
#include "engine/ui/text.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/resources/poolable_object.h"
#include "game/ui/raid/backpack_widgets.h"

namespace game {
namespace {

using namespace raid_panel;

// Interface units inside the slot.
constexpr glm::vec2 kSlotSize{460.f, 190.f};
constexpr float kPadding = 24.f;
constexpr glm::vec2 kImageSize{200.f, 100.f};
constexpr float kMarkWidth = 8.f;
constexpr glm::vec2 kTopLeft{0.f, 1.f};
constexpr glm::vec2 kBottomLeft{0.f, 0.f};

engine::Text* Label(const char* name, engine::Transform& slot, const glm::vec2& anchor,
                    const glm::vec2& position, float fontSize, const glm::vec4& colour) {
  engine::RectTransform* rect = MakeRect(name, slot, anchor, anchor, position,
                                         {kSlotSize.x - 2.f * kPadding, fontSize * 1.4f});
  engine::Text* text = AddText(*rect, fontSize, engine::TextAlignment::MiddleLeft, colour);
  text->SetWrap(false);
  return text;
}

}  // namespace

bool GunGrid::Build(engine::GameObject& root, const engine::JsonValue& params) {
  // The slot takes no parameters, so the list of known keys is empty.
  params.WarnUnknownKeys({});
  auto* rect = root.AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(kSlotSize);
  auto* group = root.AddComponent<engine::CanvasGroup>();
  engine::Image* back = AddImage(*rect, "", backpack_widget::kRowColour);
  back->shape = engine::SpriteShape::RoundedRect;
  back->cornerRadius = 12.f;

  // The in-hand mark: an accent bar down the left edge over a faint accent wash.
  engine::RectTransform* mark =
      MakeRect("InHand", *root.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, kSlotSize);
  mark->StretchToParent();
  // A group of its own lets the wash and the bar be switched together through one alpha, apart
  // from the rest of the slot.
  auto* markGroup = mark->gameObject()->AddComponent<engine::CanvasGroup>();
  glm::vec4 wash = kAccentColour;
  // Lowers the alpha of a copy; the bar below uses the accent colour unchanged.
  wash.a = 0.12f;
  engine::Image* washImage = AddImage(*mark, "", wash);
  washImage->shape = engine::SpriteShape::RoundedRect;
  washImage->cornerRadius = 12.f;
  engine::RectTransform* bar = MakeRect("Bar", *mark->transform(), {0.f, 0.5f}, {0.f, 0.5f},
                                        {0.f, 0.f}, {kMarkWidth, kSlotSize.y});
  AddImage(*bar, "", kAccentColour);

  engine::Image* picture = AddImage(*MakeRect("WeaponImg", *root.transform(), {1.f, 0.5f},
                                              {1.f, 0.5f}, {-kPadding, 0.f}, kImageSize),
                                    "", glm::vec4(1.f));
  engine::Text* name = Label("WeaponName", *root.transform(), kTopLeft, {kPadding, -kPadding - 4.f},
                             40.f, kTextColour);
  // Starts where the name's line ends: the name begins 28 below the top and is 56 high, which
  // gives the 84 used here.
  engine::Text* caliber = Label("WeaponCaliber", *root.transform(), kTopLeft,
                                {kPadding, -kPadding - 60.f}, 28.f, backpack_widget::kGreyText);
  engine::Text* ammo = Label("WeaponAmmo", *root.transform(), kBottomLeft,
                             {kPadding, kPadding + 6.f}, 36.f, kTextColour);

  auto* grid = root.AddComponent<GunGrid>();
  // GunTab gets from the pooled object back to this component through MonoComp; without the link
  // it would hand the slot back to the pool.
  root.AddComponent<PoolableObject>()->SetMonoComp(grid);
  grid->rectTransform = engine::Handle<engine::RectTransform>::From(rect);
  grid->m_CanvasGroup = engine::Handle<engine::CanvasGroup>::From(group);
  grid->weaponNameText = engine::Handle<engine::Text>::From(name);
  grid->weaponCaliberText = engine::Handle<engine::Text>::From(caliber);
  grid->weaponAmmo = engine::Handle<engine::Text>::From(ammo);
  grid->weaponImg = engine::Handle<engine::Image>::From(picture);
  grid->gearFlagCng = engine::Handle<engine::CanvasGroup>::From(markGroup);
  return true;
}

// Each text is written even when the weapon has no data, so a reused slot keeps nothing of the gun
// it showed before.
void GunGrid::Init(const WeaponInstance& weapon) {
  transform()->SetLocalScale(glm::vec3(1.f));
  const WeaponDataSO* data = weapon.WeaponData();
  if (engine::Text* name = weaponNameText.Get()) name->SetText(data != nullptr ? data->ID() : "");
  if (engine::Text* caliber = weaponCaliberText.Get()) {
    caliber->SetText(data != nullptr ? data->Caliber() : "");
  }
  if (engine::Text* ammo = weaponAmmo.Get()) {
    // Without weapon data the reserve reads 0, while the magazine count is still shown. A gun with
    // 12 rounds loaded and 90 in the backpack reads 12/90, the 90 in grey.
    const int reserve = data != nullptr ? weapon.AmmoInBackPack() : 0;
    ammo->SetText(m_Ammo.Fill(kAmmoPattern, {weapon.AmmoInMagazine(), reserve}));
  }
  if (engine::Image* picture = weaponImg.Get()) {
    // A gun without a picture of its own shows its name alone, rather than a blank box.
    const bool drawn = data != nullptr && engine::SpriteRegistry::Find(data->GunImage()) != nullptr;
    if (drawn) picture->SetSprite(data->GunImage());
    // Set both ways, because the slot may have been left disabled by an earlier gun. When no
    // sprite is found the old one stays assigned but is not drawn.
    picture->SetEnabled(drawn);
  }
}

}  // namespace game
