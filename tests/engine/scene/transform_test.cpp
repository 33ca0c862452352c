/*
 * Checks transform arithmetic and hierarchy rules: Euler conventions, world values composed
 * through parents, reparenting, sibling order, and refusal of values that are not finite. Setters
 * store local values, or world values converted through the parent, and world results are then
 * read back and compared with hand-computed numbers or with GLM's own matrices. The cached world
 * matrices must follow any change above them in the hierarchy.
 */
#include <limits>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Transform;

// Compares each component with an absolute tolerance. A failure is reported at the lines in here,
// so loops add a scoped trace to name the case.
void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class Transforms : public testing::Test {
 protected:
  Transform* Make(const char* name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->transform();
  }
  engine::Engine engine;
};

TEST_F(Transforms, EulerAnglesFollowTheWorldConventions) {
  // Pitch is applied before yaw. For {30, 45, 0}, pitch turns +Z into (0, -0.5, 0.866), and yaw
  // then splits 0.866 equally between x and z, giving 0.612 each.
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;  // where +Z ends up
  };
  const Case cases[] = {
      {{0.f, 90.f, 0.f}, {1.f, 0.f, 0.f}},   // positive yaw turns right
      {{90.f, 0.f, 0.f}, {0.f, -1.f, 0.f}},  // positive pitch looks down
      {{0.f, 0.f, 90.f}, {0.f, 0.f, 1.f}},   // roll keeps forward
      {{30.f, 45.f, 0.f}, {0.61237f, -0.5f, 0.61237f}},
  };
  Transform* t = Make("t");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    t->SetLocalEulerAngles(c.euler);
    ExpectNear(t->Forward(), c.forward);
    // At a pitch of 90 degrees yaw and roll turn about the same axis, so many angle sets describe
    // one rotation; the read-back must still give yaw 0 and roll 0.
    ExpectNear(t->localEulerAngles(), c.euler);
  }
  t->SetLocalEulerAngles({0.f, 0.f, 90.f});
  ExpectNear(t->Right(), {0.f, 1.f, 0.f});  // roll about Z turns +X toward +Y
  t->SetLocalEulerAngles({-30.f, -90.f, 0.f});
  // Angles are read back in the range from 0 to 360, so -30 becomes 330.
  ExpectNear(t->localEulerAngles(), {330.f, 270.f, 0.f});
}

TEST_F(Transforms, WorldValuesComposeThroughTheHierarchyAndFollowParentChanges) {
  Transform* parent = Make("parent");
  Transform* child = Make("child", parent);
  parent->SetPosition({10.f, 0.f, 0.f});
  parent->SetLocalEulerAngles({0.f, 90.f, 0.f});
  parent->SetLocalScale({2.f, 2.f, 2.f});
  child->SetLocalPosition({0.f, 0.f, 1.f});
  // The child's offset (0, 0, 1) is scaled to (0, 0, 2), yawed to (2, 0, 0) and added to the
  // parent's 10.
  ExpectNear(child->position(), {12.f, 0.f, 0.f});
  ExpectNear(child->Forward(), {1.f, 0.f, 0.f});
  ExpectNear(child->lossyScale(), {2.f, 2.f, 2.f});
  ExpectNear(child->InverseTransformPoint(child->TransformPoint({1.f, 2.f, 3.f})), {1.f, 2.f, 3.f});
  // Vectors take rotation and scale, directions rotation alone; neither takes the position.
  ExpectNear(parent->TransformVector({0.f, 0.f, 1.f}), {2.f, 0.f, 0.f});
  ExpectNear(parent->TransformDirection({0.f, 0.f, 1.f}), {1.f, 0.f, 0.f});
  ExpectNear(parent->InverseTransformDirection({1.f, 0.f, 0.f}), {0.f, 0.f, 1.f});

  // The cached world matrix of the child is rebuilt when only the parent moves.
  parent->Translate({0.f, 0.f, 1.f});  // local forward is world +X
  // The parent moved by exactly 1: its own scale of 2 does not stretch the translation.
  ExpectNear(child->position(), {13.f, 0.f, 0.f});
  child->SetPosition({0.f, 5.f, 0.f});
  ExpectNear(child->position(), {0.f, 5.f, 0.f});
  // GLM's constructor takes w first, so this is the identity. Set as a world rotation, it has to
  // cancel the parent's yaw.
  child->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  ExpectNear(child->Forward(), {0.f, 0.f, 1.f});
}

