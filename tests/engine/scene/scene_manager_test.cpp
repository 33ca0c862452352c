/*
 * Tests loading, activating and unloading scenes built by registered functions. A load request
 * returns an operation and does its work in later ticks: the builder runs at activation, creation
 * hooks follow, then completion callbacks, then Start. Unloading tears down the scene's objects
 * and finishes its operation a tick later. The boot scene is there from the start and takes over
 * when the active scene is unloaded.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/routine.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/trace_component.h"
#include "support/log_capture.h"

namespace {

using engine::AsyncOperation;
using engine::GameObject;
using engine::Scene;
using engine::SceneManager;
using engine_test::Trace;
using engine_test::Traced;

class Scenes : public testing::Test {
 protected:
  Scenes() : scenes(engine.sceneManager()) {
    // "Level": two objects whose creation hooks must all run before any Start.
    scenes.RegisterSceneBuilder("Level", [this](Scene& scene) {
      trace.Add("build:" + scene.name());
      GameObject* root = GameObject::Create("root");
      root->AddComponent<Traced>(trace, "root");
      GameObject::Create("child", root->transform())->AddComponent<Traced>(trace, "child");
      GameObject::Create("other")->AddComponent<Traced>(trace, "other");
    });
    scenes.RegisterSceneBuilder("Menu", [](Scene&) { GameObject::Create("menu"); });
  }

  Trace trace;
  engine::Engine engine;
  // Refers into the engine, so it has to be declared after it: members are initialised in
  // declaration order.
  SceneManager& scenes;
};

TEST_F(Scenes, LoadCompletesOnALaterFrameAndRunsCreationHooksBeforeAnyStart) {
  AsyncOperation load = scenes.LoadSceneAsync("Level");
  EXPECT_FALSE(load.isDone());
  EXPECT_FALSE(scenes.IsLoaded("Level"));
  EXPECT_EQ(trace.Str(), "");
  std::string seenInCallback;
  // Copies the trace at the moment of completion, which pins the callback between the creation
  // hooks and the first Start.
  load.OnCompleted([&](const AsyncOperation&) { seenInCallback = trace.Str(); });
  engine.Tick();
  EXPECT_TRUE(load.isDone());
  EXPECT_TRUE(load.succeeded());
  EXPECT_TRUE(scenes.IsLoaded("Level"));
  // The boot scene and "Level".
  EXPECT_EQ(scenes.sceneCount(), 2);
  EXPECT_EQ(seenInCallback,
            "build:Level root.Awake root.OnEnable child.Awake child.OnEnable other.Awake "
            "other.OnEnable");
  EXPECT_EQ(trace.Str(false), seenInCallback + " root.Start child.Start other.Start");
  // The builder's roots went to the loading scene, not the active boot scene.
  EXPECT_EQ(scenes.GetSceneByName("Level")->rootCount(), 2);
  EXPECT_EQ(&scenes.GetActiveScene(), &scenes.bootScene());
}

TEST_F(Scenes, LoadWithoutActivationHoldsAtNinetyPercentUntilAllowed) {
  AsyncOperation load = scenes.LoadSceneAsync("Level");
  load.SetAllowSceneActivation(false);
  // Several ticks, to show that the load stays held and does not finish by itself.
  for (int i = 0; i < 5; ++i) engine.Tick();
  EXPECT_FALSE(load.isDone());
  EXPECT_FLOAT_EQ(load.progress(), 0.9f);
  EXPECT_EQ(trace.Str(), "");
  EXPECT_FALSE(scenes.IsLoaded("Level"));

  // A routine waits for the activation, as a loading screen does.
  Traced* waiter = GameObject::Create("waiter")->AddComponent<Traced>(trace, "waiter");
  bool resumed = false;
  // A coroutine lambda reads its captures from the closure object, so the closure is kept in a
  // named local that outlives the routine; a temporary would leave the references dangling.
  auto wait = [&]() -> engine::Routine {
    co_await engine::WaitFor{load};
    resumed = true;
  };
  waiter->StartRoutine(wait());
  // Lifts the hold and hands back the load's own operation, so anyone already waiting on it is
  // resumed.
  EXPECT_EQ(scenes.ActivateSceneAsync("Level"), load);
  engine.Tick();
  EXPECT_TRUE(load.isDone());
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(scenes.IsLoaded("Level"));
}

TEST_F(Scenes, ActiveSceneReceivesNewObjectsAndUnloadDestroysThem) {
  scenes.LoadSceneAsync("Level");
  engine.Tick();
  Scene* level = scenes.GetSceneByName("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(scenes.SetActiveScene(*level));
  GameObject* spawned = GameObject::Create("spawned");
  EXPECT_EQ(spawned->scene(), level);
  GameObject* survivor = GameObject::Create("survivor");
  survivor->AddComponent<Traced>(trace, "survivor");
  // Also moves the object from the active scene to the boot scene, out of reach of the unload
  // below.
  GameObject::DontDestroyOnLoad(survivor);
  EXPECT_EQ(survivor->scene(), &scenes.bootScene());
  const engine::Handle<GameObject> spawnedHandle = spawned->handle();
  engine.Tick();
  trace.Clear();

  AsyncOperation unload = scenes.UnloadSceneAsync("Level");
  // The active scene changes with the request itself, before any tick, so objects created
  // meanwhile do not land in the scene being unloaded.
  EXPECT_EQ(&scenes.GetActiveScene(), &scenes.bootScene());
  engine.Tick();
  // "spawned" has no traced component, so its end is checked through the handle instead.
  EXPECT_EQ(trace.Str(false),
            "root.OnDisable child.OnDisable root.OnDestroy child.OnDestroy other.OnDisable "
            "other.OnDestroy");
  EXPECT_FALSE(spawnedHandle);
  EXPECT_FALSE(unload.isDone());  // completes at the next asynchronous phase
  EXPECT_EQ(scenes.GetSceneByName("Level"), nullptr);
  engine.Tick();
  EXPECT_TRUE(unload.succeeded());
  EXPECT_TRUE(survivor->handle());
  EXPECT_EQ(scenes.sceneCount(), 1);

  // Loaded again from scratch.
  scenes.LoadSceneAsync("Level");
  engine.Tick();
  EXPECT_EQ(scenes.GetSceneByName("Level")->rootCount(), 2);
}

TEST_F(Scenes, RefusedRequestsAreLoggedAndAnsweredWithFailedOperations) {
  testing_support::LogCapture log;
  struct Case {
    const char* what;
    AsyncOperation operation;
  };
  // Left pending on purpose: it makes the second "Menu" request a duplicate.
  scenes.LoadSceneAsync("Menu");
  const Case cases[] = {
      {"unknown load", scenes.LoadSceneAsync("Nowhere")},
      {"duplicate load", scenes.LoadSceneAsync("Menu")},
      {"boot load", scenes.LoadSceneAsync(SceneManager::kBootSceneName)},
      {"boot unload", scenes.UnloadSceneAsync(SceneManager::kBootSceneName)},
      {"unknown unload", scenes.UnloadSceneAsync("Nowhere")},
      {"nothing to activate", scenes.ActivateSceneAsync("Nowhere")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Refused operations are finished at once, without a tick, so a caller waiting on one is not
    // left hanging.
    EXPECT_TRUE(c.operation.isDone());
    EXPECT_TRUE(c.operation.failed());
  }
  // Still loading: it cannot be the active scene yet.
  EXPECT_FALSE(scenes.SetActiveScene(*scenes.GetSceneByName("Menu")));
  // One for each of the six refused requests and one for SetActiveScene.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 7);
  engine.Tick();
  EXPECT_TRUE(scenes.IsLoaded("Menu"));
  EXPECT_TRUE(scenes.bootScene().isLoaded());
}

TEST_F(Scenes, UnloadingAPendingLoadAbandonsIt) {
  AsyncOperation load = scenes.LoadSceneAsync("Level");
  // Holds the load just before activation. The builder would run at that point, so abandoning the
  // load here leaves no objects behind.
  load.SetAllowSceneActivation(false);
  engine.Tick();
  AsyncOperation unload = scenes.UnloadSceneAsync("Level");
  engine.Tick();
  engine.Tick();
  EXPECT_TRUE(load.failed());
  EXPECT_TRUE(unload.succeeded());
  EXPECT_EQ(trace.Str(), "");  // never built
  EXPECT_EQ(scenes.GetSceneByName("Level"), nullptr);
}

}  // namespace
