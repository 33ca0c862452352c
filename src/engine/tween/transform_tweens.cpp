/*
 * Builds tweens that drive a transform's position, scale or rotation. Each factory wraps the
 * handle in a small accessor, captures it by value in a getter and a setter, and hands those to
 * the generic tween constructors; the result is then bound to the transform as its target.
 * Rotations travel either as quaternions or as separate Euler angles, depending on the mode. No
 * raw transform pointer is kept between calls: the setters resolve the handle again on every
 * write.
 */
#include "engine/tween/transform_tweens.h"

#include "engine/base/quat.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Accessors that read as zero and ignore writes once the transform is gone; the manager ends a
// bound tween before calling them in that case, these only keep the lambdas total.
struct TransformAccess {
  // Copied into the lambdas with the struct, so they outlive the factory call that made them and
  // notice when the transform is gone.
  Handle<Transform> handle;
  glm::vec3 Position() const { return handle ? handle.Get()->position() : glm::vec3(0.f); }
  glm::vec3 LocalPosition() const {
    return handle ? handle.Get()->localPosition() : glm::vec3(0.f);
  }
  // Falls back to one, not zero: the neutral value for a scale, as identity is for the rotations
  // below.
  glm::vec3 LocalScale() const { return handle ? handle.Get()->localScale() : glm::vec3(1.f); }
  glm::quat Rotation() const { return handle ? handle.Get()->rotation() : Quat::kIdentity; }
  glm::quat LocalRotation() const {
    return handle ? handle.Get()->localRotation() : Quat::kIdentity;
  }
  glm::vec3 LocalEuler() const {
    return handle ? handle.Get()->localEulerAngles() : glm::vec3(0.f);
  }
  glm::vec3 Euler() const { return handle ? handle.Get()->eulerAngles() : glm::vec3(0.f); }
};

// Takes and returns the tween by value; a Tween is only an index and a generation, so the copy
// configures the same record.
Tween Bound(Tween tween, Handle<Transform> transform) {
  tween.SetTarget(transform);
  return tween;
}

}  // namespace

// The end value is in world space, so it stays put even if the parent moves while the tween runs;
// TweenLocalMove follows the parent instead.
Tween TweenMove(Handle<Transform> transform, const glm::vec3& to, float seconds) {
  TransformAccess a{transform};
  return Bound(Tween::To<glm::vec3>([a] { return a.Position(); },
                                    [a](const glm::vec3& v) {
                                      if (Transform* t = a.handle.Get()) t->SetPosition(v);
                                    },
                                    to, seconds),
               transform);
}

Tween TweenLocalMove(Handle<Transform> transform, const glm::vec3& to, float seconds) {
  TransformAccess a{transform};
  return Bound(Tween::To<glm::vec3>([a] { return a.LocalPosition(); },
                                    [a](const glm::vec3& v) {
                                      if (Transform* t = a.handle.Get()) t->SetLocalPosition(v);
                                    },
                                    to, seconds),
               transform);
}

// Tweens a single float, so only the height is interpolated.
Tween TweenLocalMoveY(Handle<Transform> transform, float y, float seconds) {
  TransformAccess a{transform};
  return Bound(Tween::To<float>([a] { return a.LocalPosition().y; },
                                [a](float v) {
                                  if (Transform* t = a.handle.Get()) {
                                    // Read afresh on every write, so changes other code made to x
                                    // and z since the last one survive. Capturing the whole
                                    // position at the start would overwrite them.
                                    glm::vec3 p = t->localPosition();
                                    p.y = v;
                                    t->SetLocalPosition(p);
                                  }
                                },
                                y, seconds),
               transform);
}

Tween TweenScale(Handle<Transform> transform, const glm::vec3& to, float seconds) {
  TransformAccess a{transform};
  return Bound(Tween::To<glm::vec3>([a] { return a.LocalScale(); },
                                    [a](const glm::vec3& v) {
                                      if (Transform* t = a.handle.Get()) t->SetLocalScale(v);
                                    },
                                    to, seconds),
               transform);
}