// World matrices are built straight from position, rotation and scale with an affine product;
// they must match the general composition of full 4 x 4 matrices they replace.
TEST_F(Transforms, WorldMatricesMatchTheFullMatrixComposition) {
  struct Case {
    glm::vec3 position, euler, scale;
  };
  // Each entry becomes the parent of the next. Uneven scales under rotated children produce shear,
  // and the negative scale mirrors an axis, so position, rotation and scale alone cannot describe
  // the deeper matrices. The last, identity entry must reproduce its parent's matrix.
  const Case chain[] = {
      {{10.f, -2.f, 3.5f}, {0.f, 90.f, 0.f}, {2.f, 2.f, 2.f}},
      {{0.5f, 1.f, -4.f}, {30.f, -45.f, 12.f}, {1.f, 0.25f, 3.f}},
      {{-7.f, 0.f, 2.f}, {-80.f, 170.f, -33.f}, {-1.f, 1.5f, 0.5f}},
      {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}},
  };
  Transform* parent = nullptr;
  glm::mat4 expected(1.f);
  int level = 0;
  for (const Case& c : chain) {
    SCOPED_TRACE(level++);
    Transform* t = Make("t", parent);
    t->SetLocalPosition(c.position);
    t->SetLocalEulerAngles(c.euler);
    t->SetLocalScale(c.scale);
    const glm::mat4 local = glm::translate(glm::mat4(1.f), c.position) *
                            glm::mat4_cast(t->localRotation()) *
                            glm::scale(glm::mat4(1.f), c.scale);
    // The parent's matrix stays on the left, so the local transform is applied first.
    expected = expected * local;
    const glm::mat4& got = t->localToWorldMatrix();
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 4; ++row) {
        EXPECT_NEAR(got[column][row], expected[column][row], 1e-4f) << column << "," << row;
      }
    }
    // GLM stores matrices by column; the fourth holds the translation.
    ExpectNear(t->position(), glm::vec3(expected[3]));
    parent = t;
  }
}

TEST_F(Transforms, SetParentKeepsWorldOrLocalValues) {
  Transform* a = Make("a");
  Transform* b = Make("b");
  a->SetPosition({1.f, 2.f, 3.f});
  b->SetPosition({5.f, 0.f, 0.f});
  b->SetLocalEulerAngles({0.f, 180.f, 0.f});

  // Keeping world values means recomputing the local ones: the offset from b is (-4, 2, 3), and
  // undoing b's half turn flips x and z to give (4, 2, -3).
  ASSERT_TRUE(a->SetParent(b, true));
  ExpectNear(a->position(), {1.f, 2.f, 3.f});
  ExpectNear(a->localPosition(), {4.f, 2.f, -3.f});
  EXPECT_EQ(a->parent(), b);
  EXPECT_EQ(b->childCount(), 1);

  // Keeps the local values instead, so without a parent those same numbers become the world
  // position.
  ASSERT_TRUE(a->SetParent(nullptr, false));
  ExpectNear(a->position(), {4.f, 2.f, -3.f});
  EXPECT_EQ(a->Root(), a);

  testing_support::LogCapture log;
  // Puts a under b, so that the next call would close a loop.
  a->SetParent(b);
  EXPECT_FALSE(b->SetParent(a));  // a cycle is refused
  EXPECT_FALSE(a->SetParent(a));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
  Transform* inactive = Make("inactive");
  inactive->gameObject()->SetActive(false);
  Transform* child = Make("child");
  child->SetParent(inactive);
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  // Leaving the inactive parent is enough to reactivate the child, since its own flag was never
  // cleared.
  child->SetParent(nullptr);
  EXPECT_TRUE(child->gameObject()->activeInHierarchy());
}

