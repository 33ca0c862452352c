/*
 * Plays the raid's backpack screen through keys, gamepad buttons, pointer events and hub messages,
 * and checks what it shows, what leaves the backpack and when the player gets the controls back.
 * BackpackScreenTest loads a level and looks up the screen, its list and its drop panel, and its
 * helpers send input and tick frames so that a test reads the state after the screen has reacted.
 * BackpackStacksTest builds on it but answers the request for the backpack's contents from its own
 * stock, so a test can choose the counts. The helpers go through pointers that SetUp finds, so it
 * must have run first.
 */
#include "game/ui/raid/backpack_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input_event.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/item_data_so.h"
#include "game/items/item_instance.h"
#include "game/items/item_manager.h"
#include "game/player/player_entity.h"
#include "game/player/player_input.h"
#include "game/player/touch_handler.h"
#include "game/raid/item_pickable.h"
#include "game/resources/pool_manager.h"
#include "game/ui/raid/backpack_ui_operator.h"
#include "game/ui/raid/backpack_widgets.h"
#include "game/ui/raid/capacity_display.h"
#include "game/ui/raid/drop_detail_panel.h"
#include "game/ui/raid/gun_grid.h"
#include "game/ui/raid/gun_tab.h"
#include "game/ui/raid/item_scroll.h"
#include "game/ui/raid/item_stack.h"
#include "support/alloc_counter.h"
#include "support/loaded_level.h"
#include "support/log_capture.h"

namespace {

using game::ItemNameE;
using Items = game::ItemOperationMessageHub;
using Ui = game::UIMessageHub_Ingame;

constexpr int kKitRounds = 53;  // the first-run kit's 60 pistol rounds, less the drawn magazine

// A text whose object has been destroyed reads as "<gone>", so a comparison fails with that word
// instead of a crash.
std::string TextOf(const engine::Handle<engine::Text>& text) {
  const engine::Text* t = text.Get();
  return t != nullptr ? t->text() : "<gone>";
}

// Corners 0 and 2 lie opposite each other, so their average is the middle: (100, 200) and (300,
// 260) give (200, 230). Without a rect the answer is (-1, -1).
glm::vec2 CentreOf(const engine::RectTransform* rect) {
  if (rect == nullptr) return glm::vec2(-1.f);
  const auto corners = rect->GetWorldCorners();
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

glm::vec2 CentreOf(const engine::Transform* node) {
  return CentreOf(node != nullptr ? node->gameObject()->GetComponent<engine::RectTransform>()
                                  : nullptr);
}

// The shipped level with the first-run profile, the player spawned and its gun drawn, and the
// backpack screen as the raid builds it.
class BackpackScreenTest : public testing::Test {
 public:
  // The 90 frames give the raid time to begin, spawn the player and draw the gun before anything
  // is looked up.
  void SetUp() override {
    ASSERT_TRUE(level.ok());
    Tick(90);
    engine::GameObject* canvas = engine::GameObject::Find("BackpackCanvas");
    ASSERT_NE(canvas, nullptr);
    screen = canvas->GetComponent<game::BackpackUIOperator>();
    list = screen->itemScroll.Get();
    panel = canvas->GetComponentInChildren<game::DropDetailPanel>();
    player = engine::GameObject::Find("Player")->GetComponent<game::PlayerEntity>();
    items = game::ItemManager::Instance();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(items, nullptr);
    // Listening starts only after the opening frames, so drops and pauses hold nothing from the
    // start of the raid.
    hooks.Listen(Items::PlayerGenDropItem, {this, &BackpackScreenTest::Dropped});
    hooks.Listen(game::IngameMessageHub::RequestPauseGame, {this, &BackpackScreenTest::Paused});
  }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) level.engine().Tick();
  }
  // Only queues the event; nothing reacts until a later Tick. A test can therefore change the
  // scene between the key going down and the frame that reads it.
  void Queue(engine::InputEvent::Kind kind, const char* name, bool down) {
    engine::InputEvent event;
    event.kind = kind;
    event.SetName(name);
    event.down = down;
    input.QueueEvent(event);
  }
  // A press of a key ("Tab") or, with `pad`, a gamepad button ("y"), a frame long.
  void Press(const char* name, bool pad = false) {
    const auto kind = pad ? engine::InputEvent::Kind::GamepadButton : engine::InputEvent::Kind::Key;
    Queue(kind, name, true);
    // Press and release go into separate frames, and the second tick lets the release be read, so
    // the same key can be pressed again straight away.
    Tick();
    Queue(kind, name, false);
    Tick();
  }
  // Goes straight to the current event system, past the input queue. Its handlers run within the
  // call, so a test can check the drag state without a tick.
  void Pointer(engine::PointerPhase phase, glm::vec2 at) {
    engine::PointerEvent event;
    event.phase = phase;
    event.position = at;
    engine::EventSystem::current()->OnPointerEvent(event);
  }
  void Tap(glm::vec2 at) {
    Pointer(engine::PointerPhase::Down, at);
    Pointer(engine::PointerPhase::Up, at);
    Tick();
  }
  // Both moves lie on one straight line, so the angle from the start is the same at each step. A
  // drag of 150 units first moves 37.5 and then the rest.
  void Drag(glm::vec2 from, glm::vec2 to) {
    Pointer(engine::PointerPhase::Down, from);
    Pointer(engine::PointerPhase::Move, from + (to - from) * 0.25f);
    Pointer(engine::PointerPhase::Move, to);
    Pointer(engine::PointerPhase::Up, to);
    Tick();
  }
  // These wrappers take no arguments, so that they share one signature and the table of controls
  // can point to them.
  void PressTab() { Press("Tab"); }
  void PressEscape() { Press("Escape"); }
  void PressY() { Press("y", true); }
  void PressB() { Press("b", true); }
  void TapHudButton() { Tap(CentreOf(engine::GameObject::Find("BackpackButton")->transform())); }
  void TapClose() { Tap(CentreOf(engine::GameObject::Find("CloseButton")->transform())); }
  // Opens through the player's own button event, so a test that is not about the controls does not
  // depend on a key or a HUD position. A failed assertion here leaves Open only; the calling test
  // runs on.
  void Open() {
    player->OnBackPackButtonDown().Invoke();
    Tick();
    ASSERT_TRUE(screen->OpenFlag());
  }

