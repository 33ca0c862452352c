/*
 * Runs a row of raids as a state machine driven by hub messages. Each entry to the main menu moves
 * it on: the first takes the object baseline, a later one settles the raid just played, and either
 * starts the next raid or ends the series. In between, messages from the level fill m_Current,
 * which joins m_Records at settlement. The bot's input comes through a source installed in the
 * input system, and that source also notices when a person takes over.
 */
#include "app/autoplay/raid_series.h"

#include <algorithm>
#include <memory>

#include "app/autoplay/raid_invariants.h"
#include "engine/base/log.h"
#include "engine/base/process_memory.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/loop/engine.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/game_sequence_manager.h"

namespace app {
namespace {

// The input system owns its source; the series owns the bot, which outlives the raids. A key,
// a click, a tap or a gamepad button hands the controls to the person who pressed it: the bot
// lets go of its sticks and trigger, and the devices' events pass through from then on.
class BotSource final : public engine::IInputSource {
 public:
  BotSource(engine::InputSystem& input, AutoplayBot& bot, bool& handedOver)
      : m_Input(input), m_Bot(bot), m_HandedOver(handedOver) {}

  // Appends to out and leaves the events already in it alone. The devices are read on every frame,
  // even while the bot plays, because a takeover can only be seen in their events.
  void Poll(std::int64_t frame, std::vector<engine::InputEvent>& out) override {
    const std::size_t first = out.size();
    m_Input.PollLive(frame, out);
    if (m_HandedOver) return;
    if (!std::any_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), &TakesOver)) {
      // Drops just this frame's device events: if out held 2 and the devices added 3 moves, it
      // goes back to 2 before the bot adds its own.
      out.resize(first);  // a cursor drifting over the window is nobody taking over
      m_Bot.Poll(frame, out);
      return;
    }
    // Nothing sets this back, so the handover lasts for the rest of the series. The press that
    // caused it stays in out, with whatever LetGo adds placed after it.
    m_HandedOver = true;
    m_Bot.LetGo(out);
  }

 private:
  // Only the start of a press counts. A release or a move does not, so letting go of a key held
  // since before the raid leaves the bot in control.
  static bool TakesOver(const engine::InputEvent& event) {
    using Kind = engine::InputEvent::Kind;
    switch (event.kind) {
      case Kind::Key:
      case Kind::MouseButton:
      case Kind::GamepadButton:
        return event.down;
      case Kind::Touch:
      case Kind::Pointer:
        return event.phase == engine::PointerPhase::Down;
      default:
        return false;
    }
  }

  engine::InputSystem& m_Input;
  AutoplayBot& m_Bot;
  bool& m_HandedOver;
};

int Coins() {
  return game::GlobalMessageHub::GetPlayerCoinCount.Invoke();
}

}  // namespace

// Depends on the run's seed and the index alone, so a raid's seed can be found without playing the
// ones before it. For run seed 7, raid 0 gets 7 and raid 2 gets the SplitMix64 result for state 9.
std::uint64_t RaidSeries::RaidSeed(std::uint64_t runSeed, int index) {
  if (index == 0) return runSeed;
  std::uint64_t state = runSeed + static_cast<std::uint64_t>(index);
  return engine::Random::SplitMix64(state);
}

RaidSeries::RaidSeries(engine::InputSystem& input, std::uint64_t runSeed, int raids,
                       std::FILE* announce)
    : m_Input(input), m_RunSeed(runSeed), m_Raids(raids), m_Announce(announce) {
  // A negative count would become a huge size in the cast, so it is taken as 0.
  m_Records.reserve(static_cast<std::size_t>(raids > 0 ? raids : 0));
  // The source keeps references to m_Bot and m_HandedOver, so this object must stay where it is
  // while the source is installed.
  m_Input.SetSource(std::make_unique<BotSource>(m_Input, m_Bot, m_HandedOver));
}

RaidSeries::~RaidSeries() {
  // Done here, while the bot and the flag that the source refers to still exist.
  m_Input.SetSource(nullptr);
}

