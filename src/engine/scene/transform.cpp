/*
 * Stores each object's pose relative to its parent and works out the world pose only when someone
 * reads it. Setters check and write the local values, then MarkDirty flags the subtree; world
 * getters go through UpdateWorld, which refreshes the ancestors first. World setters convert into
 * the parent's space and end in the local setters. All of this rests on one invariant: below a
 * dirty transform everything is dirty, so a clean transform has clean ancestors. SetParent relinks
 * the hierarchy and must restore that invariant.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>

#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_runtime.h"

namespace engine {
namespace {

// Used for one axis of scale in SetParent. A parent scale of 0 has no inverse, so the world value
// is kept as the local one: 2 under 0 stays 2 instead of becoming infinite.
float SafeDivide(float a, float b) {
  return b == 0.f ? a : a / b;
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// Gate for the local setters: on false the caller must return without touching the pose. Once the
// flag is set, further refusals are silent, so a bad value sent repeatedly does not flood the log.
bool Transform::Accept(bool finite, const char* what) {
  if (finite) return true;
  // A NaN here would reach every child, the physics mirror and the camera; keeping the last
  // good pose leaves the fault visible in the log instead of an empty screen.
  if (!m_RefusedNonFinite) {
    Log::Errorf("Transform %s: refused a non-finite %s; the last good one is kept",
                m_GameObject != nullptr ? m_GameObject->name().c_str() : "?", what);
  }
  m_RefusedNonFinite = true;
  return false;
}

void Transform::SetLocalPosition(const glm::vec3& position) {
  if (!Accept(Finite(position), "position")) return;
  m_LocalPosition = position;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
  if (!Accept(Finite(rotation), "rotation")) return;
  // ComposeLocal builds its axes from this quaternion and expects unit length; any other length
  // would distort the matrix.
  m_LocalRotation = glm::normalize(rotation);
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& scale) {
  if (!Accept(Finite(scale), "scale")) return;
  m_LocalScale = scale;
  MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const {
  return Quat::ToEuler(m_LocalRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(Quat::Euler(degrees));
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  // Both halves are checked before either is written, so one bad value leaves the whole pose as it
  // was.
  if (!Accept(Finite(position) && Finite(rotation), "position or rotation")) return;
  m_LocalPosition = position;
  m_LocalRotation = glm::normalize(rotation);
  MarkDirty();
}

glm::vec3 Transform::position() const {
  UpdateWorld();
  return glm::vec3(m_LocalToWorld[3]);
}

void Transform::SetPosition(const glm::vec3& position) {
  if (m_Parent == nullptr) {
    SetLocalPosition(position);
  } else {
    // For an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) becomes local (2, 0, 0).
    SetLocalPosition(glm::vec3(m_Parent->worldToLocalMatrix() * glm::vec4(position, 1.f)));
  }
}

glm::quat Transform::rotation() const {
  UpdateWorld();
  return m_WorldRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
  if (m_Parent == nullptr) {
    SetLocalRotation(rotation);
  } else {
    // World rotation is parent times local, so the parent's inverse goes on the left. With a
    // parent turned 30 degrees about Y, a world turn of 90 about Y is stored as 60.
    SetLocalRotation(glm::inverse(m_Parent->rotation()) * rotation);
  }
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

glm::vec3 Transform::eulerAngles() const {
  return Quat::ToEuler(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(Quat::Euler(degrees));
}

glm::vec3 Transform::lossyScale() const {
  UpdateWorld();
  return m_LossyScale;
}

const glm::mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return m_LocalToWorld;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
  UpdateWorld();
  // The inverse has its own flag, so poses that are only read forwards never pay for it.
  // UpdateWorld must run first because it is what raises this flag.
  if (m_InverseDirty) {
    m_WorldToLocal = glm::inverse(m_LocalToWorld);
    m_InverseDirty = false;
  }
  return m_WorldToLocal;
}

glm::vec3 Transform::Forward() const {
  return rotation() * glm::vec3(0.f, 0.f, 1.f);
}
glm::vec3 Transform::Right() const {
  return rotation() * glm::vec3(1.f, 0.f, 0.f);
}
glm::vec3 Transform::Up() const {
  return rotation() * glm::vec3(0.f, 1.f, 0.f);
}

void Transform::SetForward(const glm::vec3& forward) {
  // The limit applies to the squared length, so vectors shorter than about 1e-6 have no usable
  // direction and leave the rotation alone.
  if (glm::dot(forward, forward) < 1e-12f) return;
  SetRotation(Quat::LookRotation(forward, glm::vec3(0.f, 1.f, 0.f)));
}

// Points take translation, rotation and scale; directions take rotation only; vectors take
// rotation and scale. For an unrotated object at (5, 0, 0) with scale 2, (1, 0, 0) becomes (7, 0,
// 0), (1, 0, 0) and (2, 0, 0) in turn.
glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
  return rotation() * direction;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
  return glm::inverse(rotation()) * direction;
}

glm::vec3 Transform::TransformVector(const glm::vec3& vector) const {
  return glm::mat3(localToWorldMatrix()) * vector;
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& vector) const {
  return glm::mat3(worldToLocalMatrix()) * vector;
}

void Transform::Translate(const glm::vec3& translation, Space relativeTo) {
  if (relativeTo == Space::World) {
    SetPosition(position() + translation);
  } else {
    // The step follows the object's own axes but keeps its world length, since TransformDirection
    // leaves scale out.
    SetPosition(position() + TransformDirection(translation));
  }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
  const glm::quat turn = Quat::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(m_LocalRotation * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (relativeTo == Space::Self) {
    SetLocalRotation(m_LocalRotation * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 forward = target - position();
  if (glm::dot(forward, forward) < 1e-12f) return;
  SetRotation(Quat::LookRotation(forward, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
  LookAt(target.position(), worldUp);
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == m_Parent) return true;
  // IsChildOf walks up from the new parent; finding this object there means the link would close a
  // loop, and the upward walks would never end.
  if (parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
    Log::Errorf("Transform: cannot parent \"%s\" under itself or its own child",
                m_GameObject->name().c_str());
    return false;
  }
  SceneRuntime* runtime = SceneRuntime::Current();
  if (runtime == nullptr) return false;

  // Read the world pose while the old parent is still linked; afterwards it would be computed from
  // the new one.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();

  if (m_Parent != nullptr) {
    auto& siblings = m_Parent->m_Children;
    // Relies on a parented transform being in its parent's list exactly once; erasing the end
    // iterator is undefined.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else if (Scene* scene = m_GameObject->m_Scene) {
    auto& roots = scene->m_Roots;
    roots.erase(std::find(roots.begin(), roots.end(), m_GameObject));
  }

  m_Parent = parent;
  Scene* scene = m_GameObject->m_Scene;
  if (parent != nullptr) {
    parent->m_Children.push_back(this);
    scene = parent->m_GameObject->m_Scene;
  } else if (scene != nullptr) {
    scene->m_Roots.push_back(m_GameObject);
  }
  if (scene != m_GameObject->m_Scene) runtime->MoveToScene(*m_GameObject, scene);

  // A clean subtree may now sit under a dirty parent: mark it all.
  m_WorldDirty = false;
  MarkDirty();
  // Without keepWorld the local values stand and the object moves with its new parent. With it
  // they are solved again from the saved world pose; a world scale of 2 under a parent scale of 4
  // gives 0.5.
  if (keepWorld) {
    if (parent == nullptr) {
      m_LocalPosition = worldPosition;
      m_LocalRotation = worldRotation;
      m_LocalScale = worldScale;
    } else {
      m_LocalPosition = glm::vec3(parent->worldToLocalMatrix() * glm::vec4(worldPosition, 1.f));
      m_LocalRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRotation);
      const glm::vec3 parentScale = parent->lossyScale();
      m_LocalScale = {SafeDivide(worldScale.x, parentScale.x),
                      SafeDivide(worldScale.y, parentScale.y),
                      SafeDivide(worldScale.z, parentScale.z)};
    }
    // Needed even after the call above: a watcher told there may have read the pose already, which
    // cached a result from the old local values.
    MarkDirty();
  }
  // Left until links, scene and pose are settled, because the hooks it runs may read them.
  runtime->RefreshActivation(*m_GameObject);
  return true;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->m_Parent != nullptr) t = t->m_Parent;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return m_Children[static_cast<std::size_t>(index)];
}

// Matches direct children only, one path part per level. For "Arm/Hand" each child named "Arm" is
// tried in turn, so a first "Arm" without a "Hand" does not hide a second one that has it.
Transform* Transform::Find(std::string_view name) const {
  const std::size_t slash = name.find('/');
  const std::string_view head = name.substr(0, slash);
  for (Transform* child : m_Children) {
    if (child->m_GameObject->name() != head) continue;
    if (slash == std::string_view::npos) return child;
    if (Transform* found = child->Find(name.substr(slash + 1))) return found;
  }
  return nullptr;
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->m_Parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (m_Parent != nullptr) {
    const auto& siblings = m_Parent->m_Children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
  }
  if (const Scene* scene = m_GameObject->m_Scene) {
    const auto& roots = scene->m_Roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), m_GameObject) - roots.begin());
  }
  return 0;
}

namespace {

// The index counts positions after the item is taken out: moving A to 2 in A, B, C, D gives B, C,
// A, D. Out-of-range values go to the nearest end.
template <class T>
void MoveWithin(std::vector<T*>& list, T* item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + clamped, item);
}

}  // namespace

void Transform::SetSiblingIndex(int index) {
  if (m_Parent != nullptr) {
    MoveWithin(m_Parent->m_Children, this, index);
  } else if (Scene* scene = m_GameObject->m_Scene) {
    MoveWithin(scene->m_Roots, m_GameObject, index);
  }
}

void Transform::SetAsLastSibling() {
  // Any index past the end will do, as MoveWithin clamps it to the last place.
  SetSiblingIndex(1 << 30);
}

void Transform::MarkDirty() {
  // Counts before the early return, so the serial also rises for changes to a pose that is already
  // dirty.
  ++s_PoseSerial;
  // A dirty transform's descendants are dirty already, and its watchers were told when it
  // became dirty: nobody has read the pose since.
  if (m_WorldDirty) return;
  m_WorldDirty = true;
  NotifyPoseWatchers();
  for (Transform* child : m_Children) child->MarkDirty();
}

// The link lives inside the watcher, so it can be in one list at a time and must not be added
// twice. The transform does not own it; remove it before it is destroyed.
void Transform::AddPoseWatcher(PoseWatcher& watcher) {
  watcher.m_NextWatcher = m_Watchers;
  m_Watchers = &watcher;
}

void Transform::RemovePoseWatcher(PoseWatcher& watcher) {
  // Walking the links rather than the watchers lets the head and later entries be unhooked the
  // same way. An unlisted watcher changes nothing.
  for (PoseWatcher** link = &m_Watchers; *link != nullptr; link = &(*link)->m_NextWatcher) {
    if (*link == &watcher) {
      *link = watcher.m_NextWatcher;
      watcher.m_NextWatcher = nullptr;
      return;
    }
  }
}

void Transform::NotifyPoseWatchers() {
  // The next link is read after the callback, so OnPoseChanged must not remove its own watcher:
  // the cleared link would end the walk early.
  for (PoseWatcher* w = m_Watchers; w != nullptr; w = w->m_NextWatcher) w->OnPoseChanged();
}

// Scales first, then rotates, then moves: each column is a rotated axis stretched by its own
// scale, and the last is the position.
glm::mat4 Transform::ComposeLocal(const glm::vec3& position, const glm::quat& rotation,
                                  const glm::vec3& scale) {
  const glm::mat3 turn = glm::mat3_cast(rotation);
  glm::mat4 local(1.f);
  local[0] = glm::vec4(turn[0] * scale.x, 0.f);
  local[1] = glm::vec4(turn[1] * scale.y, 0.f);
  local[2] = glm::vec4(turn[2] * scale.z, 0.f);
  local[3] = glm::vec4(position, 1.f);
  return local;
}

glm::mat4 Transform::AffineProduct(const glm::mat4& parent, const glm::mat4& local) {
  // Both bottom rows are (0, 0, 0, 1), so the terms they would add are zeros.
  glm::mat4 world(1.f);
  for (int column = 0; column < 3; ++column) {
    world[column] =
        glm::vec4(glm::vec3(parent[0]) * local[column].x + glm::vec3(parent[1]) * local[column].y +
                      glm::vec3(parent[2]) * local[column].z,
                  0.f);
  }
  // Only this column adds the parent's translation, because it holds a point while the other three
  // hold directions.
  world[3] = glm::vec4(glm::vec3(parent[0]) * local[3].x + glm::vec3(parent[1]) * local[3].y +
                           glm::vec3(parent[2]) * local[3].z + glm::vec3(parent[3]),
                       1.f);
  return world;
}

// Const, yet it writes the cached pose here and in dirty ancestors, so concurrent reads of a dirty
// hierarchy need outside locking.
void Transform::UpdateWorld() const {
  if (!m_WorldDirty) return;
  const glm::mat4 local = ComposeLocal(m_LocalPosition, m_LocalRotation, m_LocalScale);
  if (m_Parent != nullptr) {
    m_Parent->UpdateWorld();
    m_LocalToWorld = AffineProduct(m_Parent->m_LocalToWorld, local);
    // Normalizing at each level keeps rounding errors from building up down a deep hierarchy.
    m_WorldRotation = glm::normalize(m_Parent->m_WorldRotation * m_LocalRotation);
    // A product per axis; it cannot express the skew that a rotated child gets under an unevenly
    // scaled parent.
    m_LossyScale = m_Parent->m_LossyScale * m_LocalScale;
  } else {
    m_LocalToWorld = local;
    m_WorldRotation = m_LocalRotation;
    m_LossyScale = m_LocalScale;
  }
  m_WorldDirty = false;
  m_InverseDirty = true;
}

}  // namespace engine