  /// The list as the player reads it: "name count" per entry.
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (const auto& handle : list->curItemStacks) {
      const game::ItemStack* entry = handle.Get();
      // Entries whose object is gone are left out, so the result can be shorter than
      // curItemStacks.
      if (entry == nullptr) continue;
      out.push_back(TextOf(entry->itemNameText) + " " + TextOf(entry->itemCountText));
    }
    return out;
  }
  // Gives null past the end of the list. Ask again after a redraw instead of keeping the pointer,
  // as entries go back to their pool and are handed to other stacks.
  game::ItemStack* Entry(std::size_t i) const {
    return i < list->curItemStacks.size() ? list->curItemStacks[i].Get() : nullptr;
  }
  // Takes corner 0 as the minimum and corner 2 as the maximum, which holds for rects that are not
  // rotated.
  static engine::Rect WorldRect(const char* name) {
    const auto corners =
        engine::GameObject::Find(name)->GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {{corners[0].x, corners[0].y}, {corners[2].x, corners[2].y}};
  }
  int Pack(ItemNameE name) const { return items->BackPack().CheckItemCount(name); }
  bool Locked() const { return player->GetComponent<game::PlayerInput>()->LockFlag(); }
  std::string Capacity() const { return TextOf(screen->capacityDisplay.Get()->text); }
  glm::vec2 DropArea() const { return CentreOf(engine::GameObject::Find("DropArea")->transform()); }

  void Paused() { ++pauses; }
  // Writes the item's enum number, an x and the count: two of item 4 become "4x2".
  void Dropped(ItemNameE name, int count) {
    drops.push_back(std::to_string(static_cast<int>(name)) + "x" + std::to_string(count));
  }

  testing_support::LoadedLevel level{false, true};
  // Built on the level's engine, so it has to be declared after level.
  engine::InputSystem input{level.engine()};  // the devices, fed by the test
  game::BackpackUIOperator* screen = nullptr;
  game::ItemScroll* list = nullptr;
  game::DropDetailPanel* panel = nullptr;
  game::PlayerEntity* player = nullptr;
  game::ItemManager* items = nullptr;
  std::vector<std::string> drops;  // what the item manager dropped into the level
  int pauses = 0;
  // Declared last and so destroyed first: its listeners write to drops and pauses, which must
  // outlive them.
  game::HubSubscriptions hooks;
};