// Spreads the factor over the three axes: 2 becomes (2, 2, 2), an absolute local scale and not a
// multiple of the current one.
Tween TweenScale(Handle<Transform> transform, float uniform, float seconds) {
  return TweenScale(transform, glm::vec3(uniform), seconds);
}

Tween TweenRotate(Handle<Transform> transform, const glm::vec3& eulerDegrees, float seconds,
                  RotateMode mode) {
  TransformAccess a{transform};
  // Interpolates the raw angles, so whole turns count. The start is read in [0, 360): from 350 to
  // 10 this runs back through 340 degrees, and a caller who wants the short way on passes 370.
  if (mode == RotateMode::FastBeyond360) {
    return Bound(Tween::To<glm::vec3>([a] { return a.Euler(); },
                                      [a](const glm::vec3& v) {
                                        if (Transform* t = a.handle.Get()) t->SetEulerAngles(v);
                                      },
                                      eulerDegrees, seconds),
                 transform);
  }
  // A quaternion holds only the final orientation, so whole turns drop out: 410 degrees about one
  // axis ends, and travels, like 50.
  return Bound(Tween::To<glm::quat>([a] { return a.Rotation(); },
                                    [a](const glm::quat& q) {
                                      if (Transform* t = a.handle.Get()) t->SetRotation(q);
                                    },
                                    Quat::Euler(eulerDegrees), seconds),
               transform);
}

Tween TweenLocalRotate(Handle<Transform> transform, const glm::vec3& eulerDegrees, float seconds,
                       RotateMode mode) {
  TransformAccess a{transform};
  // Same choice as in TweenRotate, but read and written relative to the parent.
  if (mode == RotateMode::FastBeyond360) {
    return Bound(Tween::To<glm::vec3>([a] { return a.LocalEuler(); },
                                      [a](const glm::vec3& v) {
                                        if (Transform* t = a.handle.Get()) {
                                          t->SetLocalEulerAngles(v);
                                        }
                                      },
                                      eulerDegrees, seconds),
                 transform);
  }
  // Shares the quaternion tween below, which also does the binding.
  return TweenLocalRotateQuaternion(transform, Quat::Euler(eulerDegrees), seconds);
}

// For callers that already hold a quaternion; the end rotation is passed on as given, with no trip
// through Euler angles.
Tween TweenLocalRotateQuaternion(Handle<Transform> transform, const glm::quat& to, float seconds) {
  TransformAccess a{transform};
  return Bound(Tween::To<glm::quat>([a] { return a.LocalRotation(); },
                                    [a](const glm::quat& q) {
                                      if (Transform* t = a.handle.Get()) t->SetLocalRotation(q);
                                    },
                                    to, seconds),
               transform);
}

// Works on the local position, so a shaking child still follows its parent. Another tween writing
// the same local position would compete with it, as both set the whole vector.
Tween TweenShakePosition(Handle<Transform> transform, float seconds, const glm::vec3& strength,
                         Random& rng, int vibrato, float randomness, bool snapping, bool fadeOut) {
  TransformAccess a{transform};
  Tween tween = Tween::Shake([a] { return a.LocalPosition(); },
                             [a](const glm::vec3& v) {
                               if (Transform* t = a.handle.Get()) t->SetLocalPosition(v);
                             },
                             seconds, strength, rng, vibrato, randomness, fadeOut);
  // Snapping is not a parameter of Tween::Shake, so it is set on the finished tween. The local
  // copy and the one Bound returns refer to the same record.
  tween.SetSnapping(snapping);
  return Bound(tween, transform);
}

// Shakes the three Euler angles as one vector, so strength is in degrees per axis. The getter
// reads angles in [0, 360), while the setter may receive values outside that range once an offset
// is added.
Tween TweenShakeRotation(Handle<Transform> transform, float seconds, const glm::vec3& strength,
                         Random& rng, int vibrato, float randomness, bool fadeOut) {
  TransformAccess a{transform};
  return Bound(Tween::Shake([a] { return a.LocalEuler(); },
                            [a](const glm::vec3& v) {
                              if (Transform* t = a.handle.Get()) t->SetLocalEulerAngles(v);
                            },
                            seconds, strength, rng, vibrato, randomness, fadeOut),
               transform);
}

}  // namespace engine
