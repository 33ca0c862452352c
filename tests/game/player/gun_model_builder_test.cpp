/*
 * Follows the gun models from data to screen. The shipped definitions are loaded, matched with
 * their catalogue entries and built by GunModelBuilder, and the resulting nodes are compared with
 * the model's sockets. A second test projects the built gun through the raid camera's field of
 * view and near plane, first at rest and then aimed. The GunModelFiles tests write small model
 * files to a temporary folder and check what is logged, and what is still built, when a model is
 * absent, unreadable or without sockets.
 */
#include "game/player/gun_model_builder.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/base/json.h"
#include "engine/base/quat.h"
#include "engine/loop/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_library.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/items/definition_loader.h"
#include "game/items/weapon_data_so.h"
#include "game/player/ammo_canvas.h"
#include "game/player/gun_nodes.h"
#include "game/player/weapon_projectile.h"
#include "game/raid/raid_scene.h"
#include "support/log_capture.h"

namespace {

using game::DefinitionLoader;
using game::GunModelBuilder;
using game::GunNodes;
using game::WeaponDataSO;
using testing_support::LogCapture;

// Searches by id. The result belongs to `set` and is valid only as long as the set lives; null
// means that no weapon has this id.
const WeaponDataSO* FindGun(const game::DefinitionSet& set, std::string_view id) {
  for (const auto& weapon : set.weapons) {
    if (weapon->id == id) return weapon.get();
  }
  return nullptr;
}

// The prefab parameters the catalogue gives the gun's model entry.
engine::JsonValue GunPrefabParams(const engine::JsonDocument& assets, const std::string& name) {
  for (const engine::JsonValue& entry : assets.Root()["assets"].Elements()) {
    if (entry.GetString("name", "") == name) return entry["source"]["params"];
  }
  // GoogleTest's ASSERT macros need a function that returns void, so the failure is recorded here
  // and a value is still returned.
  ADD_FAILURE() << name << " is not in data/assets.json";
  return assets.Root()["none"];
}

// Each gun goes from its definition through its catalogue entry to a model with every node the
// arms, the animator, the casings and the reload sounds look for.
TEST(GunModels, EveryShippedGunResolvesItsModelAndCarriesEveryNode) {
  engine::Engine engine;
  // Capturing starts before the load, so errors from the loader also count in the check at the
  // end.
  LogCapture log;
  const game::DefinitionSet set = DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  ASSERT_TRUE(set.IsComplete());
  engine::JsonDocument assets;
  ASSERT_TRUE(assets.Load(std::filesystem::path(EXFIL_SOURCE_DATA_DIR) / "assets.json"));

  struct Case {
    const char* gun;
    const char* model;
  };
  const Case cases[] = {{"M1911", "gun_m1911"},
                        {"MP5", "gun_mp5"},
                        {"AKM", "gun_akm"},
                        {"FAMAS", "gun_famas"},
                        {"M1A", "gun_m1a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gun);
    const WeaponDataSO* weapon = FindGun(set, c.gun);
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(weapon->GunModelAsset(), nullptr);
    EXPECT_EQ(weapon->GunModelAsset()->name, c.model);
    // The builder makes a node even for a socket the model lacks, so finding the node further down
    // does not prove that the asset has it. The position check there also dereferences FindSocket
    // without testing it.
    for (std::string_view socket : GunNodes::kModelSockets)
      EXPECT_NE(weapon->GunModelAsset()->FindSocket(socket), nullptr) << socket;

    const engine::JsonValue params = GunPrefabParams(assets, weapon->gunAssetReference);
    EXPECT_EQ(params.GetString("weapon", ""), c.gun);
    // Stands at the origin without a parent, so the world positions below can be read as positions
    // relative to the eye.
    engine::GameObject* root = engine::GameObject::Create(weapon->gunAssetReference);
    const GunModelBuilder::Built built = GunModelBuilder::Build(*root, weapon, c.gun, params);
    game::WeaponProjectile* gun = built.gun;
    ASSERT_NE(gun, nullptr);

    engine::Transform* pivot = root->transform()->Find(GunNodes::kPivot);
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(gun->Pivot(), pivot);
    engine::Transform* model = pivot->Find(GunNodes::kModel);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->gameObject()->GetComponent<engine::ModelRenderer>()->model(),
              weapon->GunModelAsset());
    EXPECT_EQ(gun->WeaponAnim(), root->GetComponent<engine::Animator>());
    for (std::string_view node : GunNodes::kModelSockets) {
      engine::Transform* found = model->Find(node);
      ASSERT_NE(found, nullptr) << node;
      EXPECT_EQ(found->localPosition(), weapon->GunModelAsset()->FindSocket(node)->position)
          << node;
    }
    EXPECT_EQ(built.ejectionPort, model->Find(GunNodes::kEjectionPort));
    EXPECT_EQ(built.magazineWell, model->Find(GunNodes::kMagazineWell));
    ASSERT_NE(built.cartridge, nullptr);
    EXPECT_TRUE(built.cartridge->transform()->IsChildOf(*model->Find(GunNodes::kMagRestCasing)));
    EXPECT_NE(gun->muzzleFireFx.Get(), nullptr);
    EXPECT_EQ(gun->muzzleFireFx.Get()->transform(), model->Find(GunNodes::kMuzzle));
    ASSERT_NE(gun->ammoCanvas.Get(), nullptr);
    EXPECT_EQ(gun->ammoCanvas.Get()->transform()->parent(), model->Find(GunNodes::kAmmoDisplay));
    // Held in front of the eye, the barrel's end beyond the grip.
    EXPECT_GT(pivot->localPosition().z, 0.f);
    EXPECT_GT(model->Find(GunNodes::kMuzzle)->position().z, pivot->position().z);
    engine::GameObject::Destroy(root);
  }
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// Where a point in the eye's space lands on a 16:9 screen of the raid's view: x and y from -1
// to 1 across it.
glm::vec2 OnScreen(const glm::vec3& p) {
  // Tangent of half the vertical field of view: a point at height p.z * tanHalf lands at y = 1,
  // the top edge. The screen is 16/9 as wide as it is high, so x = 1 is reached at p.z * tanHalf *
  // 16/9. The result means something only for p.z above 0.
  const float tanHalf = std::tan(glm::radians(game::RaidScene::kCameraFieldOfView * 0.5f));
  return {p.x / (p.z * tanHalf * 16.f / 9.f), p.y / (p.z * tanHalf)};
}

bool Visible(const glm::vec3& p) {
  const glm::vec2 at = OnScreen(p);
  // The depth test matters because dividing by a negative z flips both signs, which could put a
  // point behind the eye inside the screen's range.
  return p.z > 0.f && std::abs(at.x) <= 1.f && std::abs(at.y) <= 1.f;
}

// The nearest any corner of the gun's parts comes to the eye while on screen, counting the
// points where its edges cross the near plane (there the gun would be cut open).
float NearestVisible(const engine::ModelAsset& model, const engine::Transform& at) {
  constexpr float kNear = game::RaidScene::kCameraNearClip;
  // Returned unchanged when no part is on screen, so a large result can also mean that nothing was
  // seen.
  float nearest = 1e9f;
  for (const engine::ModelPart& part : model.parts) {
    // A box runs from -0.5 to 0.5 in height, and the other primitives are taken as -1 to 1. Round
    // parts are thus measured by a box around them.
    const float halfHeight = part.kind == engine::PrimitiveKind::Box ? 0.5f : 1.f;
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
      // The three low bits of `i` choose the sides on x, y and z. For example, i = 5 is binary 101
      // and gives x = 0.5, y = -halfHeight, z = 0.5.
      const glm::vec3 unit{i & 1 ? 0.5f : -0.5f, i & 2 ? halfHeight : -halfHeight,
                           i & 4 ? 0.5f : -0.5f};
      // The order matters: scale in the part's own axes, then rotate, then move to the part's
      // place, and last apply the model's transform.
      corners[static_cast<std::size_t>(i)] = at.TransformPoint(
          part.position + engine::Quat::Euler(part.eulerDegrees) * (unit * part.scale));
    }
    for (const glm::vec3& a : corners) {
      if (Visible(a)) nearest = std::min(nearest, a.z);
      // Pairs each corner with all eight, so diagonals are tested as well as edges. A diagonal
      // runs inside the box, so where it crosses the plane the part is cut too.
      for (const glm::vec3& b : corners) {
        // A product of 0 or more means both ends are on one side, or one lies on the plane.
        // Skipping these also drops a corner paired with itself and keeps b.z - a.z from being 0
        // in the division below.
        if ((a.z - kNear) * (b.z - kNear) >= 0.f) continue;
        // With a.z = kNear - 0.1 and b.z = kNear + 0.3 the factor is 0.1 / 0.4 = 0.25, so the cut
        // lies a quarter of the way from a to b.
        const glm::vec3 cut = a + (b - a) * ((kNear - a.z) / (b.z - a.z));
        // Zero is less than the clearance the test asks for, so a cut on screen fails it however
        // far away the corners are.
        if (Visible(cut)) nearest = 0.f;
      }
    }
  }
  return nearest;
}

// Seen from the eye, each gun is in view and never cut open by the near plane, and aiming (the
// arms' aim movement, from the gun's own data) brings its sights to the middle of the screen.
TEST(GunModels, EachGunSitsInViewAndAimsAtTheMiddle) {
  constexpr float kClearOfTheEye = 0.06f;   // metres: nearer, a part fills the screen
  constexpr float kAimedOffCentre = 0.08f;  // share of the half screen
  engine::Engine engine;
  LogCapture log;
  const game::DefinitionSet set = DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  engine::JsonDocument assets;
  ASSERT_TRUE(assets.Load(std::filesystem::path(EXFIL_SOURCE_DATA_DIR) / "assets.json"));
  for (const auto& weapon : set.weapons) {
    SCOPED_TRACE(weapon->id);
    ASSERT_NE(weapon->GunModelAsset(), nullptr);
    engine::GameObject* root = engine::GameObject::Create(weapon->gunAssetReference);
    game::WeaponProjectile* gun =
        GunModelBuilder::Build(*root, weapon.get(), weapon->id,
                               GunPrefabParams(assets, weapon->gunAssetReference))
            .gun;
    engine::Transform* pivot = gun->Pivot();
    // References into the live tree: moving the pivot further down moves these as well, so the
    // later checks see the aimed pose.
    const engine::Transform& model = *pivot->Find(GunNodes::kModel);
    const engine::Transform& muzzle = *model.Find(GunNodes::kMuzzle);

    // Needed beside the distance check, which a gun entirely off screen would pass.
    EXPECT_TRUE(Visible(muzzle.position()));
    EXPECT_GE(NearestVisible(*weapon->GunModelAsset(), model), kClearOfTheEye);

    const auto aim = weapon->springDict.find(game::SpringMovementType::Aim);
    ASSERT_NE(aim, weapon->springDict.end());
    // Adds the aim movement's target offset in one step. No spring is run, so this is the pose
    // once aiming has settled.
    pivot->SetLocalPosition(pivot->localPosition() + aim->second.targetPosOffset);
    const engine::ModelSocket* sight = weapon->GunModelAsset()->FindSocket("Sight");
    ASSERT_NE(sight, nullptr);
    // The socket's position is given in model space; the model's transform, which now includes the
    // aim offset, takes it to where the eye sees it.
    const glm::vec2 aimed = OnScreen(model.TransformPoint(sight->position));
    EXPECT_LT(std::abs(aimed.x), kAimedOffCentre) << aimed.x;
    EXPECT_LT(std::abs(aimed.y), kAimedOffCentre) << aimed.y;
    // Measured again because aiming shifts the whole gun and may bring a part closer to the eye.
    EXPECT_GE(NearestVisible(*weapon->GunModelAsset(), model), kClearOfTheEye);
    engine::GameObject::Destroy(root);
  }
}

// Supplies a temporary folder with two model files, and one-gun definition sets that refer to a
// model by name.
class GunModelFiles : public testing::Test {
 protected:
  GunModelFiles() {
    // `folder` is already set here, although declared last, because members are initialised before
    // the constructor's body runs. Clearing it first removes files left by an interrupted run.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A valid model of one box and no sockets. The temporary stream closes at the end of the
    // statement, so the file is complete before Resolve reads it.
    std::ofstream(folder / "bare.json") << R"({"parts": [{"primitive": "box"}]})";
    // Ends in the middle of the array, so parsing it as JSON fails.
    std::ofstream(folder / "broken.json") << R"({"parts": [)";
  }
  ~GunModelFiles() override { std::filesystem::remove_all(folder); }