TEST_F(BackpackScreenTest, OpensWithTheKitAndTheGunInHandAndLocksTheControls) {
  EXPECT_FALSE(screen->backPackContentGo.Get()->activeSelf()) << "closed when the raid begins";
  Open();
  EXPECT_TRUE(screen->backPackContentGo.Get()->activeSelf());
  EXPECT_TRUE(Locked());
  // A round counts 1 and a syringe 5 towards the load, so 53 rounds and one syringe make 58.
  EXPECT_EQ(Capacity(), "58<color=#808080><size=80%>/200</size></color>");
  EXPECT_EQ(Listed(), (std::vector<std::string>{".45 ACP子弹 53", "医疗针 1"}));

  const game::GunTab* guns = screen->gunTab.Get();
  ASSERT_EQ(guns->gunGridList.size(), 2u);
  const game::GunGrid* pistol = guns->gunGridList[0].Get();
  EXPECT_EQ(TextOf(pistol->weaponNameText), "M1911");
  EXPECT_EQ(TextOf(pistol->weaponCaliberText), ".45 ACP");
  // Seven rounds are in the magazine and 53 in the backpack, the same 53 that the list shows.
  EXPECT_EQ(TextOf(pistol->weaponAmmo), "7/<color=#808080>53</color>");
  EXPECT_EQ(pistol->gearFlagCng.Get()->alpha, 1.f) << "the gun in hand is marked";
  // The slot stays in gunGridList and is hidden through its alpha, which is why the size above is
  // 2 with only one gun carried.
  EXPECT_EQ(guns->gunGridList[1].Get()->m_CanvasGroup.Get()->alpha, 0.f)
      << "one gun carried: the second slot is invisible";

  const game::ItemStack* rounds = Entry(0);
  EXPECT_EQ(rounds->useButtonCng.Get()->alpha, 0.f) << "rounds are not used from the list";
  EXPECT_EQ(TextOf(Entry(1)->useButtonText), "使用");
  EXPECT_EQ(TextOf(rounds->dropButtonText), "丢弃");
}

// Every control that opens the screen, and every one that closes it, gives the controls back.
TEST_F(BackpackScreenTest, EachControlOpensAndClosesIt) {
  struct Case {
    const char* name;
    void (BackpackScreenTest::*open)();
    void (BackpackScreenTest::*close)();
  };
  const Case cases[] = {
      {"Tab twice", &BackpackScreenTest::PressTab, &BackpackScreenTest::PressTab},
      {"Tab, then Escape", &BackpackScreenTest::PressTab, &BackpackScreenTest::PressEscape},
      {"gamepad Y, then B", &BackpackScreenTest::PressY, &BackpackScreenTest::PressB},
      {"HUD button, then the close button", &BackpackScreenTest::TapHudButton,
       &BackpackScreenTest::TapClose},
  };
  // The rows share one screen, so each starts from the closed state that the row before it must
  // have left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (this->*c.open)();
    EXPECT_TRUE(screen->OpenFlag());
    EXPECT_TRUE(Locked());
    (this->*c.close)();
    EXPECT_FALSE(screen->OpenFlag());
    EXPECT_FALSE(screen->backPackContentGo.Get()->activeSelf());
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(player->IsDead());
  }
  // Counted over all the rows, so a pause request from any of the closing controls would show
  // here.
  EXPECT_EQ(pauses, 0) << "the Escape that closed the screen did not pause the raid too";
}

