/*
 * Builds pools from a small in-memory catalogue and checks how many copies they make in advance,
 * how copies are handed out and returned, and what happens on low memory, bad input and
 * destruction. The fixture loads the catalogue, the pool configuration and the asset group; a test
 * then generates the pools itself, usually as its first step, and works through requests and
 * returns. Idle counts and captured log lines are the main evidence. Loads and destruction need an
 * engine tick to take effect, so ticks stand between such a step and its check.
 */
#include "game/resources/pool_manager.h"

#include <set>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/scene/game_object.h"
#include "game/resources/placeholder_prefabs.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using game::PoolableObject;
using game::PoolManager;
using testing_support::LogCapture;

// These ids repeat the ones written out in the catalogue text below, and the two must change
// together.
constexpr const char* kPlain = "000000000000000000000000000000a1";
constexpr const char* kSound = "000000000000000000000000000000a2";
constexpr const char* kZero = "000000000000000000000000000000a3";
constexpr const char* kNegative = "000000000000000000000000000000a4";
constexpr const char* kEffect = "000000000000000000000000000000a5";

// Three pooled placeholders, one sound unit, and the one list that holds them all.
constexpr const char* kCatalogue = R"({"assets": [
  {"guid": "000000000000000000000000000000a1", "name": "Plain", "kind": "prefab",
   "source": {"factory": "UI_ItemStack"}},
  {"guid": "000000000000000000000000000000a2", "name": "Sound", "kind": "prefab",
   "source": {"factory": "SfxUnit"}},
  {"guid": "000000000000000000000000000000a3", "name": "Zero", "kind": "prefab",
   "source": {"factory": "AmmoCasing"}},
  {"guid": "000000000000000000000000000000a4", "name": "Negative", "kind": "prefab",
   "source": {"factory": "AmmoCasing"}},
  {"guid": "000000000000000000000000000000a5", "name": "Effect", "kind": "prefab",
   "source": {"factory": "ImpactEffect", "params": {"returnSeconds": 0.5}}},
  {"guid": "000000000000000000000000000000b1", "name": "List", "kind": "asset_list",
   "source": {"label": "Group", "assets": ["000000000000000000000000000000a1",
     "000000000000000000000000000000a2", "000000000000000000000000000000a3",
     "000000000000000000000000000000a4", "000000000000000000000000000000a5"]}}],
  "labels": {"ItemData": [], "WeaponData": [], "AssetLists": ["000000000000000000000000000000b1"]}})";

// Configures only two of the five listed assets, so the others show what a pool does without an
// entry.
constexpr const char* kPools = R"({"poolAssetList": [
  {"assetRef": "000000000000000000000000000000a3", "initCount": 0},
  {"assetRef": "000000000000000000000000000000a4", "initCount": -2}]})";

class Pools : public testing::Test {
 protected:
  // The order matters. The catalogue comes first because the pool entries are checked against it,
  // and the group's templates must be loaded before a test generates pools, since an asset that is
  // not loaded gets no pool.
  Pools() {
    loader = GameObject::Create("ResourceLoadManager")->AddComponent<game::ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalogText(kCatalogue, "."));
    pools = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    int errors = -1;
    pools->SetPoolAssetData(
        game::PoolAssetDataSO::Parse(kPools, "data/pools.json", &loader->Catalog(), &errors));
    EXPECT_EQ(errors, 0);
    loader->LoadAllData();
    engine.Tick();
    loader->LoadAssetsByAssetKey("Group");
    engine.Tick();
  }

  // Null when no pool exists for the id, so tests dereference the result only after generating the
  // pools.
  const game::ObjectPool* Pool(const char* guid) const { return pools->FindPool(guid); }

  engine::Engine engine;
  game::ResourceLoadManager* loader = nullptr;
  PoolManager* pools = nullptr;
};

TEST_F(Pools, AdvanceCountsFollowTheConfiguration) {
  LogCapture log;
  // One call covers all five assets. The configured 0 falls back to 10 copies, the missing entry
  // gives 1, and -2 gives none and logs a warning.
  pools->GenPoolByAssetList(*loader->FindAssetList("Group"));
  EXPECT_EQ(Pool(kPlain)->IdleCount(), 1);  // not configured
  EXPECT_EQ(Pool(kZero)->IdleCount(), 10);  // a configured 0
  EXPECT_EQ(Pool(kNegative)->IdleCount(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "InvalidInitCount"), 1);
  // Requests still make copies one by one from a pool that made none in advance.
  EXPECT_NE(pools->RequestFromPool(kNegative), nullptr);
  EXPECT_EQ(pools->PoolManagerRoot()->name(), "PoolRoot");
  EXPECT_EQ(Pool(kPlain)->PoolRootObject()->name(), std::string("Plain_") + kPlain);
}