// Call this before the menu opens: the first OnEnterMainMenu message is what starts the series.
void RaidSeries::Begin(std::function<void()> onDone) {
  m_OnDone = std::move(onDone);
  using G = game::GlobalMessageHub;
  using R = RaidSeries;
  m_Subscriptions.Listen(G::OnEnterMainMenu, {this, &R::OnEnterMainMenu});
  m_Subscriptions.Listen(G::OnSceneLoadComplete, {this, &R::OnSceneLoadComplete});
  m_Subscriptions.Listen(G::RequestReturn2MainMenu, {this, &R::OnReturnToMenu});
  m_Subscriptions.Listen(game::UIMessageHub_Ingame::OnPlayerKillHostile, {this, &R::OnKill});
  m_Subscriptions.Listen(game::IngameMessageHub::OnPlayerDie, {this, &R::OnPlayerDie});
  m_Subscriptions.Listen(game::IngameMessageHub::CallPlayerRevive, {this, &R::OnPlayerRevive});
}

void RaidSeries::StartRaid() {
  // The number of finished raids is the next index, so a raid's record has to be stored before
  // this is called again.
  const int index = static_cast<int>(m_Records.size());
  m_Current = {};
  m_Current.seed = RaidSeed(m_RunSeed, index);
  m_Current.coinsBefore = Coins();
  m_Kills = 0;
  m_Dead = false;
  m_Ended = false;
  // The flag and the seeds are set before the level is requested, so a load that completes during
  // the request already finds the raid under way.
  m_InRaid = true;
  if (engine::Engine* engine = engine::Engine::Current()) engine->SetRunSeed(m_Current.seed);
  m_Bot.BeginRaid(m_Current.seed);
  game::GlobalMessageHub::RequestLoadLevel.Invoke(0);
}

void RaidSeries::OnSceneLoadComplete() {
  // Zero means no load has been seen yet in this raid. Only the first one sets the start, so a
  // later load cannot shorten the tick count.
  if (m_InRaid && m_StartFrame == 0) m_StartFrame = engine::Time::frameCount();
}

void RaidSeries::OnReturnToMenu() {
  // The first request to leave settles the outcome; a repeated one must not overwrite it.
  if (!m_InRaid || m_Ended) return;
  m_Ended = true;
  if (const game::GameSequenceManager* mission = game::GameSequenceManager::Instance()) {
    m_Current.outcome = mission->Outcome();
  }
  // Leaving through the death screen is a death, whatever button took the player out.
  if (m_Dead && m_Current.outcome.result == game::RaidResultE::exited) {
    m_Current.outcome.result = game::RaidResultE::dead;
  }
  m_Current.kills = m_Kills;
  // Frames from the completed load to the request to leave: loaded at 600 and left at 4200 gives
  // 3600.
  m_Current.ticks = engine::Time::frameCount() - m_StartFrame;
}

void RaidSeries::OnEnterMainMenu() {
  // Later visits to the menu do nothing, which keeps onDone from running twice.
  if (m_Finished) return;
  if (!m_InRaid) {
    // Taken before any raid has been played, and every later raid is held to this same figure, so
    // a slow leak adds up instead of moving the baseline.
    m_BaselineObjects = RaidInvariants::LiveObjects() - RaidInvariants::PooledObjects();
    if (m_Raids > 0) {
      StartRaid();
      return;
    }
  } else {
    m_InRaid = false;
    // Cleared so that the next raid's load can set it again; StartRaid does not do it.
    m_StartFrame = 0;
    m_Current.coinsAfter = Coins();
    // coinsSpent keeps its 0, so the purse must hold exactly coinsBefore plus coinsGained.
    RaidInvariants::Expected expected;
    expected.coinsBefore = m_Current.coinsBefore;
    expected.coinsPaid = m_Current.outcome.coinsGained;
    expected.sceneObjects = m_BaselineObjects;
    m_Current.breaches = RaidInvariants::Check(expected);
    // Logged rather than reported: the report is the same from run to run, memory is not.
    m_Current.residentKb = engine::ResidentBytes() / 1024;
    engine::Log::Infof("autoplay: raid %d: resident size %llu KiB",
                       static_cast<int>(m_Records.size()) + 1,
                       static_cast<unsigned long long>(m_Current.residentKb));
    for (const std::string& breach : m_Current.breaches) {
      engine::Log::Errorf("autoplay: raid %d (seed %llu): %s",
                          static_cast<int>(m_Records.size()) + 1,
                          static_cast<unsigned long long>(m_Current.seed), breach.c_str());
    }
    // Before this the raid's number is size() + 1, as in the log lines above; after it, size()
    // alone.
    m_Records.push_back(m_Current);
    const RaidRecord& r = m_Records.back();
    if (m_Announce != nullptr) {
      std::fprintf(m_Announce,
                   "exfil: raid %d of %d (seed %llu): %s, cracked %d, kills %d, coins %d -> %d, "
                   "%.1f s\n",
                   static_cast<int>(m_Records.size()), m_Raids,
                   static_cast<unsigned long long>(r.seed),
                   engine::NameOf(game::kRaidResultNames, r.outcome.result, "?").data(),
                   r.outcome.cracked, r.kills, r.coinsBefore, r.coinsAfter, r.outcome.seconds);
      // Flushed so that each raid's line shows as soon as it ends, not when the buffer fills.
      std::fflush(m_Announce);
    }
    // Once a person has the controls the menu is theirs.
    if (static_cast<int>(m_Records.size()) < m_Raids && !m_HandedOver) {
      StartRaid();
      return;
    }
  }
  // Set before the callback, so Finished() is already true inside it. With no raids asked for, the
  // first menu entry comes straight here.
  m_Finished = true;
  if (m_OnDone) m_OnDone();
}

