#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/custom_event.h"

namespace engine {
class Transform;
}

namespace game {

/// The pool handle every pooled template carries. Users take `MonoComp` after a request and
/// give the object back with InitiativeReturn; they never destroy it.
class PoolableObject : public engine::Component {
 public:
  using Callback = CustomEvent<>::Listener;

  /// The object's main component, the one users take after a request.
  engine::Component* MonoComp() const { return monoComp.Get(); }
  void SetMonoComp(engine::Component* component) {
    monoComp = engine::Handle<engine::Component>::From(component);
  }
  const std::string& PoolAssetGuid() const { return poolAssetGuid; }
  void SetPoolAssetGuid(std::string_view guid) { poolAssetGuid = guid; }
  /// The object's own transform.
  engine::Transform* Transform() const;
  bool IsInitialized() const { return isInitialized; }
  /// On its pool's stack, waiting to be handed out.
  bool IsIdle() const { return m_IsIdle; }

  /// Joins the pool `assetGuid`: deactivated, under `parent`.
  virtual void Init(std::string_view assetGuid, engine::Transform* parent);
  /// Activates the object and tells the request listeners.
  virtual void OnRequest();
  /// Deactivates the object and tells the return listeners.
  virtual void OnReturn();

  /// Gives the object back to its pool.
  void InitiativeReturn();
  void SetPosRot(const glm::vec3& position, const glm::quat& rotation);

  void AddRequestListener(Callback callback) { requestCb.AddListener(callback); }
  void RemoveRequestListener(Callback callback) { requestCb.RemoveListener(callback); }
  void AddReturnListener(Callback callback) { returnCb.AddListener(callback); }
  void RemoveReturnListener(Callback callback) { returnCb.RemoveListener(callback); }

 protected:
  void Awake() override;
  void InvokeRequestCb() { requestCb.Invoke(); }
  void InvokeReturnCb() { returnCb.Invoke(); }
  void JoinPool(std::string_view assetGuid, engine::Transform* parent, bool deactivate);

 private:
  friend class ObjectPool;

  engine::Handle<engine::Component> monoComp;
  CustomEvent<> requestCb;
  CustomEvent<> returnCb;
  bool isInitialized = false;
  std::string poolAssetGuid;
  engine::Handle<engine::Transform> m_Transform;
  bool m_IsIdle = false;
};

/// Sound units stay active in their pool and are reused by playing them again, so joining,
/// requesting and returning leave them as they are.
class PoolableObject_Audio : public PoolableObject {
 public:
  void Init(std::string_view assetGuid, engine::Transform* parent) override;
  void OnRequest() override {}
  void OnReturn() override {}
};

/// Pooled rigid bodies stay in the physics world while idle: entering and leaving it costs the
/// physics engine heap allocations, and casings come and go on every shot. An idle copy stays
/// active but hidden, asleep wherever it came to rest; handing it out shows it again. Its body
/// starts kinematic in the pool, so copies made in advance do not fall before their first use.
class PoolableObject_Physical : public PoolableObject {
 public:
  void Init(std::string_view assetGuid, engine::Transform* parent) override;
  void OnRequest() override;
  void OnReturn() override;

 private:
  void ShowRenderers(bool shown);

  std::vector<engine::Handle<engine::Component>> m_Renderers;
};

}  // namespace game
