// The backpack screen alone, on the game's catalogue and pools, so what a frame of it costs is
// not mixed with the rest of a raid.
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_catalog.h"
#include "engine/input/input_system.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/item_data_so.h"
#include "game/items/item_instance.h"
#include "game/resources/pool_manager.h"
#include "game/resources/resource_load_manager.h"
#include "game/ui/raid/backpack_screen.h"
#include "game/ui/raid/backpack_ui_operator.h"
#include "game/ui/raid/item_scroll.h"
#include "support/alloc_counter.h"

namespace {

using Items = game::ItemOperationMessageHub;

// Stands in for both the level and the item manager: the constructor loads the catalogue, fills
// the pools, answers the backpack request from its own stock and builds the screen last, once all
// of that is in place.
class BackpackScreenFrames : public testing::Test {
 protected:
  BackpackScreenFrames() {
    loader = engine::GameObject::Create("ResourceLoadManager")
                 ->AddComponent<game::ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalog(engine::AssetCatalog::DefaultDataFolder()));
    game::BackpackScreen::Register(loader->Catalog().prefabs());
    pools = engine::GameObject::Create("PoolManager")->AddComponent<game::PoolManager>();
    loader->LoadAllData();
    engine.Tick();
    loader->LoadAssetsByAssetKey("UI_Ingame");
    engine.Tick();
    // The result of FindAssetList is dereferenced here, so UI_Ingame must have been loaded by the
    // steps above.
    pools->GenPoolByAssetList(*loader->FindAssetList("UI_Ingame"));
    rounds.maxStackCount = 10;
    rounds.isStackable = true;
    rounds.itemType = game::ItemTypeE::Ammo;
    // At 10 a stack, 95 rounds make nine full stacks and one of 5; three such instances fill 30
    // list entries.
    for (int i = 0; i < 3; ++i) stock.emplace_back(95, &rounds);
    answers.Answer(Items::RequestBackpackInfo, {this, &BackpackScreenFrames::Answer});
    screen = game::BackpackScreen::Build();
  }

  // Hands out pointers into stock, so stock must not grow or shrink while the screen may still use
  // an answer. The 285 is the load, three times 95 rounds, and 500 the capacity.
  game::BackpackInfo Answer() const {
    std::vector<const game::ItemInstance*> list;
    for (const game::ItemInstance& instance : stock) list.push_back(&instance);
    return game::BackpackInfo(285, 500, std::move(list), {}, 0);
  }

  engine::Engine engine;
  engine::InputSystem input{engine};
  game::ResourceLoadManager* loader = nullptr;
  game::PoolManager* pools = nullptr;
  game::ItemDataSO rounds;
  std::vector<game::ItemInstance> stock;
  game::BackpackUIOperator* screen = nullptr;
  // Declared last and so destroyed first, before the stock that Answer reads.
  game::HubSubscriptions answers;
};

TEST_F(BackpackScreenFrames, AFrameAllocatesNothingOpenOrClosed) {
  ASSERT_NE(screen, nullptr);
  // Open comes first, so the closed pass measures a screen that has already been filled once.
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "closed");
    if (open) {
      game::UIMessageHub_Ingame::OpenBackpackUI.Invoke();
    } else {
      game::UIMessageHub_Ingame::CloseBackpackUI.Invoke();
    }
    ASSERT_EQ(screen->OpenFlag(), open);
    // These frames take up the work of opening or closing, which may allocate and is not what is
    // counted.
    for (int i = 0; i < 10; ++i) engine.Tick();
    if (open) {
      ASSERT_EQ(screen->itemScroll.Get()->curItemStacks.size(), 30u) << "a full list";
    }
    testing_support::AllocationCounter counter;
    for (int i = 0; i < 60; ++i) engine.Tick();
    EXPECT_EQ(counter.Allocations(), 0u);
  }
}

}  // namespace
