/*
 * Holds the addresses of the registered springs and advances them in registration order, all with
 * the same frame time.
 */
#include "game/player/spring_manager.h"

#include <algorithm>

#include "engine/base/time.h"
#include "game/player/spring.h"

namespace game {

void SpringManager::OnInit() {
  springs.reserve(kExpectedSprings);
}

void SpringManager::Update() {
  // A stray second manager must not advance the springs twice.
  if (Instance() != this) return;
  UpdateSpring();
}

void SpringManager::RegisterSpring(Spring& spring) {
  if (std::find(springs.begin(), springs.end(), &spring) == springs.end()) {
    springs.push_back(&spring);
  }
}

void SpringManager::RemoveSpring(Spring& spring) {
  const auto it = std::find(springs.begin(), springs.end(), &spring);
  if (it != springs.end()) springs.erase(it);
}

void SpringManager::UpdateSpring() {
  const float dt = engine::Time::deltaTime();
  // Registering or removing a spring inside this loop would invalidate its iterators, so a
  // spring's update must do neither.
  for (Spring* spring : springs) spring->UpdateSpringMovement(dt);
}

}  // namespace game
