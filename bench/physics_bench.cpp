// Hit-scan rays on the loaded raid level through the engine's physics world, against the same
// rays through a bare Bullet world holding the same colliders, so the engine's own cost per
// query shows.
#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/base/random.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "support/loaded_level.h"

namespace {

constexpr float kLevelSize = 120.f;  // metres, square
constexpr float kRayLength = 100.f;  // metres, the muzzle's hit-scan reach
constexpr int kRayCount = 256;
constexpr int kSettleTicks = 60;   // one second of frames before measuring, 50 physics steps
constexpr float kSameHit = 0.05f;  // metres between the two worlds' hit distances

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;
};

/// Shots from standing height in every direction, a little up or down.
std::vector<Ray> Shots() {
  std::vector<Ray> rays;
  // The fixed seed gives both benchmarks the same 256 rays.
  engine::Random random(11);
  for (int i = 0; i < kRayCount; ++i) {
    const glm::vec3 origin(random.Range(5.f, kLevelSize - 5.f), 1.6f,
                           random.Range(5.f, kLevelSize - 5.f));
    // Unit length matters: the Bullet side multiplies the direction by kRayLength to get the ray's
    // end, and reads its hit fraction back as metres on that basis.
    const glm::vec3 direction = glm::normalize(
        glm::vec3(random.Range(-1.f, 1.f), random.Range(-0.1f, 0.1f), random.Range(-1.f, 1.f)));
    rays.push_back({origin, direction});
  }
  return rays;
}

std::uint32_t ShotMask() {
  return engine::Layers::Mask({"Obstacle", "Mercenary", "Zombie"});
}

btVector3 Bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

/// Bare Bullet holding a copy of every enabled collider of the loaded scenes, shaped and placed
/// as the engine shapes and places them, filtered by layer bits through Bullet's own groups, and
/// answering with Bullet's own closest-hit callback.
class RawBulletLevel {
 public:
  // Takes a snapshot: poses are copied once and later movement in the engine does not reach it, so
  // build it after the level has settled.
  explicit RawBulletLevel(engine::SceneManager& scenes) {
    std::vector<engine::Collider*> colliders;
    for (int s = 0; s < scenes.sceneCount(); ++s) {
      for (engine::GameObject* root : scenes.GetSceneAt(s)->roots()) {
        root->GetComponentsInChildren(colliders);
      }
    }
    for (const engine::Collider* collider : colliders) {
      if (collider->enabled()) Add(*collider);
    }
    // Evaluated left to right, 60 * 5 / 6 is 50 passes, as many as the engine's physics steps
    // while settling. Each pass also lets the broadphase tidy its trees a little, so the rays
    // don't meet a freshly filled one.
    for (int i = 0; i < kSettleTicks * 5 / 6; ++i) m_World.performDiscreteCollisionDetection();
  }
  ~RawBulletLevel() {
    // The world keeps raw pointers to the objects, and m_Objects is destroyed before m_World, so
    // they must be taken out here or the world's destructor would reach freed memory.
    for (auto& object : m_Objects) m_World.removeCollisionObject(object.get());
  }

  int objectCount() const { return static_cast<int>(m_Objects.size()); }

  // The fraction is the hit's place between from and to, and stays 1 on a miss; on a 100 m ray,
  // 0.25 means 25 m.
  bool Raycast(const glm::vec3& from, const glm::vec3& to, std::uint32_t mask,
               float& fraction) const {
    const btVector3 a = Bt(from), b = Bt(to);
    btCollisionWorld::ClosestRayResultCallback callback(a, b);
    // Bullet wants each side's group to meet the other's mask. The ray's group and the objects'
    // masks have every bit set, so the object's layer bit against this mask decides alone.
    callback.m_collisionFilterGroup = kAllLayers;
    callback.m_collisionFilterMask = static_cast<int>(mask);
    m_World.rayTest(a, b, callback);
    fraction = callback.m_closestHitFraction;
    return callback.hasHit();
  }