TEST_F(Transforms, ChildrenKeepSiblingOrderAndAreFoundByName) {
  Transform* root = Make("root");
  Transform* first = Make("first", root);
  Transform* second = Make("second", root);
  Transform* grandchild = Make("leaf", second);
  EXPECT_EQ(root->GetChild(0), first);
  // An index past the last child gives null.
  EXPECT_EQ(root->GetChild(2), nullptr);
  EXPECT_EQ(root->Find("second"), second);
  EXPECT_EQ(root->Find("leaf"), nullptr);  // direct children only
  // A slash descends one level for each name.
  EXPECT_EQ(root->Find("second/leaf"), grandchild);
  second->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), second);
  EXPECT_EQ(first->GetSiblingIndex(), 1);
  EXPECT_EQ(grandchild->Root(), root);
  EXPECT_TRUE(grandchild->IsChildOf(*root));
}

TEST_F(Transforms, LookAtAndRotate) {
  Transform* t = Make("t");
  t->SetPosition({1.f, 0.f, 1.f});
  t->LookAt(glm::vec3(1.f, 0.f, 5.f) + glm::vec3(4.f, 0.f, 0.f));
  ExpectNear(t->Forward(), glm::normalize(glm::vec3(4.f, 0.f, 4.f)));
  ExpectNear(t->Up(), {0.f, 1.f, 0.f});
  // There is no direction to a target at the same point, so the rotation is left as it was.
  t->LookAt(glm::vec3(1.f, 0.f, 1.f));  // at its own position: unchanged
  ExpectNear(t->Forward(), glm::normalize(glm::vec3(1.f, 0.f, 1.f)));
  t->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  t->Rotate({0.f, 90.f, 0.f});
  // The first rotation used the default, local space; this one turns about the world's X axis
  // whatever way the object already faces.
  t->Rotate({90.f, 0.f, 0.f}, engine::Space::World);
  // Yawed to +X, then pitched about world X: forward stays +X, up turns to +Z.
  ExpectNear(t->Forward(), {1.f, 0.f, 0.f});
  ExpectNear(t->Up(), {0.f, 0.f, 1.f});
}

}  // namespace

namespace {

TEST_F(Transforms, NonFiniteValuesAreRefusedAndLoggedOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Transform* parent = Make("parent");
  Transform* child = Make("child", parent);
  parent->SetPosition({1.f, 2.f, 3.f});
  child->SetLocalPosition({0.f, 1.f, 0.f});
  testing_support::LogCapture log;
  parent->SetPosition({nan, 0.f, 0.f});
  parent->SetLocalRotation(glm::quat(nan, 0.f, 0.f, 0.f));
  parent->SetLocalScale({1.f, inf, 1.f});
  // The position in this call is finite, but the bad rotation rejects the pair as a whole: the
  // parent stays at (1, 2, 3) instead of moving to the origin.
  parent->SetLocalPositionAndRotation({0.f, 0.f, 0.f}, glm::quat(1.f, inf, 0.f, 0.f));
  ExpectNear(parent->position(), {1.f, 2.f, 3.f});
  // The child still resolves to the old parent position plus its own offset, so no bad value
  // reached the cached matrices.
  ExpectNear(child->position(), {1.f, 3.f, 3.f});
  EXPECT_EQ(parent->localScale(), glm::vec3(1.f));
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Transform parent: refused a non-finite position; the last good one is "
                      "kept"),
            1);
  // Four calls were refused, but only the first, about the position, is logged; later refusals on
  // this transform stay silent even for other properties.
  EXPECT_EQ(log.Lines().size(), 1u) << "once per transform, not once per frame";
}

}  // namespace