TEST_F(BackpackScreenTest, DropsPartOfAStackThroughTheSliderPanel) {
  Open();
  Tap(CentreOf(Entry(0)->RectTransform()));
  // A selected entry takes its expanded size, so the drop button's centre is read only after
  // another frame.
  Tick();
  ASSERT_TRUE(Entry(0)->IsSelected());
  Tap(CentreOf(Entry(0)->dropButton.Get()->rectTransform()));
  ASSERT_TRUE(panel->IsOpen());
  EXPECT_EQ(TextOf(panel->countText), "0/<color=#808080>53</color>");
  // Each press adds one to the count, which starts at 0 whatever the size of the stack.
  for (int i = 0; i < 3; ++i) Press("Right");
  EXPECT_EQ(TextOf(panel->countText), "3/<color=#808080>53</color>");
  Tap(CentreOf(engine::GameObject::Find("ConfirmButton")->transform()));
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(drops, (std::vector<std::string>{"0x3"})) << "three pistol rounds left the backpack";
  // The backpack is checked as well as the message: 53 less 3 leaves 50, which the redrawn list
  // must show too.
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_45ACP), kKitRounds - 3);
  EXPECT_EQ(Listed(), (std::vector<std::string>{".45 ACP子弹 50", "医疗针 1"}))
      << "redrawn after the drop";

  // Confirming at 0 asks for a drop of nothing, which drops nothing.
  int requests = 0;
  // Declared after requests, so the listener is gone before the counter it refers to.
  game::HubSubscriptions counting;
  counting.Listen(Items::DropItem, [&requests](ItemNameE, int count) {
    if (count == 0) ++requests;
  });
  // Opened again through the hub and confirmed without a step, so the count is still 0. The
  // request is sent all the same, while drops keeps its one earlier line.
  Ui::OpenDropDetailPanel.Invoke(Entry(0));
  panel->ConfirmDropItem();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(drops.size(), 1u);
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_45ACP), kKitRounds - 3);
}

// A sideways drag lifts the entry, a steep one scrolls; only a release on the drop area drops,
// and then the whole stack.
TEST_F(BackpackScreenTest, DraggingAStackOutOfTheListDropsAllOfIt) {
  // Puts a second syringe into the backpack. With a single one, dropping the whole stack would
  // look the same as dropping one item.
  Items::RequestReturnAmmo.Invoke(ItemNameE::Medic_SyringeN, 1);
  Open();
  ASSERT_EQ(Listed(), (std::vector<std::string>{".45 ACP子弹 53", "医疗针 2"}));
  const glm::vec2 rounds = CentreOf(Entry(0)->RectTransform());
  struct Case {
    const char* name;
    float degreesFromVertical;
    bool toDropArea;
  };
  const Case cases[] = {
      {"10 degrees from vertical scrolls", 10.f, false},
      {"60 degrees lifts it, released over the list", 60.f, false},
      {"170 degrees scrolls too", 170.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float a = glm::radians(c.degreesFromVertical);
    // The angle is measured from straight up, so sine gives x and cosine gives y. At 60 degrees
    // the drag goes about 130 sideways and 75 up; at 10 degrees it is 26 and 148, and at 170
    // degrees 26 and 148 down.
    Drag(rounds, rounds + glm::vec2(std::sin(a), std::cos(a)) * 150.f);
    EXPECT_TRUE(drops.empty());
    EXPECT_FALSE(list->ItemStackDragFlag()) << "the drag ended";
    EXPECT_TRUE(list->scrollRect.Get()->enabled()) << "scrolling is back on";
  }
  const glm::vec2 syringes = CentreOf(Entry(1)->RectTransform());
  Pointer(engine::PointerPhase::Down, syringes);
  // A move that is purely sideways, 60 units long, is enough to lift the entry before any frame
  // has passed.
  Pointer(engine::PointerPhase::Move, syringes + glm::vec2(60.f, 0.f));
  EXPECT_TRUE(list->ItemStackDragFlag());
  EXPECT_FALSE(list->scrollRect.Get()->enabled()) << "the list holds still under a lifted entry";
  // Only x changes, to that of the drop area; the pointer stays at the entry's height, so the
  // whole drag is level.
  Pointer(engine::PointerPhase::Move, {DropArea().x, syringes.y});
  Pointer(engine::PointerPhase::Up, {DropArea().x, syringes.y});
  Tick();
  // One message carries both syringes: item 4, count 2.
  EXPECT_EQ(drops, (std::vector<std::string>{"4x2"}));
  EXPECT_EQ(Pack(ItemNameE::Medic_SyringeN), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{".45 ACP子弹 53"}));
  // The icon that follows a drag is hidden by its alpha, so it must be fully transparent once the
  // drop is done.
  EXPECT_EQ(list->dragIcon.Get()->color.a, 0.f);
}

