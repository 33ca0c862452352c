/*
 * Moves a pooled object between rest in its pool and use in the game. Joining a pool goes through
 * JoinPool, which stores the pool's GUID; InitiativeReturn later uses that GUID to find the way
 * back through PoolManager. Requests and returns first change what the object shows or simulates
 * and then invoke the listeners, so a listener sees the object in its new state. The audio and
 * physical variants join without being deactivated.
 */
#include "game/resources/poolable_object.h"

#include <string>

#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "game/resources/pool_manager.h"

namespace game {

void PoolableObject::Awake() {
  // A transform assigned beforehand is kept; the object's own one fills only an unset handle.
  if (m_Transform.IsUnset()) m_Transform = transform()->handle();
}

engine::Transform* PoolableObject::Transform() const {
  engine::Transform* own = m_Transform.Get();
  // Covers a handle that yields nothing, for example before Awake has filled it.
  return own != nullptr ? own : transform();
}

void PoolableObject::JoinPool(std::string_view assetGuid, engine::Transform* parent,
                              bool deactivate) {
  // A repeated join is logged but still carried out, so the new parent and GUID replace the
  // earlier ones.
  if (isInitialized) {
    engine::Log::Warning("Pool is already exist id is" + std::string(assetGuid));
  }
  if (deactivate) gameObject()->SetActive(false);
  transform()->SetParent(parent);
  poolAssetGuid = assetGuid;
  isInitialized = true;
}

void PoolableObject::Init(std::string_view assetGuid, engine::Transform* parent) {
  JoinPool(assetGuid, parent, true);
}

void PoolableObject::OnRequest() {
  gameObject()->SetActive(true);
  requestCb.Invoke();
}

void PoolableObject::OnReturn() {
  gameObject()->SetActive(false);
  returnCb.Invoke();
}

void PoolableObject::InitiativeReturn() {
  PoolManager* pools = PoolManager::Instance();
  if (pools == nullptr) {
    engine::Log::Warning("PoolableObject: no pool manager to return \"" + gameObject()->name() +
                         "\" to; it stays where it is");
    return;
  }
  pools->Return2Pool(poolAssetGuid, this);
}

void PoolableObject::SetPosRot(const glm::vec3& position, const glm::quat& rotation) {
  Transform()->SetPositionAndRotation(position, rotation);
}

void PoolableObject_Audio::Init(std::string_view assetGuid, engine::Transform* parent) {
  JoinPool(assetGuid, parent, false);
}

void PoolableObject_Physical::Init(std::string_view assetGuid, engine::Transform* parent) {
  JoinPool(assetGuid, parent, false);
  std::vector<engine::MeshRenderer*> renderers;
  gameObject()->GetComponentsInChildren(renderers);
  // Cleared first so that a repeated Init does not list the same renderers twice.
  m_Renderers.clear();
  for (engine::MeshRenderer* renderer : renderers) {
    m_Renderers.push_back(engine::Handle<engine::Component>::From(renderer));
  }
  ShowRenderers(false);
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
}

void PoolableObject_Physical::OnRequest() {
  // Once per copy: from then on its body stays simulated, in the pool too.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
  ShowRenderers(true);
  InvokeRequestCb();
}

void PoolableObject_Physical::OnReturn() {
  ShowRenderers(false);
  InvokeReturnCb();
}

void PoolableObject_Physical::ShowRenderers(bool shown) {
  for (const auto& renderer : m_Renderers) {
    // A renderer whose handle no longer resolves is skipped.
    if (engine::Component* r = renderer.Get()) r->SetEnabled(shown);
  }
}

}  // namespace game
