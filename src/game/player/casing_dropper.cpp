/*
 * Resolves a gun's casing asset to a pool id once, then on request takes a casing from that pool
 * and pushes it out of the ejection port. Init has to run first, since DropCasing with an empty id
 * ejects nothing and logs a warning.
 */
#include "game/player/casing_dropper.h"

#include <glm/vec3.hpp>

#include "engine/base/guid.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/player/ammo_casing.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"

namespace game {

void CasingDropper::Init(std::string_view casingAsset) {
  casingAssetRef = casingAsset;
  m_PoolGuid = casingAssetRef;
  m_WarnedMissing = false;
  if (!casingAssetRef.empty() && !engine::Guid::Parse(casingAssetRef)) {
    ResourceLoadManager* loader = ResourceLoadManager::Instance();
    // With no loader, or a name the catalogue lacks, the id ends up empty, and DropCasing treats
    // that like a missing pool.
    const engine::AssetEntry* named =
        loader != nullptr ? loader->Catalog().FindByName(casingAssetRef) : nullptr;
    m_PoolGuid = named != nullptr ? named->guid.ToString(false) : "";
  }
}

void CasingDropper::DropCasing() {
  PoolManager* pools = PoolManager::Instance();
  if (pools == nullptr || m_PoolGuid.empty() || pools->FindPool(m_PoolGuid) == nullptr) {
    // Once per gun set up rather than on every shot.
    if (!m_WarnedMissing) {
      engine::Log::Warningf("CasingDropper: no casing pool for \"%s\"; the gun ejects nothing",
                            casingAssetRef.c_str());
      m_WarnedMissing = true;
    }
    return;
  }
  PoolableObject* po = pools->RequestFromPool(m_PoolGuid);
  if (po == nullptr) return;
  auto* casing = dynamic_cast<AmmoCasing*>(po->MonoComp());
  engine::Rigidbody* body = casing != nullptr ? casing->rigid.Get() : nullptr;
  if (body == nullptr) {
    // Handed out but unusable: back at once, or every shot would leave one lying active.
    po->InitiativeReturn();
    return;
  }
  const engine::Transform* port = m_Transform.Get();
  if (port == nullptr) port = transform();
  // A reused casing may still carry the motion of its last drop, which would add to the new push.
  body->SetVelocity(glm::vec3(0.f));
  body->SetAngularVelocity(glm::vec3(0.f));
  po->SetPosRot(port->position(), port->rotation());
  // With the defaults of 200 and 50, the push falls between 150 and 250.
  const float push = m_ForceRng.Range(force - forceRandomThreshold, force + forceRandomThreshold);
  body->AddForce(port->Right() * push, engine::ForceMode::Force);
}

}  // namespace game
