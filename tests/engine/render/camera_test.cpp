/*
 * Checks that a camera's view and projection matrices put world directions on the expected side of
 * the screen, and that the main camera lookup follows tags and active states. Points go through
 * both matrices and the perspective divide, so the assertions are about final screen positions,
 * not matrix entries. Each test builds its own engine before it creates objects.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"

namespace {

glm::vec3 ToNdc(const engine::Camera& camera, glm::vec3 world) {
  // Read from right to left: world to view space, then view to clip space. The w of 1 marks a
  // point, so the eye's position is applied.
  glm::vec4 clip = camera.ProjectionMatrix(16.f / 9.f) * camera.ViewMatrix() * glm::vec4(world, 1);
  // The divide by w makes distant points shrink towards the centre. A point in the eye's own plane
  // has w of 0 and must not be passed in.
  return glm::vec3(clip) / clip.w;
}

// The world is left-handed with +Z forward; OpenGL wants depth -1..1 growing away from the
// eye and +X right, +Y up on screen. A mistake here mirrors or hides the whole scene.
TEST(Camera, WorldDirectionsLandWhereTheScreenShowsThem) {
  engine::Engine engine;
  auto* object = engine::GameObject::Create("Eye");
  object->transform()->SetPosition({1.f, 2.f, 3.f});
  auto* camera = object->AddComponent<engine::Camera>();
  camera->SetClipPlanes(0.5f, 100.f);

  struct Case {
    const char* what;
    glm::vec3 yawPitch;  // degrees
    glm::vec3 offset;    // from the eye, world
    // For x and y, 0 means centred and otherwise the sign names the side.
    glm::vec3 expectSign;
  };
  const Case cases[] = {
      {"ahead", {0, 0, 0}, {0, 0, 10}, {0, 0, 1}},
      {"right", {0, 0, 0}, {2, 0, 10}, {1, 0, 1}},
      {"up", {0, 0, 0}, {0, 2, 10}, {0, 1, 1}},
      {"yawed right, +X is ahead", {0, 90, 0}, {10, 0, 0}, {0, 0, 1}},
      {"yawed right, +Z is to the left", {0, 90, 0}, {10, 0, 3}, {-1, 0, 1}},
      {"pitched down, the ground is ahead", {90, 0, 0}, {0, -10, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object->transform()->SetEulerAngles(c.yawPitch);
    // The offset is added in world axes and does not turn with the eye. With a yaw of 90, offset
    // (10, 0, 3) is 10 ahead and 3 to the left, so x must come out negative.
    glm::vec3 ndc = ToNdc(*camera, object->transform()->position() + c.offset);
    for (int axis = 0; axis < 2; ++axis) {
      if (c.expectSign[axis] == 0)
        EXPECT_NEAR(ndc[axis], 0.f, 1e-4f);
      else
        EXPECT_GT(ndc[axis] * c.expectSign[axis], 0.f);
    }
    EXPECT_GT(ndc.z, -1.f);
    EXPECT_LT(ndc.z, 1.f);
  }

  object->transform()->SetEulerAngles({0, 0, 0});
  // The eye stands at z = 3, so 3.5 lies on the near plane (0.5 away) and 103 on the far plane
  // (100 away).
  EXPECT_NEAR(ToNdc(*camera, {1, 2, 3.5f}).z, -1.f, 1e-4f);
  EXPECT_NEAR(ToNdc(*camera, {1, 2, 103.f}).z, 1.f, 1e-3f);
}

TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
  engine::Engine engine;
  EXPECT_EQ(engine::Camera::main(), nullptr);
  auto* first = engine::GameObject::Create("A")->AddComponent<engine::Camera>();
  auto* taggedObject = engine::GameObject::Create("B");
  taggedObject->SetTag(engine::Camera::kMainCameraTag);
  auto* tagged = taggedObject->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), tagged);
  // The tagged camera drops out through its object and the other one through its own enabled flag,
  // so both switches are covered.
  taggedObject->SetActive(false);
  EXPECT_EQ(engine::Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
  engine.Shutdown();
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
