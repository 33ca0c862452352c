#include "game/player/ammo_casing.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/resources/poolable_object.h"

namespace game {

void AmmoCasing::Awake() {
  if (m_transform.IsUnset()) m_transform = transform()->handle();
  if (poComp.IsUnset())
    poComp = engine::Handle<PoolableObject>::From(GetComponent<PoolableObject>());
  if (rigid.IsUnset())
    rigid = engine::Handle<engine::Rigidbody>::From(GetComponent<engine::Rigidbody>());
  if (PoolableObject* po = poComp.Get()) po->AddRequestListener({this, &AmmoCasing::OnRequested});
  // Set once for the object's life: a callback made per shot would cost an allocation.
  if (engine::Rigidbody* body = rigid.Get()) {
    body->SetContactCallback([this](engine::Collider&) { OnContact(); });
  }
}

void AmmoCasing::OnDestroy() {
  if (PoolableObject* po = poComp.Get())
    po->RemoveRequestListener({this, &AmmoCasing::OnRequested});
}

void AmmoCasing::OnRequested() {
  isRequestedAudio = false;
  Invoke(kSuicide, suicideCountdown, [this] { Suicide(); });
}

void AmmoCasing::OnContact() {
  // A bouncing casing touches down several times; one sound per life is enough. An idle one may
  // still be settling where it lies, unseen and unheard.
  const PoolableObject* po = poComp.Get();
  if (isRequestedAudio || po == nullptr || po->IsIdle()) return;
  isRequestedAudio = true;
  const engine::Transform* own = m_transform.Get();
  AudioMessageHub::PlayAmmoDropAudio.Invoke(own != nullptr ? own->position()
                                                           : transform()->position());
}

void AmmoCasing::Suicide() {
  if (PoolableObject* po = poComp.Get()) po->InitiativeReturn();
}

}  // namespace game
