/*
 * Judges the state of the game between raids in two steps. Capture reads the running game into
 * plain values: stock, coins, save records, object counts and the names of broken transforms.
 * Check then works from those values and the caller's expected figures alone, so it gives the same
 * answer for a snapshot filled in by hand. The object counts meet in Check, which takes the pool
 * tree away from the live total, so both have to be taken at the same moment.
 */
#include "app/autoplay/raid_invariants.h"

#include <cmath>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/items/item_instance.h"
#include "game/items/item_manager.h"
#include "game/items/item_storage.h"
#include "game/resources/audio_play_unit.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/save/json_save_utils.h"
#include "game/save/player_save_data_manager.h"

namespace app {
namespace {

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Walks the tree depth first, a parent before its children. An object is listed once however many
// of its values are bad, and a bad parent does not stop the walk.
void CollectNonFinite(const engine::Transform& t, std::vector<std::string>& out) {
  const glm::quat q = t.rotation();
  if (!Finite(t.position()) || !Finite(t.localScale()) || !std::isfinite(q.w) ||
      !Finite({q.x, q.y, q.z})) {
    out.push_back(t.gameObject()->name());
  }
  for (int i = 0; i < t.childCount(); ++i) {
    if (const engine::Transform* child = t.GetChild(i)) CollectNonFinite(*child, out);
  }
}

// Counts t itself, so a leaf gives 1. A root over two pools of three copies each gives 1 + (1 + 3)
// + (1 + 3) = 9.
int CountUnder(const engine::Transform& t) {
  int count = 1;
  for (int i = 0; i < t.childCount(); ++i) {
    if (const engine::Transform* child = t.GetChild(i)) count += CountUnder(*child);
  }
  return count;
}

// Keeps one count per stack, in list order, so Check can judge each stack by itself; a sum could
// hide a negative one. The list must hold no null entries.
RaidInvariants::Storage Stock(const char* name, const game::ItemStorage& storage) {
  RaidInvariants::Storage s;
  s.name = name;
  for (const game::ItemInstance* item : storage.ItemInstanceList()) {
    s.counts.push_back(item->ItemCount());
  }
  s.used = storage.ConsumedCapacity();
  s.capacity = storage.SumCapacity();
  return s;
}

// The file as the game reads it back, written out again; a file that does not parse is "".
template <typename Record>
void Compare(RaidInvariants::Snapshot& snapshot, int index, std::string_view name,
             const Record& memory) {
  snapshot.saveNames[index] = std::string(name);
  snapshot.inMemory[index] = game::JsonSaveUtils::ToJsonText(memory);
  // Both sides pass through ToJsonText, so a file's spacing cannot count as a difference, only the
  // values read from it. When the text is empty, this record keeps its defaults and matches memory
  // only if memory still holds defaults too.
  Record read;
  const std::string text = game::JsonSaveUtils::ReadText(name);
  // A record never changed is never written: no file reads as the defaults.
  snapshot.parsed[index] = text.empty() || game::JsonSaveUtils::FromJsonText(text, name, read);
  snapshot.onDisk[index] = snapshot.parsed[index] ? game::JsonSaveUtils::ToJsonText(read) : "";
}

}  // namespace

int RaidInvariants::LiveObjects() {
  const engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->objectCount() : 0;
}

// The manager's own object and each pool's root are in the count, not just the copies. Without a
// manager the answer is 0 and Check treats every live object as the scene's.
int RaidInvariants::PooledObjects() {
  const game::PoolManager* pools = game::PoolManager::Instance();
  const engine::GameObject* root = pools != nullptr ? pools->PoolManagerRoot() : nullptr;
  return root != nullptr ? CountUnder(*root->transform()) : 0;
}

namespace {

// A sound unit gives itself back when its clip has had its length of game time, so one that a
// blow or shot started just before the raid ended is still out, and still waiting, when the
// menu opens. One out with no such wait would never come back.
bool StillSounding(const engine::GameObject& copy) {
  const auto* unit = copy.GetComponent<game::AudioPlayUnit_Ins>();
  return unit != nullptr && unit->IsInvoking();
}

}  // namespace

int RaidInvariants::PooledObjectsOut() {
  const game::PoolManager* pools = game::PoolManager::Instance();
  const engine::GameObject* root = pools != nullptr ? pools->PoolManagerRoot() : nullptr;
  if (root == nullptr) return 0;
  // Each pool's root holds its copies; one still out of its pool is not idle. A copy taken
  // elsewhere counts among the scene's own objects instead.
  int out = 0;
  // Looks exactly two levels down, pool roots and then their children, so the parts inside a copy
  // are not counted. With three copies, one idle, one still sounding and one neither, the result
  // is 1.
  const engine::Transform& managerRoot = *root->transform();
  for (int i = 0; i < managerRoot.childCount(); ++i) {
    const engine::Transform* poolRoot = managerRoot.GetChild(i);
    for (int j = 0; poolRoot != nullptr && j < poolRoot->childCount(); ++j) {
      const engine::Transform* copy = poolRoot->GetChild(j);
      const auto* po =
          copy != nullptr ? copy->gameObject()->GetComponent<game::PoolableObject>() : nullptr;
      if (po == nullptr || po->IsIdle() || StillSounding(*copy->gameObject())) continue;
      ++out;
    }
  }
  return out;
}

RaidInvariants::Snapshot RaidInvariants::Capture() {
  Snapshot snapshot;
  // Without an item manager the storages stay empty and Check has no stock to judge.
  if (const game::ItemManager* items = game::ItemManager::Instance()) {
    snapshot.storages.push_back(Stock("backpack", items->BackPack()));
    snapshot.storages.push_back(Stock("warehouse", items->WareHouse()));
  }
  snapshot.coins = game::GlobalMessageHub::GetPlayerCoinCount.Invoke();
  if (game::PlayerSaveDataManager* saves = game::PlayerSaveDataManager::Instance()) {
    // Must come before the comparisons: a change still waiting to be written would make the file
    // differ from memory.
    saves->FlushPendingWrites();
    using M = game::PlayerSaveDataManager;
    // The index ties together one slot of saveNames, inMemory, parsed and onDisk, so each file
    // needs its own, below kSaveFiles. Without a save manager the names stay empty and Check skips
    // the slots.
    Compare(snapshot, 0, M::playerStatsSaveDataStoreKey, saves->PlayerStats());
    Compare(snapshot, 1, M::itemSaveDataStoreKey, saves->ItemSaveDataRecord());
    Compare(snapshot, 2, M::weaponSaveDataStoreKey, saves->WeaponSaveDataRecord());
    Compare(snapshot, 3, M::playerSettingSaveDataStoreKey, saves->PlayerSettingRecord());
  }
  snapshot.liveObjects = LiveObjects();
  snapshot.pooledObjects = PooledObjects();
  snapshot.pooledOut = PooledObjectsOut();
  if (engine::Engine* engine = engine::Engine::Current()) {
    engine::SceneManager& scenes = engine->sceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
      const engine::Scene* scene = scenes.GetSceneAt(i);
      if (scene == nullptr) continue;
      // Roots are enough here, since CollectNonFinite goes down through the children.
      for (const engine::GameObject* root : scene->roots()) {
        CollectNonFinite(*root->transform(), snapshot.nonFinite);
      }
    }
  }
  return snapshot;
}