TEST_F(Pools, RequestsGrowThePoolAndReturnsComeBackLastInFirstOut) {
  pools->GenPoolByAssetList(*loader->FindAssetList("Group"));
  std::set<PoolableObject*> handedOut;
  // The set drops duplicates, so a size of 3 shows that three different copies were handed out.
  // The pool began with one, so the other two were made on request.
  for (int i = 0; i < 3; ++i) handedOut.insert(pools->RequestFromPool(kPlain));
  EXPECT_EQ(handedOut.size(), 3u);
  EXPECT_FALSE(handedOut.contains(nullptr));
  for (PoolableObject* po : handedOut) {
    EXPECT_TRUE(po->gameObject()->activeSelf());
    EXPECT_NE(po->MonoComp(), nullptr);
  }

  PoolableObject* po = *handedOut.begin();
  GameObject* elsewhere = GameObject::Create("elsewhere");
  // Moved away from the pool root first, to show that a return also puts the copy back under it.
  po->transform()->SetParent(elsewhere->transform());
  po->InitiativeReturn();
  EXPECT_FALSE(po->gameObject()->activeSelf());
  EXPECT_EQ(po->transform()->parent(), Pool(kPlain)->PoolRootObject()->transform());
  // The other two copies are still out, so the one just returned is the only idle one and must
  // come back.
  EXPECT_EQ(pools->RequestFromPool(kPlain), po);
}

// When the system says memory is short, idle copies a busy moment made beyond the advance count
// go; those in use and the advance count stay.
TEST_F(Pools, LowMemoryFreesIdleCopiesBeyondTheAdvanceCount) {
  pools->GenPoolByAssetList(*loader->FindAssetList("Group"));
  std::vector<PoolableObject*> handedOut;
  // The pool holds 10 copies in advance, so 14 requests make 4 more. Returning 13 leaves 13 idle
  // and one in use.
  for (int i = 0; i < 14; ++i) handedOut.push_back(pools->RequestFromPool(kZero));
  for (int i = 0; i < 13; ++i) handedOut[static_cast<size_t>(i)]->InitiativeReturn();
  ASSERT_EQ(Pool(kZero)->IdleCount(), 13);
  pools->RequestFromPool(kNegative)->InitiativeReturn();  // a refused count keeps no copies
  const PoolableObject* stillOut = handedOut.back();
  // Index 12 is the last one the loop above returned, which puts it on top of the idle stack.
  const PoolableObject* lastReturned = handedOut[12];

  LogCapture log;
  engine::AppLifecycle::Raise(engine::AppLifecycleEvent::LowMemory);
  engine.Tick();  // destruction is deferred to the end of the frame
  EXPECT_EQ(Pool(kZero)->IdleCount(), 10);
  EXPECT_EQ(Pool(kNegative)->IdleCount(), 0);
  // Three copies go from the Zero pool (13 down to 10) and one from the Negative pool (1 down to
  // 0), which makes the 4 in the log line.
  EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Info, {"pools", "4 idle copies"}));
  EXPECT_TRUE(stillOut->gameObject()->activeSelf());
  EXPECT_EQ(pools->RequestFromPool(kZero), lastReturned) << "the warm copy stays on top";
  engine::AppLifecycle::Raise(engine::AppLifecycleEvent::Background);
  // The request above took one of the 10 idle copies, so 9 is the count before the event, and
  // Background must leave it there.
  EXPECT_EQ(Pool(kZero)->IdleCount(), 9) << "only low memory trims";
}

TEST_F(Pools, ReturningAnIdleObjectIsIgnoredSoItIsNeverHandedOutTwice) {
  pools->GenPoolByAssetList(*loader->FindAssetList("Group"));
  PoolableObject* po = pools->RequestFromPool(kPlain);
  po->InitiativeReturn();
  LogCapture log;
  // If this second return were accepted, the copy would sit in the idle stack twice and the two
  // requests below would both receive it.
  po->InitiativeReturn();
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  EXPECT_EQ(Pool(kPlain)->IdleCount(), 1);
  PoolableObject* first = pools->RequestFromPool(kPlain);
  PoolableObject* second = pools->RequestFromPool(kPlain);
  EXPECT_EQ(first, po);
  EXPECT_NE(second, po);
}

