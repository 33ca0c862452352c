/*
 * Files colliders and collider groups into the physics world and takes them out again. Registering
 * gives a collider a body and a place in the registered list, adds it to the moving list if it can
 * move, and then joins it to the nearest registered group above it, if it may be grouped. The body
 * stores its index in each list, so Unregister removes it without searching. QueueSync and
 * MarkGroupDirty collect colliders and groups that need an update, and SyncMoving works through
 * both lists, colliders first because group bounds are built from theirs.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_group.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/scene/game_object.h"

namespace engine {

using detail::PhysicsAccess;

void PhysicsWorld::Register(Collider& collider) {
  if (collider.m_World == this) return;
  if (collider.m_World != nullptr) collider.m_World->Unregister(collider);
  Impl& impl = *m_Impl;
  // The body outlives Unregister, so a collider that comes back reuses it, and its shape is
  // rebuilt below only when marked dirty.
  if (!collider.m_Body) collider.m_Body = std::make_unique<detail::ColliderBody>(collider);
  detail::ColliderBody& b = *collider.m_Body;
  collider.m_World = this;
  b.registeredIndex = static_cast<int>(impl.registered.size());
  impl.registered.push_back(&collider);
  if (!collider.isStatic() || collider.m_Rigidbody != nullptr) {
    b.movingIndex = static_cast<int>(impl.moving.size());
    impl.moving.push_back(&collider);
    // Growing the queue at registration leaves room for one entry per moving collider, so
    // QueueSync need not reallocate for them.
    if (impl.pending.capacity() < impl.moving.capacity()) {
      impl.pending.reserve(impl.moving.capacity());
    }
    collider.transform()->AddPoseWatcher(b);
    b.watching = true;
  }
  if (!b.body || collider.m_ShapeDirty) {
    PhysicsAccess::BuildShape(collider, glm::abs(collider.transform()->lossyScale()));
  }
  if (detail::GroupBody* group = GroupFor(collider)) {
    b.group = group;
    b.memberIndex = static_cast<int>(group->members.size());
    group->members.push_back(&collider);
    if (!group->inWorld) {
      // The first member brings the group's shared object into the world; Unregister takes it out
      // with the last one.
      impl.world.addCollisionObject(&group->object, 0, 0);
      group->inWorld = true;
    }
  }
  PhysicsAccess::ConfigureBody(collider);
  PhysicsAccess::Sync(collider, true);
}

detail::GroupBody* PhysicsWorld::GroupFor(Collider& collider) {
  // Meshes, colliders with a rigid body and character controllers stay out of groups. For the rest
  // the walk starts at the collider's own object, and the nearest group registered with this world
  // wins.
  if (collider.shape() == ColliderShape::Mesh || collider.m_Rigidbody != nullptr ||
      dynamic_cast<CharacterController*>(&collider) != nullptr) {
    return nullptr;
  }
  for (Transform* t = collider.transform(); t != nullptr; t = t->parent()) {
    auto* group = t->gameObject()->GetComponent<ColliderGroup>();
    if (group != nullptr && group->m_World == this) return group->m_Body.get();
  }
  return nullptr;
}

void PhysicsWorld::RegisterGroup(ColliderGroup& group) {
  if (group.m_World == this) return;
  if (group.m_World != nullptr) group.m_World->UnregisterGroup(group);
  // Must be set before the loop below: GroupFor accepts a group only if its m_World is this world.
  group.m_World = this;
  m_Impl->groups.push_back(group.m_Body.get());
  // Colliders already in the world below the group move in.
  std::vector<Collider*>& below = m_Impl->regrouping;
  below.clear();
  group.gameObject()->GetComponentsInChildren(below);
  for (Collider* c : below) {
    if (c->m_World == this) PhysicsAccess::Reregister(*c, *this);
  }
  below.clear();
}

void PhysicsWorld::UnregisterGroup(ColliderGroup& group) {
  if (group.m_World != this) return;
  Impl& impl = *m_Impl;
  // Cleared first so that GroupFor passes over this group while its members are filed again.
  group.m_World = nullptr;
  impl.groups.erase(std::find(impl.groups.begin(), impl.groups.end(), group.m_Body.get()));
  // The members go back on their own (or into a group further up).
  std::vector<Collider*>& members = impl.regrouping;
  // The loop walks a copy because Unregister removes entries from the group's own list.
  members.assign(group.m_Body->members.begin(), group.m_Body->members.end());
  for (Collider* c : members) PhysicsAccess::Reregister(*c, *this);
  members.clear();
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.m_World != this || !collider.m_Body) return;
  Impl& impl = *m_Impl;
  detail::ColliderBody& b = *collider.m_Body;
  if (b.inWorld) impl.world.removeRigidBody(b.body.get());
  b.inWorld = false;
  // Fills the gap with the last entry, so list order is not kept. Removing B at index 1 from [A,
  // B, C] moves C to 1, stores 1 in C's body and leaves [A, C]. The index parameter refers to the
  // removed body's own field, so it is reset last; when that body is itself the last entry, the
  // line above has just written to it.
  auto swapRemove = [](std::vector<Collider*>& list, int& index, auto member) {
    if (index < 0) return;
    Collider* last = list.back();
    list[index] = last;
    (last->m_Body.get()->*member) = index;
    list.pop_back();
    index = -1;
  };
  swapRemove(impl.registered, b.registeredIndex, &detail::ColliderBody::registeredIndex);
  swapRemove(impl.moving, b.movingIndex, &detail::ColliderBody::movingIndex);
  swapRemove(impl.pending, b.pendingIndex, &detail::ColliderBody::pendingIndex);
  if (detail::GroupBody* g = b.group) {
    swapRemove(g->members, b.memberIndex, &detail::ColliderBody::memberIndex);
    b.group = nullptr;
    if (g->members.empty()) {
      impl.world.removeCollisionObject(&g->object);
      g->inWorld = false;
      if (g->dirtyIndex >= 0) {
        detail::GroupBody* last = impl.dirtyGroups.back();
        impl.dirtyGroups[g->dirtyIndex] = last;
        last->dirtyIndex = g->dirtyIndex;
        impl.dirtyGroups.pop_back();
        g->dirtyIndex = -1;
      }
    } else {
      PhysicsAccess::RefreshGroupLayers(*g);
      // Losing a member can shrink the group's bounds, so they are gathered again at the next
      // SyncMoving.
      PhysicsAccess::MarkGroupDirty(*g, *this);
    }
  }
  if (b.watching) collider.transform()->RemovePoseWatcher(b);
  b.watching = false;
  collider.m_World = nullptr;
}

void PhysicsWorld::SyncMoving() {
  // A query after one actor stepped re-reads that actor's colliders, not the crowd's, and
  // back-to-back queries re-read nothing.
  std::vector<Collider*>& pending = m_Impl->pending;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Collider* c = pending[i];
    c->m_Body->pendingIndex = -1;
    PhysicsAccess::Sync(*c, false);
  }
  pending.clear();
  // A group's bounds follow its members once, however many of them moved.
  Impl& impl = *m_Impl;
  for (detail::GroupBody* g : impl.dirtyGroups) {
    g->dirtyIndex = -1;
    if (!g->inWorld || g->members.empty()) continue;
    // Starts from the first member's box and widens it: members spanning x 1 to 3 and -2 to 2 give
    // -2 to 3.
    btVector3 low = PhysicsAccess::State(*g->members[0]).aabbMin;
    btVector3 high = PhysicsAccess::State(*g->members[0]).aabbMax;
    for (const Collider* member : g->members) {
      low.setMin(PhysicsAccess::State(*member).aabbMin);
      high.setMax(PhysicsAccess::State(*member).aabbMax);
    }
    impl.broadphase.setAabb(g->object.getBroadphaseHandle(), low, high, &impl.dispatcher);
  }
  impl.dirtyGroups.clear();
}

void detail::PhysicsAccess::SyncWorld(PhysicsWorld& world) {
  world.SyncMoving();
}

void detail::PhysicsAccess::MarkGroupDirty(GroupBody& group, PhysicsWorld& world) {
  if (group.dirtyIndex >= 0) return;
  std::vector<GroupBody*>& dirty = world.m_Impl->dirtyGroups;
  group.dirtyIndex = static_cast<int>(dirty.size());
  dirty.push_back(&group);
}

void detail::PhysicsAccess::SyncMember(Collider& collider) {
  ColliderBody& b = *collider.m_Body;
  // The box is cached on the member, where SyncMoving reads it later. The collider must already
  // have a group and a world.
  b.shape->getAabb(b.body->getWorldTransform(), b.aabbMin, b.aabbMax);
  MarkGroupDirty(*b.group, *collider.m_World);
}

const detail::ColliderBody& detail::PhysicsAccess::State(const Collider& collider) {
  return *collider.m_Body;
}

void detail::PhysicsAccess::RefreshGroupLayers(GroupBody& group) {
  std::uint32_t layers = 0;
  // One bit per layer: members on layers 0 and 3 give 1 | 8 = 9.
  for (const Collider* member : group.members) layers |= 1u << member->m_Body->layer;
  if (btBroadphaseProxy* proxy = group.object.getBroadphaseHandle()) {
    proxy->m_collisionFilterGroup = static_cast<int>(layers);
  }
}

void detail::PhysicsAccess::QueueSync(Collider& collider) {
  if (collider.m_World == nullptr) return;
  std::vector<Collider*>& pending = collider.m_World->m_Impl->pending;
  collider.m_Body->pendingIndex = static_cast<int>(pending.size());
  pending.push_back(&collider);
}

}  // namespace engine
