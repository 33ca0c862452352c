/*
 * Runs a sight test at intervals: it gathers nearby colliders, keeps those inside the view cone,
 * takes the one nearest the centre and works out what can be done with it. The result lives in a
 * state and a handle, which are sent to the interface after each test. The confirm message,
 * subscribed to for the object's lifetime, acts on that stored pair without a fresh test, so it
 * relies on the last test's verdict. The handle may outlast the sighting, so the state decides
 * whether it counts.
 */
#include "game/player/sight_pick_handler_player.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/base/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"
#include "game/raid/crack_obj_mission.h"
#include "game/raid/item_pickable.h"
#include "game/resources/game_layers.h"

namespace game {
namespace {

// A pickable placed exactly on the cone's edge must not fall out of it through the rounding
// of the angle.
constexpr float kConeEdgeTolerance = 1e-3f;  // degrees

}  // namespace

void SightPickHandler_Player::Awake() {
  pickableItemList.reserve(kPickableCapacity);
  m_Subscriptions.Listen(UIMessageHub_Ingame::ConfirmPickItem,
                         {this, &SightPickHandler_Player::CheckForConfirmingPickItem});
}

void SightPickHandler_Player::OnDestroy() {
  m_Subscriptions.Clear();
}

void SightPickHandler_Player::Update() {
  DetectingUpdate();
}

ItemPickable* SightPickHandler_Player::CurPickableItem() const {
  return curPickableItem.Get();
}

void SightPickHandler_Player::DetectingUpdate() {
  dectectCounter += engine::Time::deltaTime();
  // The counter restarts from zero, so the excess over the interval is dropped. With 0.15 s and
  // frames of 0.0625 s, the test runs on the third frame, at 0.1875 s.
  if (dectectCounter <= detectInterval) return;
  dectectCounter = 0.f;
  DetectingPickableItem();
}

void SightPickHandler_Player::DetectingPickableItem() {
  // Starting from SeeNothing means that a missing player, a missing physics world or an empty cone
  // still reaches the refresh below and clears what the interface showed.
  PickStateE state = PickStateE::SeeNothing;
  const engine::Transform* head = ViewPoint();
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  if (head != nullptr && physics != nullptr) {
    const glm::vec3 h = head->position();
    const glm::vec3 f = head->Forward();
    const int found =
        physics->OverlapSphere(h, pickRange, 1u << GameLayers::kPickableItem, pickableItemArray);
    pickableItemList.clear();
    // The setting is the full width, so the default 40 degrees accepts anything up to 20.001
    // degrees off the view direction.
    const float halfCone = pickAngle * 0.5f + kConeEdgeTolerance;
    // Measures to the collider's transform position, not to its nearest surface. A large object
    // can overlap the sphere and still fail the cone because its origin lies off to the side.
    const auto offView = [&](const engine::Collider* c) {
      return engine::Vector3::Angle(f, c->transform()->position() - h);
    };
    for (int i = 0; i < found; ++i) {
      engine::Collider* candidate = pickableItemArray[static_cast<std::size_t>(i)];
      if (candidate != nullptr && offView(candidate) <= halfCone) {
        pickableItemList.push_back(candidate);
      }
    }
    if (!pickableItemList.empty()) {
      // The one nearest the view's centre wins, however far it is.
      std::stable_sort(pickableItemList.begin(), pickableItemList.end(),
                       [&](const engine::Collider* a, const engine::Collider* b) {
                         return offView(a) < offView(b);
                       });
      ItemPickable* seen = pickableItemList.front()->gameObject()->GetComponent<ItemPickable>();
      curPickableItem = engine::Handle<ItemPickable>::From(seen);
      // A collider without an ItemPickable leaves the state at SeeNothing; the next candidate in
      // the list is not tried.
      if (seen != nullptr) state = Classify(*seen);
    }
  }
  curPickState = state;
  RefreshPickUI();
}

const engine::Transform* SightPickHandler_Player::ViewPoint() {
  PlayerEntity* player = Player();
  if (player == nullptr) return nullptr;
  // The head turns only with the body; the view's pitch lives on the look node beneath it.
  if (const game::PlayerCamera* camera = player->PlayerCamera()) {
    if (const engine::Transform* look = camera->lookRoot.Get()) return look;
  }
  return player->headRoot.Get();
}

PickStateE SightPickHandler_Player::Classify(const ItemPickable& pickable) const {
  if (pickable.ItemType() == ItemTypeE::MissionObj) {
    // A handle whose target is gone is nothing to act on.
    const CrackObj_Mission* target = pickable.MissionObjComp();
    return target != nullptr ? target->CheckIfCanCrack() : PickStateE::SeeNothing;
  }
  // The listener's answer becomes the state, so whether a gun or item can be taken is decided
  // outside this class.
  return ItemOperationMessageHub::FoundSomethingPickable.Invoke(&pickable);
}

void SightPickHandler_Player::NothingPickable() {
  curPickState = PickStateE::SeeNothing;
  RefreshPickUI();
}

void SightPickHandler_Player::RefreshPickUI() {
  // The handle can still hold the previous thing when nothing is in sight, so the state is checked
  // first and null is sent in that case.
  const ItemPickable* shown =
      curPickState == PickStateE::SeeNothing ? nullptr : curPickableItem.Get();
  UIMessageHub_Ingame::RefreshSightPickUI.Invoke(curPickState, shown);
}

void SightPickHandler_Player::CheckForConfirmingPickItem() {
  ItemPickable* pickable = curPickableItem.Get();
  PlayerEntity* player = Player();
  if (pickable == nullptr || player == nullptr) return;
  // Returning here keeps the handle, so a confirmation refused because the hands are busy can be
  // repeated once they are idle.
  if (player->CurEquipState() != HandEquipState::Idle) return;
  // Only the three all-green states act. Any other state does nothing here, yet the handle is
  // still reset below, which also makes a second confirmation before the next sight test return
  // early.
  switch (curPickState) {
    case PickStateE::WeaponAllGreen:
      ItemOperationMessageHub::PickUpGun.Invoke(pickable, player->fakeRoot);
      OnGunPickedCb.Invoke();
      break;
    case PickStateE::MissionObjAllGreen:
      if (CrackObj_Mission* target = pickable->MissionObjComp()) target->StartCracking();
      break;
    case PickStateE::ItemAllGreen:
      ItemOperationMessageHub::PickUpItem.Invoke(pickable);
      OnItemPickedCb.Invoke();
      break;
    default:
      break;
  }
  // The next sight test finds it again if anything is left of it.
  curPickableItem.Reset();
}

}  // namespace game
