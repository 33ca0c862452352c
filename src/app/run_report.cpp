/*
 * Collects what happens during a run and writes it as one JSON document. The hub handlers gather
 * counts, loading percentages and scene names while the report lives; ToJson joins these with the
 * state of the scenes, profile, player, enemies, mission, screens and audio at the moment it is
 * called. The Append helpers start with the comma that parts them from the field before, so they
 * can only follow an earlier field. One Numbers object goes through a whole ToJson call, and Write
 * turns its count into the result.
 */
#include "app/run_report.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_roster.h"
#include "game/items/definition_loader.h"
#include "game/items/item_instance.h"
#include "game/items/item_manager.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_entity.h"
#include "game/raid/game_sequence_manager.h"
#include "game/raid/raid_scene.h"
#include "game/resources/audio_manager.h"
#include "game/core/json_text.h"
#include "game/ui/raid/raid_screens.h"

namespace app {
namespace {

// JSON has no NaN or infinity, and a bare `nan` would make the whole report unreadable; such a
// value is written as null and counted, so the run can say it was not clean.
class Numbers {
 public:
  // Keeps four decimals, so 0.00004 goes out as 0.0000.
  std::string Number(const char* field, float value) {
    if (!Finite(field, value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
  }
  std::string Vector3(const char* field, const glm::vec3& v) {
    // One bad component makes the whole vector null. The || stops at the first one found, so (nan,
    // nan, 1) adds one to the count, matching the single null written.
    if (!Finite(field, v.x) || !Finite(field, v.y) || !Finite(field, v.z)) return "null";
    char text[96];
    std::snprintf(text, sizeof text, "[%.4f, %.4f, %.4f]", v.x, v.y, v.z);
    return text;
  }
  int nonFinite() const { return m_NonFinite; }

 private:
  bool Finite(const char* field, float value) {
    if (std::isfinite(value)) return true;
    ++m_NonFinite;
    engine::Log::Errorf("exfil: the report's %s is not a finite number; written as null", field);
    return false;
  }

  int m_NonFinite = 0;
};

// The raid's player as it stands at exit; null when no raid was entered.
void AppendPlayer(std::string& out, Numbers& numbers) {
  out += ",\n  \"player\": ";
  const engine::GameObject* root = engine::GameObject::Find(game::RaidScene::kPlayerName);
  game::PlayerEntity* player = root != nullptr ? root->GetComponent<game::PlayerEntity>() : nullptr;
  // A root object without a PlayerEntity is treated like no raid at all.
  if (player == nullptr) {
    out += "null";
    return;
  }
  out +=
      "{\n    \"position\": " + numbers.Vector3("player.position", player->transform()->position());
  out += ",\n    \"velocity\": " + numbers.Vector3("player.velocity", player->Velocity().Val());
  out += ",\n    \"isGrounded\": ";
  out += player->IsGrounded().Val() ? "true" : "false";
  out += ",\n    \"health\": " + numbers.Number("player.health", player->Health().Val());
  out += ",\n    \"maxHealth\": " + numbers.Number("player.maxHealth", player->maxHealth);
  out += ",\n    \"isDead\": ";
  out += player->IsDead() ? "true" : "false";
  out += ",\n    \"movementState\": ";
  game::AppendJsonString(
      out, engine::NameOf(game::kMovementStateNames, player->CurMovementState(), "?"));
  out += ",\n    \"equipState\": ";
  game::AppendJsonString(out,
                         engine::NameOf(game::kHandEquipStateNames, player->CurEquipState(), "?"));
  out += ",\n    \"heightState\": ";
  game::AppendJsonString(out,
                         engine::NameOf(game::kHeightStateNames, player->PlayerHeightState, "?"));
  // Without a CharacterController the capsuleHeight key is left out rather than written as null,
  // so readers must treat it as optional.
  if (const auto* capsule = root->GetComponent<engine::CharacterController>()) {
    out += ",\n    \"capsuleHeight\": " + numbers.Number("player.capsuleHeight", capsule->height());
  }
  out += "\n  }";
}

// The gun in the player's hand at exit; null with no raid player or no gun in hand.
void AppendWeapon(std::string& out, int shotsFired) {
  out += ",\n  \"weapon\": ";
  const engine::GameObject* root = engine::GameObject::Find(game::RaidScene::kPlayerName);
  const game::PlayerEntity* player =
      root != nullptr ? root->GetComponent<game::PlayerEntity>() : nullptr;
  const game::WeaponInstance* gun = player != nullptr ? player->CurWeaponIns() : nullptr;
  // A gun without its component or its data counts as no gun. The null then stands for the whole
  // section, so shotsFired is not written either, even if shots were counted earlier in the run.
  if (gun == nullptr || gun->WeaponComp() == nullptr || gun->WeaponData() == nullptr) {
    out += "null";
    return;
  }
  out += "{\n    \"name\": ";
  game::AppendJsonString(out, game::WeaponNameText(gun->WeaponData()->WeaponName()));
  out += ",\n    \"magazine\": " + std::to_string(gun->AmmoInMagazine());
  out += ",\n    \"reserve\": " + std::to_string(gun->AmmoInBackPack());
  out += ",\n    \"equipState\": ";
  game::AppendJsonString(out,
                         engine::NameOf(game::kHandEquipStateNames, player->CurEquipState(), "?"));
  out += ",\n    \"shotsFired\": " + std::to_string(shotsFired);
  out += "\n  }";
}

// Every enemy in the raid with what its brain is doing, and how many still stand.
void AppendEnemies(std::string& out, Numbers& numbers, int killedByPlayer) {
  std::vector<game::EnemyEntity*> enemies;
  game::CollectEnemies(enemies);
  int alive = 0;
  // Counted in a pass of its own because the total is written ahead of the list. The dead stay
  // listed: five enemies with two dead give alive 3 and five entries.
  for (const game::EnemyEntity* enemy : enemies) alive += enemy->IsDead() ? 0 : 1;
  out += ",\n  \"enemies\": {\n    \"alive\": " + std::to_string(alive);
  out += ",\n    \"killedByPlayer\": " + std::to_string(killedByPlayer);
  out += ",\n    \"list\": [";
  bool first = true;
  for (game::EnemyEntity* enemy : enemies) {
    // `first` picks the separator here and the closing text after the loop, so with no enemies the
    // list closes at once as [].
    out += first ? "\n      {" : ",\n      {";
    first = false;
    out += "\"name\": ";
    game::AppendJsonString(out, enemy->gameObject()->name());
    out += ", \"kind\": ";
    game::AppendJsonString(out, engine::NameOf(game::kCampNames, enemy->EntityCamp(), "?"));
    out += ", \"brainState\": ";
    game::AppendJsonString(
        out, engine::NameOf(game::kEnemyBrainStateNames, enemy->CurBrainState(), "?"));
    out += ", \"health\": " + numbers.Number("enemy.health", enemy->Health().Val());
    out += ", \"position\": " + numbers.Vector3("enemy.position", enemy->transform()->position());
    const game::EnemyBrain* brain = game::BrainOf(*enemy);
    // Both the brain and its target may be missing; either way the target goes out as null.
    const engine::Transform* target = brain != nullptr ? brain->targetTransform.Get() : nullptr;
    out += ", \"target\": ";
    if (target != nullptr) {
      game::AppendJsonString(out, target->gameObject()->name());
    } else {
      out += "null";
    }
    out += ", \"lastTransition\": ";
    game::AppendJsonString(out, brain != nullptr ? brain->LastTransitionReason() : "");
    out += "}";
  }
  out += first ? "]\n  }" : "\n    ]\n  }";
}

// These totals cover the report's whole life and are not reset between raids: two raids with three
// kills each give 6. The shots are in the weapon section instead.
void AppendBattle(std::string& out, const RunReport::Battle& battle) {
  out += ",\n  \"battle\": {\n    \"hits\": " + std::to_string(battle.hits);
  out += ",\n    \"kills\": " + std::to_string(battle.kills);
  out += ",\n    \"killBounty\": " + std::to_string(battle.killBounty);
  out += "\n  }";
}

// The raid's mission: how it ended (or `running`), what it earned and how long it took; null
// when no raid was entered.
void AppendRaid(std::string& out, Numbers& numbers, const std::optional<game::RaidOutcome>& ended) {
  out += ",\n  \"raid\": ";
  std::optional<game::RaidOutcome> raid = ended;
  if (const game::GameSequenceManager* mission = game::GameSequenceManager::Instance()) {
    // A mission that exists now wins over the outcome kept at the last return to the menu, so
    // during a second raid the report shows that raid and not the first.
    raid = mission->Outcome();
  }
  if (!raid) {
    out += "null";
    return;
  }
  out += "{\n    \"result\": ";
  game::AppendJsonString(out, engine::NameOf(game::kRaidResultNames, raid->result, "?"));
  out += ",\n    \"cracked\": " + std::to_string(raid->cracked);
  out += ",\n    \"killBounty\": " + std::to_string(raid->killBounty);
  out += ",\n    \"crackBounty\": " + std::to_string(raid->crackBounty);
  out += ",\n    \"coinsGained\": " + std::to_string(raid->coinsGained);
  out += ",\n    \"revivesUsed\": " + std::to_string(raid->revivesUsed);
  out += ",\n    \"seconds\": " + numbers.Number("raid.seconds", raid->seconds);
  out += "\n  }";
}

// The raid's canvases open at exit, by name, and the world clock's scale: a run that ends
// paused or in settlement shows a frozen world.
void AppendScreens(std::string& out, Numbers& numbers) {
  out += ",\n  \"timeScale\": " + numbers.Number("timeScale", engine::Time::timeScale());
  std::vector<std::string_view> open;
  game::RaidScreens::CollectOpen(open);
  out += ",\n  \"screens\": [";
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (i > 0) out += ", ";
    game::AppendJsonString(out, open[i]);
  }
  out += "]";
}

// The audio key is written in both cases, as null when there is no AudioManager, so readers can
// count on finding it.
void AppendAudio(std::string& out) {
  const game::AudioManager* audio = game::AudioManager::Instance();
  if (audio == nullptr) {
    out += ",\n  \"audio\": null";
    return;
  }
  out += ",\n  \"audio\": {\n    \"requested\": " + std::to_string(audio->RequestedCount());
  out += ",\n    \"played\": " + std::to_string(audio->PlayedCount());
  out += ",\n    \"clipsLoaded\": " + std::to_string(audio->CachedClipCount());
  out += "\n  }";
}

}  // namespace

// The handlers are bound to this object, so it must stay alive and in place while subscribed.
// Messages raised before it was built are not in the report, so it has to exist before the first
// load that should be counted.
RunReport::RunReport() {
  m_Subscriptions.Listen(game::IngameMessageHub::GunShotOccurs, {this, &RunReport::OnGunShot});
  m_Subscriptions.Listen(game::UIMessageHub_Ingame::OnPlayerHitHostile, {this, &RunReport::OnHit});
  m_Subscriptions.Listen(game::UIMessageHub_Ingame::OnPlayerKillHostile,
                         {this, &RunReport::OnKill});
  m_Subscriptions.Listen(game::IngameMessageHub::OnKillBountyGet, {this, &RunReport::OnKillBounty});
  m_Subscriptions.Listen(game::GlobalMessageHub::OnSceneLoadProgressing,
                         {this, &RunReport::OnProgress});
  m_Subscriptions.Listen(game::GlobalMessageHub::OnSceneLoadComplete,
                         {this, &RunReport::OnLoadComplete});
  m_Subscriptions.Listen(game::GlobalMessageHub::RequestReturn2MainMenu,
                         {this, &RunReport::OnReturnToMenu});
}

void RunReport::OnReturnToMenu() {
  const game::GameSequenceManager* mission = game::GameSequenceManager::Instance();
  // Only a raid that has ended is copied. Leaving one midway keeps whatever m_EndedRaid held, so
  // an earlier raid's outcome can still be the one reported from the menu.
  if (mission != nullptr && mission->IsRaidEnded()) m_EndedRaid = mission->Outcome();
}

void RunReport::OnProgress(int percent) {
  // Repeats are kept and nothing is cleared between loads: two loads that each raise 0, 50 and 100
  // leave six entries.
  m_Loading.push_back(percent);
}

void RunReport::OnGunShot(glm::vec3) {
  ++m_Battle.shotsFired;
}

void RunReport::OnHit(bool) {
  // The flag is ignored, so both kinds of hit add one.
  ++m_Battle.hits;
}

void RunReport::OnKill() {
  ++m_Battle.kills;
}

void RunReport::OnKillBounty(int coins) {
  // Adds amounts, not messages: bounties of 50 and 75 give 125.
  m_Battle.killBounty += coins;
}

void RunReport::OnLoadComplete() {
  engine::Engine* engine = engine::Engine::Current();
  // The name is copied now because another scene may be active by the time the report is written.
  // Without a current engine the load is not recorded.
  if (engine != nullptr) m_CompletedLoads.push_back(engine->sceneManager().GetActiveScene().name());
}

// Reads live objects as well as the collected counts, so it must run while the engine, its scenes
// and the game's managers still exist. The report itself is not changed, and a later call may give
// different text.
std::string RunReport::ToJson(engine::Engine& engine, int* nonFinite) const {
  Numbers numbers;
  std::string out = "{\n  \"frames\": " + std::to_string(engine::Time::frameCount());
  out += ",\n  \"scenes\": [";
  engine::SceneManager& scenes = engine.sceneManager();
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    if (i > 0) out += ", ";
    game::AppendJsonString(out, scenes.GetSceneAt(i)->name());
  }
  out += "],\n  \"activeScene\": ";
  game::AppendJsonString(out, scenes.GetActiveScene().name());
  out += ",\n  \"completedLoads\": [";
  for (std::size_t i = 0; i < m_CompletedLoads.size(); ++i) {
    if (i > 0) out += ", ";
    game::AppendJsonString(out, m_CompletedLoads[i]);
  }
  out += "],\n  \"loading\": [";
  for (std::size_t i = 0; i < m_Loading.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(m_Loading[i]);
  }
  // Coins and revive credits are asked for through the hubs at this moment; the report keeps no
  // copy of them.
  out += "],\n  \"profile\": {\n    \"coins\": " +
         std::to_string(game::GlobalMessageHub::GetPlayerCoinCount.Invoke());
  out += ",\n    \"reviveCredit\": " +
         std::to_string(game::GlobalMessageHub::GetPlayerReviveCreditCount.Invoke());
  out += ",\n    \"backpack\": [";
  // Without an ItemManager the backpack is still written, as an empty array, so it looks the same
  // as a backpack with nothing in it.
  if (const game::ItemManager* items = game::ItemManager::Instance()) {
    bool first = true;
    for (const game::ItemInstance* item : items->BackPack().ItemInstanceList()) {
      out += first ? "\n      " : ",\n      ";
      first = false;
      out += "{\"item\": ";
      game::AppendJsonString(out, game::ItemNameText(item->ItemName()));
      out += ", \"count\": " + std::to_string(item->ItemCount()) + "}";
    }
    // Puts the closing bracket on its own line only after at least one item; an empty list stays
    // [].
    if (!first) out += "\n    ";
  }
  out += "]\n  }";
  AppendPlayer(out, numbers);
  AppendWeapon(out, m_Battle.shotsFired);
  AppendBattle(out, m_Battle);
  // killedByPlayer is the hub's kill count, the same number as battle.kills. It is not worked out
  // from the list, so it need not equal the dead enemies found there.
  AppendEnemies(out, numbers, m_Battle.kills);
  AppendRaid(out, numbers, m_EndedRaid);
  AppendScreens(out, numbers);
  AppendAudio(out);
  // Inserted as it stands, without escaping or checks, so SetRaids must have been given one
  // complete JSON value; anything else makes the whole report unreadable. When empty, the key is
  // left out.
  if (!m_Raids.empty()) out += ",\n  \"raids\": " + m_Raids;
  out += "\n}\n";
  // Read after the last section, since the sections above add to the count as they are written.
  if (nonFinite != nullptr) *nonFinite = numbers.nonFinite();
  return out;
}

RunReport::WriteResult RunReport::Write(const std::filesystem::path& file,
                                        engine::Engine& engine) const {
  int nonFinite = 0;
  // The text is complete before the file is opened, because opening with trunc wipes any report
  // already there. Binary mode keeps the line ends as \n on every platform.
  const std::string text = ToJson(engine, &nonFinite);
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream << text;
  // Closing flushes the buffer and marks the stream as failed if that does not work. A stream that
  // never opened is already marked, so the one test below covers opening, writing and flushing.
  stream.close();
  if (!stream) {
    engine::Log::Error("exfil: the report " + file.string() + " could not be written");
    return WriteResult::Failed;
  }
  // In both cases the file is whole; the separate value lets the caller tell a run with bad
  // numbers from a good one.
  return nonFinite > 0 ? WriteResult::WrittenWithNulls : WriteResult::Written;
}

}  // namespace app