int RaidSeries::BreachCount() const {
  int count = 0;
  for (const RaidRecord& r : m_Records) count += static_cast<int>(r.breaches.size());
  return count;
}

// Builds the list and sums the totals in one pass. The result is a bare object, indented to sit as
// a value inside a larger report, and it gives the number of breaches, not their texts.
std::string RaidSeries::ToJson() const {
  std::string out = "{\n    \"list\": [";
  int extracted = 0, died = 0, exited = 0, cracked = 0, kills = 0;
  std::int64_t ticks = 0;
  double seconds = 0.0;
  for (std::size_t i = 0; i < m_Records.size(); ++i) {
    const RaidRecord& r = m_Records[i];
    const game::RaidOutcome& o = r.outcome;
    // A raid with any other result would add to the raid count but to none of these three.
    extracted += o.result == game::RaidResultE::extracted ? 1 : 0;
    died += o.result == game::RaidResultE::dead ? 1 : 0;
    exited += o.result == game::RaidResultE::exited ? 1 : 0;
    cracked += o.cracked;
    kills += r.kills;
    ticks += r.ticks;
    seconds += o.seconds;
    // snprintf cuts what does not fit, which would break the JSON, so a new field has to leave the
    // line under 512 characters.
    char line[512];
    std::snprintf(line, sizeof line,
                  "%s\n      {\"seed\": %llu, \"result\": \"%s\", \"cracked\": %d, \"kills\": %d, "
                  "\"killBounty\": %d, \"crackBounty\": %d, \"coinsBefore\": %d, \"coinsAfter\": "
                  "%d, \"revivesUsed\": %d, \"seconds\": %.3f, \"ticks\": %lld, \"breaches\": %d}",
                  i == 0 ? "" : ",", static_cast<unsigned long long>(r.seed),
                  engine::NameOf(game::kRaidResultNames, o.result, "?").data(), o.cracked, r.kills,
                  o.killBounty, o.crackBounty, r.coinsBefore, r.coinsAfter, o.revivesUsed,
                  static_cast<double>(o.seconds), static_cast<long long>(r.ticks),
                  static_cast<int>(r.breaches.size()));
    out += line;
  }
  char totals[512];
  std::snprintf(totals, sizeof totals,
                "\n    ],\n    \"totals\": {\"raids\": %d, \"extracted\": %d, \"died\": %d, "
                "\"exited\": %d, \"cracked\": %d, \"kills\": %d, \"seconds\": %.3f, \"ticks\": "
                "%lld, \"breaches\": %d}\n  }",
                static_cast<int>(m_Records.size()), extracted, died, exited, cracked, kills,
                seconds, static_cast<long long>(ticks), BreachCount());
  out += totals;
  return out;
}

}  // namespace app