TEST_F(Pools, UnknownPoolsAndUnregisteredTemplatesAreReported) {
  LogCapture log;
  EXPECT_EQ(pools->RequestFromPool("ffffffffffffffffffffffffffffffff"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "InvalidPoolId"), 1);
  // An unknown key gives a handle that is already done and failed, with no tick in between, so a
  // caller that waits for isDone cannot hang.
  engine::AssetGroupHandle missing = loader->LoadAssetsByAssetKey("NoSuchList");
  EXPECT_TRUE(missing.isDone());
  EXPECT_FALSE(missing.succeeded());

  // Unloading the group removes the templates while the list itself can still be found, so
  // generation runs over the list, warns about the missing template and creates no pool.
  loader->UnloadAssetByAssetKey("Group");
  pools->GenPoolByAssetList(*loader->FindAssetList("Group"));
  EXPECT_EQ(pools->PoolCount(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      std::string("LoadManager:") + kPlain + " not in Registry"),
            1);
}

TEST_F(Pools, DestroyingPoolsTakesHandedOutCopiesStillUnderTheirRoot) {
  pools->GenPoolByAssetList(*loader->FindAssetList("Group"));
  // Handles instead of raw pointers, because the copies may be destroyed below: a handle then
  // reads null, whereas a raw pointer would dangle.
  engine::Handle<PoolableObject> underRoot =
      engine::Handle<PoolableObject>::From(pools->RequestFromPool(kPlain));
  PoolableObject* moved = pools->RequestFromPool(kPlain);
  // Without a parent the copy no longer belongs to the pool root's hierarchy, so destroying the
  // root leaves it alive.
  moved->transform()->SetParent(nullptr);
  engine::Handle<PoolableObject> movedHandle = engine::Handle<PoolableObject>::From(moved);
  pools->DestroyPoolByAssetList(*loader->FindAssetList("Group"));
  engine.Tick();
  EXPECT_EQ(underRoot.Get(), nullptr);
  EXPECT_NE(movedHandle.Get(), nullptr);
  EXPECT_EQ(pools->FindPool(kPlain), nullptr);
}

TEST_F(Pools, SoundUnitsStayActiveInAndOutOfTheirPool) {
  pools->GenPoolByAssetList(*loader->FindAssetList("Group"));
  PoolableObject* unit = pools->RequestFromPool(kSound);
  ASSERT_NE(unit, nullptr);
  // Checks the whole hierarchy and not just the unit's own flag, so the pool root above it has to
  // be active as well.
  EXPECT_TRUE(unit->gameObject()->activeInHierarchy());
  unit->InitiativeReturn();
  EXPECT_TRUE(unit->gameObject()->activeInHierarchy());
  EXPECT_EQ(pools->RequestFromPool(kSound), unit);
}

TEST_F(Pools, PooledEffectsReturnThemselvesAfterTheirDelay) {
  pools->GenPoolByAssetList(*loader->FindAssetList("Group"));
  PoolableObject* effect = pools->RequestFromPool(kEffect);
  ASSERT_NE(effect, nullptr);
  // The delay in the catalogue is 0.5 s. At 60 frames a second, 25 ticks fall short of it, and the
  // 10 more below bring the total to about 0.58 s.
  for (int i = 0; i < 25; ++i) engine.Tick();  // 0.42 s
  EXPECT_TRUE(effect->gameObject()->activeSelf());
  for (int i = 0; i < 10; ++i) engine.Tick();
  EXPECT_FALSE(effect->gameObject()->activeSelf());
  EXPECT_TRUE(effect->IsIdle());
  EXPECT_NE(effect->gameObject()->GetComponent<game::PooledEffect>(), nullptr);
}

TEST_F(Pools, BadPoolEntriesAreReportedWithFileAndKeyAndSkipped) {
  LogCapture log;
  int errors = 0;
  // The first three entries fail on a malformed id, an id the catalogue lacks and a fractional
  // count. Only the fourth survives, hence 3 errors and one entry. The index in the message counts
  // from zero, so [1] is the second entry.
  game::PoolAssetDataSO data = game::PoolAssetDataSO::Parse(
      R"({"poolAssetList": [{"assetRef": "12", "initCount": 3},
          {"assetRef": "ffffffffffffffffffffffffffffffff", "initCount": 3},
          {"assetRef": "000000000000000000000000000000a1", "initCount": 1.5},
          {"assetRef": "000000000000000000000000000000a1", "initCount": -1}]})",
      "data/pools.json", &loader->Catalog(), &errors);
  EXPECT_EQ(errors, 3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "data/pools.json: poolAssetList[1].assetRef: names no asset of the "
                      "catalogue (got \"ffffffffffffffffffffffffffffffff\"); entry skipped"),
            1);
  // A negative count is kept for the pool to report when it is built.
  ASSERT_EQ(data.PoolAssetList().size(), 1u);
  EXPECT_EQ(data.PoolAssetList()[0].initCount, -1);
}

}  // namespace