TEST_F(BackpackScreenTest, UsingASyringeClosesTheScreenAndHealsOnce) {
  // Lowered first, so that the syringe has something to heal and the rise at the end can be seen.
  player->Health().Set(40.f);
  Open();
  Tap(CentreOf(Entry(1)->RectTransform()));
  Tick();
  Tap(CentreOf(Entry(1)->useButton.Get()->rectTransform()));
  EXPECT_FALSE(screen->OpenFlag()) << "the screen makes way for the use";
  EXPECT_FALSE(Locked());
  // The syringe has left the backpack as soon as its use is asked for, well before the health is
  // checked.
  EXPECT_EQ(Pack(ItemNameE::Medic_SyringeN), 0);
  bool used = false;
  // The hand does not reach the use state in a fixed frame, so this looks after each tick and
  // stops at the first sight of it, or gives up after 300 frames.
  for (int i = 0; i < 300 && !used; ++i) {
    Tick();
    used = player->CurEquipState() == game::HandEquipState::UseItem;
  }
  EXPECT_TRUE(used);
  // Gives the use time to run to its end before the health is compared.
  Tick(300);
  EXPECT_GT(player->Health().Val(), 40.f);
}

TEST_F(BackpackScreenTest, RedrawsWhenAPickUpChangesTheBackpack) {
  Open();
  game::ItemPickable* loot =
      engine::GameObject::Find("Loot_11_Medic_SyringeN")->GetComponent<game::ItemPickable>();
  ASSERT_NE(loot, nullptr);
  // Sent straight to the hub, so the player need not walk to the loot.
  Items::PickUpItem.Invoke(loot);
  const int syringes = Pack(ItemNameE::Medic_SyringeN);
  ASSERT_GT(syringes, 1);
  // The syringes may be spread over several stacks, so the counts of all entries that show them
  // are added up before comparing with the backpack.
  int shown = 0;
  for (const auto& handle : list->curItemStacks) {
    const game::ItemStack* entry = handle.Get();
    if (entry->RepresenItemName() == ItemNameE::Medic_SyringeN) shown += entry->RepresentCount();
  }
  EXPECT_EQ(shown, syringes);
  // The expected load follows from the counts: with two syringes it would be 53 + 10 = 63.
  EXPECT_EQ(Capacity(), std::to_string(kKitRounds + 5 * syringes) +
                            "<color=#808080><size=80%>/200</size></color>");
}

// Keys and the d-pad walk the list and its buttons; Escape or B backs out one step at a time.
TEST_F(BackpackScreenTest, TheKeyboardSelectsUsesAndDrops) {
  Open();
  Press("Down");
  EXPECT_TRUE(Entry(0)->IsSelected()) << "the first press lands on the first stack";
  // The d-pad carries on from where the key left off, as both move one and the same selection.
  Press("dpdown", true);
  EXPECT_FALSE(Entry(0)->IsSelected()) << "one stack selected at a time";
  EXPECT_TRUE(Entry(1)->IsSelected());
  // The size tells the selection too: the chosen entry is expanded and the one left behind must
  // shrink back to normal.
  EXPECT_EQ(Entry(1)->RectTransform()->sizeDelta(), Entry(1)->expandedSize);
  EXPECT_EQ(Entry(0)->RectTransform()->sizeDelta(), Entry(0)->normalSize);
  Press("Right");
  Press("Return");
  ASSERT_TRUE(panel->IsOpen()) << "Right moved to the drop button";
  // With the panel open this key belongs to the panel. The list's selection stays put, as the
  // syringe is still the one used further down.
  Press("Up");
  EXPECT_EQ(TextOf(panel->countText), "1/<color=#808080>1</color>");
  Press("Escape");
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_TRUE(screen->OpenFlag()) << "Escape closed the panel only";
  // The panel stood at 1 when Escape closed it, so this shows that backing out does not confirm
  // the count.
  EXPECT_TRUE(drops.empty());
  // Undoes the earlier move to the right, from the drop button back to the use button.
  Press("Left");
  Press("a", true);
  EXPECT_FALSE(screen->OpenFlag()) << "A on the use button used the syringe";
  EXPECT_EQ(Pack(ItemNameE::Medic_SyringeN), 0);
}

