#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class Entity;

/// Base of every behaviour that belongs to an entity. The component may sit on the entity's own
/// object or below it; the entity starts it on its first frame, after the entity's machines exist
/// and the battle manager knows the entity.
class EntityComponent : public engine::Component {
 public:
  /// The owning entity: the cached one while it lives, else the nearest on this object or an
  /// ancestor (nullptr when there is none).
  game::Entity* Entity();

  /// Called once by the owning entity on its first frame, in the entity's component order.
  virtual void OnEntityStart() {}

 protected:
  /// Owner lookup shared by the typed bases: `cache` is tried first, then this object and its
  /// ancestors for a `T`. T must be complete where this is instantiated.
  template <class T>
  T* FindOwner(engine::Handle<game::Entity>& cache) {
    if (game::Entity* cached = cache.Get()) {
      if (T* typed = dynamic_cast<T*>(cached)) return typed;
    }
    T* found = GetComponentInParent<T>();
    cache = engine::Handle<game::Entity>::From(found);
    return found;
  }

 private:
  engine::Handle<game::Entity> _mEntity;
};

}  // namespace game
