/*
 * Poses one bound node from the summed offsets of its movements. Init binds the node, records its
 * rest pose and joins the manager; movements are registered after that, because binding forgets
 * them. Igniting a movement only changes its state, and the next update turns that into motion.
 * Each pose is built from the recorded rest pose rather than the current one, so offsets never
 * pile up from frame to frame.
 */
#include "game/player/spring.h"

#include <glm/geometric.hpp>

#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/scene/transform.h"
#include "game/player/spring_manager.h"

namespace game {

void Spring::Init(engine::Transform* newHandleT) {
  // The old node must be restored before the new pose is read. If the same node is bound again in
  // mid-swing, its displaced pose would otherwise be recorded as the rest pose.
  if (engine::Transform* previous = handleT.Get()) {
    previous->SetLocalPositionAndRotation(oriPos, oriRot);
  }
  handleT = newHandleT != nullptr ? newHandleT->handle() : engine::Handle<engine::Transform>();
  if (newHandleT != nullptr) {
    oriPos = newHandleT->localPosition();
    oriRot = newHandleT->localRotation();
  }
  // Old entries stay in the array, but lookups and updates stop at the count, so they are out of
  // reach until overwritten.
  m_MovementCount = 0;
  m_ReportedMissing = 0;
  if (SpringManager* manager = SpringManager::Instance()) manager->RegisterSpring(*this);
}

void Spring::RegisterSpringMovement(SpringMovementType sType, const SpringMovementSetting& spring) {
  SpringMovement* movement = Find(sType);
  if (movement == nullptr) {
    if (m_MovementCount == spirngDict.size()) return;  // one slot per type: cannot happen
    auto& slot = spirngDict[m_MovementCount++];
    slot.first = sType;
    movement = &slot.second;
  }
  *movement = SpringMovement(spring);
  movement->InitSpringMovement();
}

void Spring::UpdateSpringMovement(float dt) {
  engine::Transform* handle = handleT.Get();
  if (handle == nullptr) return;
  glm::vec3 position(0.f);
  glm::vec3 rotation(0.f);
  for (std::size_t i = 0; i < m_MovementCount; ++i) {
    SpringMovement& movement = spirngDict[i].second;
    if (movement.IsAffectPos()) position += movement.UpdateSpringPos(dt);
    if (movement.IsAffectRot()) rotation += movement.UpdateSpringRot(dt);
  }
  // The threshold is compared with a squared length, so 1e-10 stands for an offset of 0.00001.
  if (glm::dot(position, position) >= kZeroOffsetSqr) {
    handle->SetLocalPosition(oriPos + position);
  }
  if (glm::dot(rotation, rotation) >= kZeroOffsetSqr) {
    // Multiplying on the right applies the turn in the node's own rest frame.
    handle->SetLocalRotation(oriRot * engine::Quat::Euler(rotation));
  }
}

void Spring::IgniteSpringMovement(SpringMovementType sType, SpringState state, float coe) {
  SpringMovement* movement = Find(sType);
  if (movement == nullptr) {
    // Before the first gun there is nothing to move and no gun to blame.
    if (handleT.IsUnset()) return;
    // Footsteps ask several times a second; one line per gun says enough.
    const std::uint32_t bit = 1u << static_cast<std::uint32_t>(sType);
    if ((m_ReportedMissing & bit) == 0) engine::Log::Info("Invalid Spring Name");
    m_ReportedMissing |= bit;
    return;
  }
  switch (state) {
    case SpringState::Rest:
      movement->Switch2Release();
      break;
    case SpringState::Impulse:
      movement->Switch2Impulse(coe);
      break;
    case SpringState::Press:
      movement->Switch2Press();
      break;
  }
}

void Spring::OnDestroy() {
  // Can run more than once, by an explicit call and again from the destructor, since removing an
  // unregistered spring does nothing.
  if (SpringManager* manager = SpringManager::Instance()) manager->RemoveSpring(*this);
}

engine::Transform* Spring::HandleT() const {
  return handleT.Get();
}

const SpringMovement* Spring::Movement(SpringMovementType sType) const {
  for (std::size_t i = 0; i < m_MovementCount; ++i) {
    if (spirngDict[i].first == sType) return &spirngDict[i].second;
  }
  return nullptr;
}

SpringMovement* Spring::Find(SpringMovementType sType) {
  return const_cast<SpringMovement*>(std::as_const(*this).Movement(sType));
}

}  // namespace game