// A screen opened over the backpack (a pause) owns the keys: they neither use, drop nor close
// anything beneath it, also in the frame it goes away.
TEST_F(BackpackScreenTest, KeysAreLeftAloneWhileAnotherScreenLiesOverIt) {
  Open();
  Press("Down");
  // Two presses reach the syringe. Return would use it, so a key that got through the cover would
  // show as a count of 0.
  Press("Down");
  ASSERT_TRUE(Entry(1)->IsSelected());
  engine::GameObject* cover = engine::GameObject::Create("Cover");
  // What covers the backpack is a canvas with a higher sorting order whose image takes raycasts
  // and is large enough to lie over the whole screen.
  cover->AddComponent<engine::Canvas>()->SetSortingOrder(30);
  cover->AddComponent<engine::Image>()->raycastTarget = true;
  cover->GetComponent<engine::RectTransform>()->SetSizeDelta({4000.f, 4000.f});
  // Lets the cover take its place before any key is pressed.
  Tick();
  for (const char* key : {"Return", "Escape"}) {
    SCOPED_TRACE(key);
    Press(key);
    EXPECT_TRUE(screen->OpenFlag());
    EXPECT_EQ(Pack(ItemNameE::Medic_SyringeN), 1);
  }
  // The key that takes the cover away is not read again beneath it.
  Queue(engine::InputEvent::Kind::Key, "Escape", true);
  cover->SetActive(false);
  // In this one frame the key is newly down and the cover already inactive, so the backpack must
  // not take the press as its own.
  Tick();
  Queue(engine::InputEvent::Kind::Key, "Escape", false);
  Tick();
  EXPECT_TRUE(screen->OpenFlag());
  Press("Escape");
  EXPECT_FALSE(screen->OpenFlag()) << "uncovered, the keys work again";
}

// The screen fits every landscape screen from 4:3 to 21:9: its pieces stay on the screen, apart,
// and the list shows at least five stacks.
TEST_F(BackpackScreenTest, FitsFromFourByThreeToTwentyOneByNine) {
  Open();
  // At a height of 1080 these widths give 4:3, 16:9 and 21:9.
  const glm::vec2 screens[] = {{1440, 1080}, {1920, 1080}, {2520, 1080}};
  for (const glm::vec2& pixels : screens) {
    SCOPED_TRACE(testing::Message() << pixels.x << "x" << pixels.y);
    engine::ScreenMapping::SetPixelSize(pixels);
    engine::ScreenMapping::SetSafeArea({0.f, 0.f}, pixels);
    // The size is changed while the screen is open, so the layout needs frames to follow before
    // the rects are read.
    Tick(2);
    const engine::Rect screenRect = WorldRect("BackpackCanvas");
    std::vector<std::pair<std::string, engine::Rect>> pieces;
    for (const char* name : {"Header", "GunTab", "ItemList", "DropArea"}) {
      pieces.emplace_back(name, WorldRect(name));
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const engine::Rect& r = pieces[i].second;
      EXPECT_TRUE(screenRect.Contains(r.min) && screenRect.Contains(r.max))
          << pieces[i].first << " leaves the screen";
      // Starting after i compares each pair once: six pairs for the four pieces.
      for (std::size_t j = i + 1; j < pieces.size(); ++j) {
        const engine::Rect& o = pieces[j].second;
        // Two rects overlap only if they do so on both axes. The slack of 0.01 lets neighbours
        // share an edge: a piece ending at x 500 does not cover one that starts at 500.
        const bool overlap = r.min.x < o.max.x - 0.01f && o.min.x < r.max.x - 0.01f &&
                             r.min.y < o.max.y - 0.01f && o.min.y < r.max.y - 0.01f;
        EXPECT_FALSE(overlap) << pieces[i].first << " covers " << pieces[j].first;
      }
    }
    // Index 2 is the item list in the order of names above. Five entries of 132 need a height of
    // 660.
    EXPECT_GE(pieces[2].second.height(), 5.f * 132.f);
  }
  // The mapping is static and outlives this test; without the reset, later tests in the process
  // would run at 2520 by 1080.
  engine::ScreenMapping::Reset();
}

