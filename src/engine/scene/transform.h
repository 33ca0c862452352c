#pragma once

#include <cstdint>

#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/handle.h"

namespace engine {

class GameObject;
class Scene;

/// Frame of reference for Rotate and Translate.
enum class Space { Self, World };

/// Position, rotation and scale of a GameObject, relative to its parent; every object has
/// exactly one. World values are derived through a cached local-to-world matrix that is rebuilt
/// lazily after the transform or one of its ancestors changed. Units are metres and degrees;
/// the world is left-handed (+X right, +Y up, +Z forward). A non-finite position, rotation or
/// scale is refused: the transform keeps its last good value and says so in the log.
class Transform final : public Trackable {
 public:
  /// Grows whenever any transform or any object's layer changes, so a system that mirrors
  /// poses (physics before a query) can skip the work when nothing moved since it last looked.
  static std::uint64_t poseSerial() { return s_PoseSerial; }
  static void NotePoseChange() { ++s_PoseSerial; }

  /// Told when the world pose of the transform it watches may have changed (its own change, an
  /// ancestor's, a new parent) or its object's layer did, at least once after each time the
  /// world pose was read. Lets a mirror of poses (physics) re-read only what moved. Watchers
  /// are linked through themselves, so watching never allocates; one must not add or remove
  /// watchers from inside OnPoseChanged.
  class PoseWatcher {
   public:
    virtual ~PoseWatcher() = default;
    virtual void OnPoseChanged() = 0;

   private:
    friend class Transform;
    PoseWatcher* m_NextWatcher = nullptr;
  };
  void AddPoseWatcher(PoseWatcher& watcher);
  void RemovePoseWatcher(PoseWatcher& watcher);
  /// Tells this transform's watchers (a layer change, which is not a pose change).
  void NotifyPoseWatchers();

  GameObject* gameObject() const { return m_GameObject; }
  Handle<Transform> handle() const { return Handle<Transform>::From(this); }

  // Local values (relative to the parent; world values for a root).
  const glm::vec3& localPosition() const { return m_LocalPosition; }
  void SetLocalPosition(const glm::vec3& position);
  const glm::quat& localRotation() const { return m_LocalRotation; }
  void SetLocalRotation(const glm::quat& rotation);
  const glm::vec3& localScale() const { return m_LocalScale; }
  void SetLocalScale(const glm::vec3& scale);
  /// Local rotation as Euler angles in degrees, each in [0, 360).
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  void SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  // World values.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& position);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& rotation);
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
  /// World rotation as Euler angles in degrees, each in [0, 360).
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// World scale as the product of the local scales up the chain (exact without skew).
  glm::vec3 lossyScale() const;

  const glm::mat4& localToWorldMatrix() const;
  const glm::mat4& worldToLocalMatrix() const;
  /// The local-to-parent matrix of `position`, `rotation` (unit) and `scale`, built directly:
  /// translation times rotation times scale.
  static glm::mat4 ComposeLocal(const glm::vec3& position, const glm::quat& rotation,
                                const glm::vec3& scale);
  /// `parent` times `local` for matrices whose bottom row is (0, 0, 0, 1), as every transform
  /// matrix is.
  static glm::mat4 AffineProduct(const glm::mat4& parent, const glm::mat4& local);

  /// World directions of the local axes (unit length).
  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  /// Turns the transform so its Forward() is `forward` (world), keeping up as close to +Y.
  void SetForward(const glm::vec3& forward);

  glm::vec3 TransformPoint(const glm::vec3& point) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
  /// Rotation only: the length is kept.
  glm::vec3 TransformDirection(const glm::vec3& direction) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
  /// Rotation and scale, no translation.
  glm::vec3 TransformVector(const glm::vec3& vector) const;
  glm::vec3 InverseTransformVector(const glm::vec3& vector) const;

  /// Moves by `translation`, read in local axes (Space::Self) or world axes.
  void Translate(const glm::vec3& translation, Space relativeTo = Space::Self);
  /// Rotates by Euler angles in degrees, about local axes (Space::Self) or world axes.
  void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
  /// Turns so Forward() points at `target`, with up as close to `worldUp` as possible. Nothing
  /// happens when the target is at the transform's position.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0.f, 1.f, 0.f});
  void LookAt(const Transform& target, const glm::vec3& worldUp = {0.f, 1.f, 0.f});

  // Hierarchy.
  Transform* parent() const { return m_Parent; }
  /// Re-parents under `parent` (nullptr: becomes a root of its current scene), appended as the
  /// last child. With `keepWorld` the world position, rotation and (approximately) scale are
  /// kept, else the local values are. The object joins the parent's scene and its active state
  /// follows the new parent. Refused (logged, false) for itself, a descendant, or a destroyed
  /// parent.
  bool SetParent(Transform* parent, bool keepWorld = true);
  /// The topmost ancestor (itself for a root).
  Transform* Root();
  int childCount() const { return static_cast<int>(m_Children.size()); }
  /// Child `index` in sibling order; nullptr when out of range.
  Transform* GetChild(int index) const;
  /// Direct child with this name (the first in sibling order), or nullptr. A '/' separated path
  /// walks down several levels.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;

  /// Position among the parent's children (or among the scene's roots for a root).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;

  explicit Transform(GameObject* owner) : m_GameObject(owner) {}
  ~Transform() = default;

  void MarkDirty();
  void UpdateWorld() const;
  /// False, logged once per transform, when a new value is not finite.
  bool Accept(bool finite, const char* what);

  GameObject* m_GameObject;
  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;  // sibling order
  PoseWatcher* m_Watchers = nullptr;

  glm::vec3 m_LocalPosition{0.f};
  glm::quat m_LocalRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 m_LocalScale{1.f};

  mutable glm::mat4 m_LocalToWorld{1.f};
  mutable glm::mat4 m_WorldToLocal{1.f};
  mutable glm::quat m_WorldRotation{1.f, 0.f, 0.f, 0.f};
  mutable glm::vec3 m_LossyScale{1.f};
  mutable bool m_WorldDirty = false;
  mutable bool m_InverseDirty = false;
  bool m_RefusedNonFinite = false;

  static inline std::uint64_t s_PoseSerial = 0;
};

}  // namespace engine