  // Runs only the model step of loading, on a set made by hand. The path passed as text is what
  // the log messages begin with; the models themselves are looked up in `folder`.
  game::DefinitionSet Resolve(const std::string& model) {
    game::DefinitionSet set;
    auto gun = std::make_unique<WeaponDataSO>();
    gun->id = "AKM";
    gun->weaponName = game::WeaponNameE::AKM;
    gun->gunModel = model;
    set.weapons.push_back(std::move(gun));
    DefinitionLoader::ResolveGunModels(folder, "data/weapons.json", set);
    return set;
  }

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "exfil_gun_model_files";
};

TEST_F(GunModelFiles, ABadModelReferenceIsNamedAndTheGunStaysDefined) {
  struct Case {
    const char* model;
    const char* message;
  };
  const Case cases[] = {
      {"gun_nope",
       "data/weapons.json: weapons[AKM].gunModel: no usable model \"gun_nope\" in data/models; "
       "the gun shows no model"},
      {"broken",
       "data/weapons.json: weapons[AKM].gunModel: no usable model \"broken\" in data/models; "
       "the gun shows no model"},
      {"", "data/weapons.json: weapons[AKM].gunModel: missing; the gun shows no model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // A new capture per case, so the count of 1 below refers to that case's own message.
    LogCapture log;
    const game::DefinitionSet set = Resolve(c.model);
    ASSERT_EQ(set.weapons.size(), 1u);
    EXPECT_EQ(set.weapons[0]->GunModelAsset(), nullptr);
    EXPECT_EQ(set.errorCount, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.message), 1);
  }
}

// A gun without its model, or with a model that lacks sockets, still builds every node, so
// nothing that looks for one finds it missing; each lack is said once.
TEST_F(GunModelFiles, AGunWithoutItsModelOrSocketsStillBuildsEveryNode) {
  engine::Engine engine;
  engine::JsonDocument none;
  ASSERT_TRUE(none.Parse("{}", "params"));
  // Kept in a local because the second case holds a plain pointer to the gun that this set owns.
  const game::DefinitionSet bare = Resolve("bare");
  ASSERT_NE(bare.weapons[0]->GunModelAsset(), nullptr);
  struct Case {
    const WeaponDataSO* weapon;
    const char* message;
    int errors;
  };
  // Without a definition there is a single error. With the bare model there is one for each entry
  // in kModelSockets, and `message` is the one about the muzzle, which is why it is still counted
  // once.
  const Case cases[] = {
      {nullptr, "Gun AKM: no registered weapon definition; the gun shows no model", 1},
      {bare.weapons[0].get(),
       "Gun AKM: model \"bare\" has no socket \"Muzzle\"; the node sits at the grip",
       static_cast<int>(std::size(GunNodes::kModelSockets))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    LogCapture log;
    engine::GameObject* root = engine::GameObject::Create("Gun_AKM");
    game::WeaponProjectile* gun = GunModelBuilder::Build(*root, c.weapon, "AKM", none.Root()).gun;
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), c.errors);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.message), 1);
    for (std::string_view node : GunNodes::kModelSockets) {
      EXPECT_NE(root->transform()->Find("Pivot/Model/" + std::string(node)), nullptr) << node;
    }
    // With empty prefab parameters, both guns are held at the builder's default offset.
    EXPECT_EQ(gun->Pivot()->localPosition(), GunModelBuilder::kDefaultHold);
    engine::GameObject::Destroy(root);
  }
}

}  // namespace