// The item manager's answer replaced by one the test writes.
class BackpackStacksTest : public BackpackScreenTest {
 protected:
  // The base runs first, because it loads the level whose answer is replaced at the end here. The
  // two items differ in kind: rounds stack up to 10, while a scope takes a stack of its own.
  void SetUp() override {
    BackpackScreenTest::SetUp();
    rounds.itemName = ItemNameE::AmmoPack_556X45;
    rounds.itemType = game::ItemTypeE::Ammo;
    rounds.maxStackCount = 10;
    rounds.isStackable = true;
    rounds.itemDisplayName = "R";
    scope.itemName = ItemNameE::GunScope_RedDot;
    scope.itemType = game::ItemTypeE::GunParts;
    scope.maxStackCount = 1;
    scope.itemDisplayName = "S";
    answers.Answer(Items::RequestBackpackInfo, {this, &BackpackStacksTest::Answer});
  }
  // Built afresh from stock at each request. The 7 and 9 match no item, so a test can tell that
  // the capacity text comes from the answer and is not added up from the list.
  game::BackpackInfo Answer() const {
    std::vector<const game::ItemInstance*> list;
    for (const game::ItemInstance& instance : stock) list.push_back(&instance);
    return game::BackpackInfo(7, 9, std::move(list), {}, 0);
  }
  // The stock has to be replaced before the refresh, since the redraw asks for the contents during
  // the call. Pointers from earlier answers end with the old stock.
  void Show(std::vector<game::ItemInstance> items) {
    stock = std::move(items);
    Items::CallRefreshBackpackUI.Invoke();
  }
  // Gives -1 if the pool does not exist, which no real idle count can be.
  int Idle() const {
    const game::ObjectPool* pool = game::PoolManager::Instance()->FindPool(PoolGuid());
    return pool != nullptr ? pool->IdleCount() : -1;
  }
  static std::string PoolGuid();

  game::ItemDataSO rounds;
  game::ItemDataSO scope;
  std::vector<game::ItemInstance> stock;
  game::HubSubscriptions answers;
};

std::string BackpackStacksTest::PoolGuid() {
  return game::backpack_widget::PoolGuidOf("UI_ItemStack");
}