std::vector<std::string> RaidInvariants::Check(const Snapshot& snapshot, const Expected& expected) {
  std::vector<std::string> breaches;
  for (const Storage& s : snapshot.storages) {
    for (int count : s.counts) {
      if (count < 0) breaches.push_back(s.name + " holds a stack of " + std::to_string(count));
    }
    if (s.used < 0 || s.used > s.capacity) {
      breaches.push_back(s.name + " uses " + std::to_string(s.used) + " of its " +
                         std::to_string(s.capacity) + " capacity");
    }
  }
  // With 100 before, 50 paid and 20 spent the purse must hold exactly 130; a surplus is a breach
  // just as a shortfall is.
  const int coins = expected.coinsBefore + expected.coinsPaid - expected.coinsSpent;
  if (snapshot.coins != coins) {
    breaches.push_back("coins are " + std::to_string(snapshot.coins) + ", expected " +
                       std::to_string(expected.coinsBefore) + " + " +
                       std::to_string(expected.coinsPaid) + " paid - " +
                       std::to_string(expected.coinsSpent) + " spent = " + std::to_string(coins));
  }
  for (int i = 0; i < kSaveFiles; ++i) {
    if (snapshot.saveNames[i].empty()) continue;
    // A file that does not parse gives this one line only. Its onDisk text is empty, so comparing
    // it as well would report the same trouble twice.
    if (!snapshot.parsed[i]) {
      breaches.push_back(snapshot.saveNames[i] + " does not parse");
    } else if (snapshot.onDisk[i] != snapshot.inMemory[i]) {
      breaches.push_back(snapshot.saveNames[i] + " differs from what the game holds");
    }
  }
  // A pool may keep the extra copies a busy raid made it create; everything else must go.
  const int sceneObjects = snapshot.liveObjects - snapshot.pooledObjects;
  if (expected.sceneObjects >= 0 && sceneObjects != expected.sceneObjects) {
    breaches.push_back("live scene objects outside the pools are " + std::to_string(sceneObjects) +
                       ", were " + std::to_string(expected.sceneObjects) + " before the raid");
  }
  if (snapshot.pooledOut > 0) {
    breaches.push_back(std::to_string(snapshot.pooledOut) +
                       " pooled objects were never given back to their pools");
  }
  for (const std::string& name : snapshot.nonFinite) {
    breaches.push_back("the transform of " + name + " is not finite");
  }
  return breaches;
}

}  // namespace app
