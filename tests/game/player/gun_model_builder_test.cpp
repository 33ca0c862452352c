#include "game/player/gun_model_builder.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/render/model_library.h"
#include "engine/render/model_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/items/definition_loader.h"
#include "game/items/weapon_data_so.h"
#include "game/player/ammo_canvas.h"
#include "game/player/gun_nodes.h"
#include "game/player/weapon_projectile.h"
#include "support/log_capture.h"

namespace {

using game::DefinitionLoader;
using game::GunModelBuilder;
using game::GunNodes;
using game::WeaponDataSO;
using testing_support::LogCapture;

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
  ADD_FAILURE() << name << " is not in data/assets.json";
  return assets.Root()["none"];
}

// Each gun goes from its definition through its catalogue entry to a model with every node the
// arms, the animator, the casings and the reload sounds look for.
TEST(GunModels, EveryShippedGunResolvesItsModelAndCarriesEveryNode) {
  engine::Engine engine;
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
    for (std::string_view socket : GunNodes::kModelSockets)
      EXPECT_NE(weapon->GunModelAsset()->FindSocket(socket), nullptr) << socket;

    const engine::JsonValue params = GunPrefabParams(assets, weapon->gunAssetReference);
    EXPECT_EQ(params.GetString("weapon", ""), c.gun);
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

class GunModelFiles : public testing::Test {
 protected:
  GunModelFiles() {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "bare.json") << R"({"parts": [{"primitive": "box"}]})";
    std::ofstream(folder / "broken.json") << R"({"parts": [)";
  }
  ~GunModelFiles() override { std::filesystem::remove_all(folder); }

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
  const game::DefinitionSet bare = Resolve("bare");
  ASSERT_NE(bare.weapons[0]->GunModelAsset(), nullptr);
  struct Case {
    const WeaponDataSO* weapon;
    const char* message;
    int errors;
  };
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
    EXPECT_EQ(gun->Pivot()->localPosition(), GunModelBuilder::kDefaultHold);
    engine::GameObject::Destroy(root);
  }
}

}  // namespace