TEST_F(BackpackStacksTest, StacksFollowTheStackSizeAndEntriesComeAndGoThroughTheirPool) {
  Open();
  struct Case {
    const char* name;
    std::vector<game::ItemInstance> items;
    std::vector<std::string> listed;
  };
  // The counts are cut into full stacks and a rest: 25 gives 10, 10 and 5, and 41 gives four tens
  // and a 1. An even 20 must not add an empty third stack, and an item with a count of 0 gets no
  // entry.
  const Case cases[] = {
      {"25 rounds of 10 a stack", {game::ItemInstance(25, &rounds)}, {"R 10", "R 10", "R 5"}},
      {"an even count fills its last stack",
       {game::ItemInstance(20, &rounds), game::ItemInstance(0, &scope)},
       {"R 10", "R 10"}},
      {"no count for what does not stack", {game::ItemInstance(2, &scope)}, {"S ", "S "}},
      {"more stacks than before",
       {game::ItemInstance(41, &rounds)},
       {"R 10", "R 10", "R 10", "R 10", "R 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int shownBefore = static_cast<int>(list->curItemStacks.size());
    const int idleBefore = Idle();
    Show(c.items);
    EXPECT_EQ(Listed(), c.listed);
    // Entries only move between list and pool, so one side's gain is the other's loss. Going from
    // 3 stacks to 2 adds one idle entry; going from 2 to 5 takes three.
    EXPECT_EQ(Idle() - idleBefore, shownBefore - static_cast<int>(c.listed.size()))
        << "surplus entries go back to the pool, new ones come from it";
  }
  EXPECT_EQ(Capacity(), "7<color=#808080><size=80%>/9</size></color>");
  EXPECT_EQ(TextOf(Entry(0)->useButtonText), "");
  // The entry that last showed rounds, with an empty and hidden use button, now has to show one
  // for the scope.
  Show({game::ItemInstance(1, &scope)});
  EXPECT_EQ(TextOf(Entry(0)->useButtonText), "装备");
  EXPECT_EQ(Entry(0)->useButtonCng.Get()->alpha, 1.f) << "a reused rounds entry shows its button";
}

// The list hands its entries from stack to stack as the backpack changes; what an entry showed
// before must not leak into what it shows now.
TEST_F(BackpackStacksTest, AReusedEntryKeepsNothingOfItsLastStack) {
  game::ItemDataSO syringe;
  syringe.itemName = ItemNameE::Medic_SyringeN;
  syringe.itemType = game::ItemTypeE::Medic;
  syringe.maxStackCount = 3;
  game::ItemDataSO target;
  target.itemName = ItemNameE::Weapon_M1911;
  target.itemType = game::ItemTypeE::Weapon;
  target.maxStackCount = 1;
  Open();
  Show({game::ItemInstance(5, &rounds), game::ItemInstance(1, &syringe)});
  Ui::OnItemStackSelected.Invoke(Entry(1));
  ASSERT_TRUE(Entry(1)->IsSelected());
  // One stack fewer sends the selected entry back to the pool, so the next Show has a used entry
  // to take for the gun.
  Show({game::ItemInstance(5, &rounds)});
  Show({game::ItemInstance(5, &rounds), game::ItemInstance(1, &target)});
  EXPECT_FALSE(Entry(1)->IsSelected()) << "an entry back from the pool is not selected";
  EXPECT_EQ(Entry(1)->RectTransform()->sizeDelta(), Entry(1)->normalSize);
  EXPECT_EQ(Entry(1)->useButtonCng.Get()->alpha, 0.f) << "no use button left from the syringe";
  EXPECT_EQ(Entry(1)->dropButtonCng.Get()->alpha, 0.f);

  // The drop panel drops what it was opened for, even when its entry moved to another stack.
  std::vector<std::string> asked;
  // Listens to the request itself and not to the drop, as these made-up items are not what the
  // item manager holds.
  game::HubSubscriptions hooksForDrop;
  hooksForDrop.Listen(Items::DropItem, [&asked](ItemNameE name, int count) {
    asked.push_back(std::to_string(static_cast<int>(name)) + "x" + std::to_string(count));
  });
  Show({game::ItemInstance(5, &rounds), game::ItemInstance(1, &syringe)});
  Ui::OpenDropDetailPanel.Invoke(Entry(1));
  panel->StepSlider(1);
  // The second entry now shows a scope. A panel that read its item from the entry on confirming
  // would ask for the scope and not for item 4, the syringe.
  Show({game::ItemInstance(5, &rounds), game::ItemInstance(2, &scope)});
  panel->ConfirmDropItem();
  EXPECT_EQ(asked, (std::vector<std::string>{"4x1"}));
}

TEST_F(BackpackStacksTest, AMissingOrEmptyAnswerShowsAnEmptyBackpack) {
  // Both the test's answer and the one behind it have to go, or the request would still be
  // answered.
  answers.Clear();
  Items::RequestBackpackInfo.Reset();  // as with no item manager loaded
  Open();
  EXPECT_EQ(Capacity(), "0<color=#808080><size=80%>/0</size></color>");
  EXPECT_TRUE(Listed().empty());
  for (const auto& slot : screen->gunTab.Get()->gunGridList) {
    EXPECT_EQ(slot.Get()->m_CanvasGroup.Get()->alpha, 0.f);
  }
  // With no entries there is nothing to select, so Return has no drop button to press.
  Press("Down");
  Press("Return");
  EXPECT_FALSE(panel->IsOpen());
}

TEST_F(BackpackStacksTest, ACountNoBackpackCanHoldListsABoundedNumberOfStacks) {
  Open();
  testing_support::LogCapture log;
  // At one scope a stack this would ask for two billion entries. The list stops at its limit and
  // says so in a single warning, not one for each stack left out.
  Show({game::ItemInstance(2'000'000'000, &scope)});
  EXPECT_EQ(static_cast<int>(list->curItemStacks.size()), game::ItemScroll::kMaxShownStacks);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "ItemScroll: more than 256 stacks; the rest are not listed"),
            1);
}

}  // namespace
