#include "game/core/manager_singleton.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/custom_event.h"

namespace {

// Stands in for a message hub: the manager listens while it is the registered
// instance.
game::CustomEvent<> g_Ping;

class PingManager final : public game::ManagerSingleton<PingManager> {
 public:
  static inline int s_Inits = 0;
  static inline int s_Teardowns = 0;
  int pings = 0;

 protected:
  void OnInit() override {
    ++s_Inits;
    g_Ping.AddListener({this, &PingManager::OnPing});
  }
  void OnDestroyIns() override {
    ++s_Teardowns;
    g_Ping.RemoveListener({this, &PingManager::OnPing});
  }

 private:
  void OnPing() { ++pings; }
};

class ManagerSingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PingManager::s_Inits = PingManager::s_Teardowns = 0;
    g_Ping.Clear();
  }
  void TearDown() override { g_Ping.Clear(); }

  static PingManager* Spawn(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<PingManager>();
  }
};

TEST_F(ManagerSingletonTest, FirstRegistersAndASecondOnlyInitialises) {
  engine::Engine engine;
  EXPECT_EQ(PingManager::Instance(), nullptr);
  EXPECT_FALSE(PingManager::IsInitialized());
  PingManager* first = Spawn("first");
  EXPECT_EQ(PingManager::Instance(), first);
  EXPECT_TRUE(PingManager::IsInitialized());
  PingManager* second = Spawn("second");
  EXPECT_EQ(PingManager::Instance(), first);
  EXPECT_EQ(PingManager::s_Inits, 2);

  // Destroying the unregistered one leaves the registration alone.
  engine::GameObject::Destroy(second->gameObject());
  engine.Tick();
  EXPECT_EQ(PingManager::Instance(), first);
  EXPECT_EQ(PingManager::s_Teardowns, 0);
}

TEST_F(ManagerSingletonTest, DestroyedManagerTearsDownOnceAndReadsAsAbsent) {
  engine::Engine engine;
  PingManager* manager = Spawn("manager");
  g_Ping.Invoke();
  EXPECT_EQ(manager->pings, 1);
  engine::GameObject::Destroy(manager->gameObject());
  engine.Tick();
  EXPECT_EQ(PingManager::Instance(), nullptr);
  EXPECT_FALSE(PingManager::IsInitialized());
  EXPECT_EQ(PingManager::s_Teardowns, 1);
  EXPECT_EQ(g_Ping.ListenerCount(), 0u);
  engine.Tick();
  EXPECT_EQ(PingManager::s_Teardowns, 1);

  // The next manager of the type takes the free place.
  PingManager* next = Spawn("next");
  EXPECT_EQ(PingManager::Instance(), next);
}

TEST_F(ManagerSingletonTest, ShuttingTheEngineDownUnregistersTheManager) {
  {
    engine::Engine engine;
    Spawn("manager");
    engine.Tick();
  }
  EXPECT_EQ(PingManager::Instance(), nullptr);
  EXPECT_EQ(PingManager::s_Teardowns, 1);
  // A manager from an engine that is gone never reads as registered in the next
  // one.
  engine::Engine engine;
  EXPECT_FALSE(PingManager::IsInitialized());
}

}  // namespace