 private:
  void Add(const engine::Collider& collider) {
    const engine::Transform* t = collider.transform();
    // The sign is dropped so that a mirrored axis can't give a negative extent or radius.
    const glm::vec3 scale = glm::abs(t->lossyScale());
    auto capsule = [&](float radius, float height, int axis) -> std::unique_ptr<btCollisionShape> {
      // The radius follows the larger scale of the two axes across the capsule; for axis 1 those
      // are z and x.
      const float r = radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      // Height includes the round caps, while Bullet wants just the cylinder between them. At
      // scale 1, radius 0.5 and height 2 leave 1; a height of 0.6 is raised to 1 and leaves 0, a
      // sphere.
      const float cylinder = std::max(height * scale[axis], 2.f * r) - 2.f * r;
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    };
    std::unique_ptr<btCollisionShape> shape;
    switch (collider.shape()) {
      case engine::ColliderShape::Box:
        // The collider's size is full edges and btBoxShape takes half extents.
        shape = std::make_unique<btBoxShape>(
            Bt(static_cast<const engine::BoxCollider&>(collider).size() * scale * 0.5f));
        break;
      case engine::ColliderShape::Sphere:
        shape = std::make_unique<btSphereShape>(
            static_cast<const engine::SphereCollider&>(collider).radius() *
            std::max({scale.x, scale.y, scale.z}));
        break;
      case engine::ColliderShape::Capsule:
        // A character controller also reports the Capsule shape, so it must be told apart before
        // the static_cast below. It has no direction to read here and stands along its own y axis.
        if (const auto* cc = dynamic_cast<const engine::CharacterController*>(&collider)) {
          shape = capsule(cc->radius(), cc->height(), 1);
        } else {
          const auto& c = static_cast<const engine::CapsuleCollider&>(collider);
          shape = capsule(c.radius(), c.height(), c.direction());
        }
        break;
      case engine::ColliderShape::Mesh: {
        const auto& mesh = static_cast<const engine::MeshCollider&>(collider);
        // Leaves before anything is stored, so an empty mesh adds no object, and the vertices()[0]
        // below isn't reached for it.
        if (mesh.indices().empty()) return;
        // Bullet keeps these pointers and does not copy the arrays, so the engine's mesh colliders
        // must outlive this object.
        m_Meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
            mesh.triangleCount(), const_cast<int*>(mesh.indices().data()),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices().size()),
            const_cast<float*>(&mesh.vertices()[0].x), static_cast<int>(sizeof(glm::vec3))));
        auto triangles = std::make_unique<btBvhTriangleMeshShape>(m_Meshes.back().get(), true);
        triangles->setLocalScaling(Bt(scale));
        shape = std::move(triangles);
        break;
      }
    }
    const glm::quat q = t->rotation();
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    // The centre is local to the collider's transform, so TransformPoint brings it into world
    // space with rotation and scale applied.
    object->setWorldTransform(
        btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(t->TransformPoint(collider.center()))));
    m_World.addCollisionObject(object.get(), static_cast<int>(1u << collider.gameObject()->layer()),
                               kAllLayers);
    // Moving the unique_ptr leaves the shape at the same address, so the pointer given to the
    // object above stays good.
    m_Shapes.push_back(std::move(shape));
    m_Objects.push_back(std::move(object));
  }

  static constexpr int kAllLayers = -1;

  // Declaration order matters: the world is built from pointers to the three members above it.
  // Further down, shapes point into meshes and objects into shapes, so destruction in reverse
  // order frees the users first.
  btDefaultCollisionConfiguration m_Config;
  btCollisionDispatcher m_Dispatcher{&m_Config};
  btDbvtBroadphase m_Broadphase;
  mutable btCollisionWorld m_World{&m_Dispatcher, &m_Broadphase, &m_Config};
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> m_Meshes;
  std::vector<std::unique_ptr<btCollisionShape>> m_Shapes;
  std::vector<std::unique_ptr<btCollisionObject>> m_Objects;
};

// The moving hit boxes of the level's actors are in the world too: the engine re-reads them
// before each query, which is part of what it costs.
void BM_Raycast_Engine(benchmark::State& state) {
  testing_support::LoadedLevel level(false);
  if (!level.ok()) {
    state.SkipWithError("the level did not load");
    return;
  }
  for (int t = 0; t < kSettleTicks; ++t) level.engine().Tick();
  engine::PhysicsWorld& world = *engine::PhysicsWorld::Current();
  const std::uint32_t mask = ShotMask();
  const std::vector<Ray> rays = Shots();
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    // Wraps round after 256 rays, so long runs repeat the same set.
    const Ray& ray = rays[i++ % rays.size()];
    engine::RaycastHit hit;
    hits += world.Raycast(ray.origin, ray.direction, kRayLength, hit, mask);
    benchmark::DoNotOptimize(hit);
  }
  // The average of 0 or 1 per query, so the share of rays that hit something.
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["colliders"] = world.colliderCount();
}
BENCHMARK(BM_Raycast_Engine);

void BM_Raycast_Bullet(benchmark::State& state) {
  testing_support::LoadedLevel level(false);
  if (!level.ok()) {
    state.SkipWithError("the level did not load");
    return;
  }
  for (int t = 0; t < kSettleTicks; ++t) level.engine().Tick();
  const std::uint32_t mask = ShotMask();
  // Made after the settling ticks so that it copies the poses the engine answers from, and
  // declared after level so that it is destroyed before the meshes it points into.
  const RawBulletLevel world(level.engine().sceneManager());
  const std::vector<Ray> rays = Shots();
  // Both worlds must answer the shots alike, or the comparison measures different work.
  int disagreements = 0;
  for (const Ray& ray : rays) {
    engine::RaycastHit hit;
    const bool engineHit =
        engine::PhysicsWorld::Current()->Raycast(ray.origin, ray.direction, kRayLength, hit, mask);
    float fraction = 1.f;
    const bool rawHit =
        world.Raycast(ray.origin, ray.origin + ray.direction * kRayLength, mask, fraction);
    // Adds one when a single world hits, or when both hit more than 5 cm apart: with a fraction of
    // 0.3, 30 m, an engine distance of 30.04 agrees and 30.06 does not. Two misses agree.
    disagreements += engineHit != rawHit ||
                     (engineHit && std::abs(hit.distance - fraction * kRayLength) > kSameHit);
  }
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Ray& ray = rays[i++ % rays.size()];
    float fraction = 1.f;
    hits += world.Raycast(ray.origin, ray.origin + ray.direction * kRayLength, mask, fraction);
    benchmark::DoNotOptimize(fraction);
  }
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["colliders"] = world.objectCount();
  // A mismatch is reported and does not stop the run, so read the timings together with this
  // counter.
  state.counters["disagreements"] = disagreements;
}
BENCHMARK(BM_Raycast_Bullet);

}  // namespace
