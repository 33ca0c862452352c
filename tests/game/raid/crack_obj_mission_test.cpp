/*
 * Drives a crack target through a running engine and checks its life by the messages it sends. The
 * fixture answers the player-distance request and turns the registration, start, stop, cracked and
 * end messages into words in one journal string, so a single comparison checks both which messages
 * came and their order. The tests move the player and tick the engine across the 12 s mark, once
 * staying in range and once stepping out before the end.
 */
#include "game/raid/crack_obj_mission.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/item_pickable.h"

namespace {

using game::CrackingStateE;
using game::CrackObj_Mission;
using game::IngameMessageHub;
using game::PickStateE;
using game::UIMessageHub_Ingame;

// Points into the current fixture, because the captureless listeners cannot hold it; Note()
// dereferences it unchecked, so it must be set before a message arrives.
std::string* g_Journal = nullptr;
engine::Handle<engine::Transform> g_Player;

void Note(const std::string& line) {
  if (!g_Journal->empty()) *g_Journal += ' ';
  *g_Journal += line;
}

/// A target 12 s to crack within 6 m, its mission handle under it, and a player whose distance
/// the battle manager's stand-in measures.
class CrackObjTest : public testing::Test {
 protected:
  CrackObjTest() {
    g_Journal = &journal;
    player = engine::GameObject::Create("Player")->transform();
    g_Player = player->handle();
    hubs.Answer(IngameMessageHub::CheckDistanceFromPlayer,
                [](engine::Handle<engine::Transform> target) {
                  const glm::vec3 d = target.Get()->position() - g_Player.Get()->position();
                  // The answer is the squared distance: a player at (5, 0, 0) gives 25 + 1 = 26,
                  // against 36 for the 6 m range.
                  return glm::dot(d, d);
                });
    hubs.Listen(IngameMessageHub::RegisterCrackObj, [](CrackObj_Mission*) { Note("registered"); });
    hubs.Listen(IngameMessageHub::OnObjectiveCracked, [](CrackObj_Mission*) { Note("cracked"); });
    hubs.Listen(UIMessageHub_Ingame::OnCrackStart,
                [](float s) { Note("start(" + std::to_string(static_cast<int>(s)) + ")"); });
    hubs.Listen(UIMessageHub_Ingame::OnCrackProcessStop, [] { Note("stop"); });
    hubs.Listen(UIMessageHub_Ingame::OnCrackEnd, [] { Note("end"); });
    hubs.Listen(UIMessageHub_Ingame::OnCrackProcessing, [](float s) { g_Elapsed = s; });

    engine::GameObject* object = engine::GameObject::Create("Target");
    // Kept inactive until the time, the range and the child handle are in place, so activation
    // finds a complete target.
    object->SetActive(false);
    object->transform()->SetPosition({0.f, 1.f, 0.f});
    target = object->AddComponent<CrackObj_Mission>();
    target->crackTime = 12.f;
    target->crackRange = 6.f;
    engine::GameObject* handle = engine::GameObject::Create("MissionObj", object->transform());
    pickable = handle->AddComponent<game::ItemPickable>();
    pickable->itemType = game::ItemTypeE::MissionObj;
    object->SetActive(true);
    engine.Tick();
  }
  ~CrackObjTest() override {
    g_Journal = nullptr;
    g_Player = {};
  }

  void TickSeconds(float seconds) {
    // Rounded, since truncating a quotient that lands just under a whole number would lose a
    // frame.
    const int frames = static_cast<int>(std::lround(seconds / engine::Engine::kDefaultFixedStep));
    for (int i = 0; i < frames; ++i) engine.Tick();
  }

  static inline float g_Elapsed = 0.f;
  engine::Engine engine;
  std::string journal;
  engine::Transform* player = nullptr;
  CrackObj_Mission* target = nullptr;
  game::ItemPickable* pickable = nullptr;
  // Declared last, so destroyed first, while the engine and the journal still exist.
  game::HubSubscriptions hubs;
};

TEST_F(CrackObjTest, ACrackInRangeEndsCrackedAfterItsTime) {
  EXPECT_EQ(journal, "registered");
  EXPECT_EQ(pickable->MissionObjComp(), target) << "the handle leads sight picking to it";
  EXPECT_EQ(target->CheckIfCanCrack(), PickStateE::MissionObjAllGreen);
  journal.clear();
  player->SetPosition({5.f, 0.f, 0.f});  // 5.1 m from the terminal
  target->StartCracking();
  EXPECT_EQ(target->CheckIfCanCrack(), PickStateE::MissionObjCracking);
  // 11.9 s and then 0.2 s bracket the 12 s mark.
  TickSeconds(11.9f);
  EXPECT_EQ(journal, "start(12)");
  TickSeconds(0.2f);
  EXPECT_EQ(journal, "start(12) cracked end");
  EXPECT_EQ(target->CheckIfCanCrack(), PickStateE::MissionObjCracked);

  // A cracked target stays cracked.
  target->StartCracking();
  TickSeconds(13.f);
  EXPECT_EQ(journal, "start(12) cracked end");
}

TEST_F(CrackObjTest, LeavingTheRangeLosesTheProgress) {
  target->StartCracking();
  target->StartCracking();  // already cracking: ignored
  TickSeconds(10.8f);       // 90 % of the crack
  player->SetPosition({7.f, 0.f, 0.f});
  TickSeconds(0.2f);
  EXPECT_EQ(journal, "registered start(12) stop");
  EXPECT_EQ(target->CurCrackState(), CrackingStateE::unCracked);

  journal.clear();
  player->SetPosition({0.f, 0.f, 0.f});
  target->StartCracking();
  TickSeconds(1.f);
  // Progress kept from the first attempt would show about 11.8 here.
  EXPECT_LT(g_Elapsed, 1.1f) << "a new attempt starts from the beginning";
  TickSeconds(10.5f);
  EXPECT_EQ(journal, "start(12)");
  TickSeconds(0.6f);
  EXPECT_EQ(journal, "start(12) cracked end");
}

}  // namespace
