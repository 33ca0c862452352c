// The child process of tools/crash_saves.sh, which kills it at random moments and checks the
// profile it leaves.
//
//   exfil_save_churn play DIR JOURNAL SEED [FRAMES [KILL_WRITE KILL_STEP]]
//     Plays profile changes (coins, purchases, transfers, settings, settlements) on the profile
//     in DIR, a few each frame, with the save-data manager writing them as the game does. Every
//     write is journaled in JOURNAL before it starts ("I", with its text) and after it ends
//     ("C" committed, "F" failed). Stops after FRAMES frames (default: never). With KILL_WRITE,
//     it kills itself during its KILL_WRITE-th write, at step KILL_STEP: 0 before the write, 1
//     with half the temporary file written, 2 to 5 after each step of the crash-safe write.
//
//   exfil_save_churn check DIR JOURNAL
//     Checks that every save file parses, is none torn, and holds the last committed text or
//     the one whose write was cut short, then starts the save-data manager on DIR (writing
//     nothing) and checks that it loads that profile. Prints "ok" or each fault; the exit
//     status is 0, or 1 with a torn file, 2 with a lost one, 3 with both.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/data_folder.h"
#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/save/json_save_utils.h"
#include "game/save/player_save_data_manager.h"

namespace {

namespace fs = std::filesystem;
using game::JsonSaveUtils;
using game::PlayerSaveDataManager;
using M = PlayerSaveDataManager;

constexpr std::string_view kFiles[] = {M::playerStatsSaveDataStoreKey, M::itemSaveDataStoreKey,
                                       M::weaponSaveDataStoreKey,
                                       M::playerSettingSaveDataStoreKey};

class QuietSink final : public engine::ILogSink {
 public:
  void Write(engine::LogLevel level, std::string_view text) override {
    if (level == engine::LogLevel::Error && std::getenv("EXFIL_CHURN_LOG") != nullptr) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
  }
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

[[noreturn]] void KillSelf() {
  ::raise(SIGKILL);
  std::abort();
}

// --- play --------------------------------------------------------------------------------------

// Appends whole lines with one write each: a kill can cut the process short, never a line.
class Journal {
 public:
  explicit Journal(const fs::path& path)
      : m_Fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}
  bool ok() const { return m_Fd >= 0; }
  void Line(char kind, std::string_view name, std::string_view text = {}) {
    std::string line(1, kind);
    line += '\t';
    line += name;
    if (kind == 'I') (line += '\t') += text;
    line += '\n';
    if (::write(m_Fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      std::fprintf(stderr, "save_churn: cannot write the journal\n");
      std::exit(4);
    }
  }

 private:
  int m_Fd;
};

struct KillPoint {
  long write = 0;  // 1-based; 0: never
  int step = 0;
};

void InstallJournaledWrites(Journal& journal, const fs::path& dir, KillPoint kill) {
  static long writes = 0;
  JsonSaveUtils::SetWriteFunctionForTesting(
      [&journal, dir, kill](std::string_view name, std::string_view text) {
        ++writes;
        journal.Line('I', name, text);
        if (writes == kill.write) {
          if (kill.step == 0) KillSelf();
          if (kill.step == 1) {
            std::ofstream(dir / (std::string(name) + ".tmp"), std::ios::binary)
                .write(text.data(), static_cast<std::streamsize>(text.size() / 2));
            KillSelf();
          }
          engine::DataFolder::SetWriteStepHookForTesting(
              [step = kill.step](engine::DataFolder::WriteStep done, const fs::path&) {
                if (static_cast<int>(done) + 2 == step) KillSelf();
              });
        }
        const bool ok = engine::DataFolder::WriteTextAtomic(name, text);
        journal.Line(ok ? 'C' : 'F', name);
        return ok;
      });
}

class Player {
 public:
  explicit Player(std::uint64_t seed) : m_Random(seed) {}

  void PlayOne(PlayerSaveDataManager& m) {
    using game::GearingStatsE;
    using game::WeaponNameE;
    const auto gun = static_cast<WeaponNameE>(Pick(0, game::kWeaponNames.size() - 1));
    switch (Pick(0, 11)) {
      case 0:
        m.GainCoins(Pick(1, 500));
        break;
      case 1:
        m.ConsumeCoins(Pick(1, 300));
        break;
      case 2:
        m.UnlockWeaponByCoins(gun, Pick(100, 2000));
        break;
      case 3:
        m.PerkWeaponByCoins(gun, Pick(50, 500), static_cast<game::PerkType>(Pick(0, 2)));
        break;
      case 4:
        if (m.CheckIfWeaponUnlocked(gun)) {
          m.ChangeGearWeaponStats(Pick(0, 1) ? GearingStatsE::Slot1 : GearingStatsE::Slot2, gun);
        }
        break;
      case 5:
        m.BuyingReviveCredit(Pick(1, 2));
        break;
      case 6:
        m.OnSfxVolumeChange(static_cast<float>(Pick(-80, 20)));
        m.OnBgmVolumeChange(static_cast<float>(Pick(-80, 20)));
        break;
      case 7:
        m.OnScreenViewSensitivityChange(static_cast<float>(Pick(2, 12)) / 10.f);
        m.OnHandleViewSensitivityChange(static_cast<float>(Pick(2, 12)) / 10.f);
        m.OnAudioToggleChange(Pick(0, 1) == 1);
        break;
      case 8:
        Transfer(m);
        break;
      case 9:
        Settle(m);
        break;
      case 10:
        m.UpgradeBackpackByCoins();
        break;
      default:
        m.ChangePlayerGetAdRewardDay(Pick(1, 366));
        break;
    }
  }

 private:
  int Pick(int low, std::size_t high) {
    return std::uniform_int_distribution<int>(low, static_cast<int>(high))(m_Random);
  }

  // Moves some units of one item from one storage to the other, as the storage screen does.
  void Transfer(PlayerSaveDataManager& m) {
    game::ItemStorageSaveData backpack = m.ItemSaveDataRecord().backpackSaveData;
    game::ItemStorageSaveData warehouse = m.ItemSaveDataRecord().wareHouseSaveData;
    const bool toWarehouse = Pick(0, 1) == 1;
    auto& from = toWarehouse ? backpack : warehouse;
    auto& to = toWarehouse ? warehouse : backpack;
    if (from.ItemInsSaveDataList.empty()) return;
    auto& source = from.ItemInsSaveDataList[Pick(0, from.ItemInsSaveDataList.size() - 1)];
    const int count = Pick(1, std::max(1, source.itemCount));
    source.itemCount -= std::min(count, source.itemCount);
    auto target = std::find_if(to.ItemInsSaveDataList.begin(), to.ItemInsSaveDataList.end(),
                               [&](const auto& item) { return item.itemName == source.itemName; });
    if (target == to.ItemInsSaveDataList.end()) {
      to.ItemInsSaveDataList.emplace_back(source.itemName, count);
    } else {
      target->itemCount += count;
    }
    std::erase_if(from.ItemInsSaveDataList, [](const auto& item) { return item.itemCount <= 0; });
    m.SyncAllItemData(&backpack, &warehouse);
  }

  // A settled raid: the bounty, the experience flag and some loot in the backpack.
  void Settle(PlayerSaveDataManager& m) {
    m.GainCoins(Pick(100, 2000));
    m.OnPlayerHasExperienceTheGame();
    game::ItemStorageSaveData backpack = m.ItemSaveDataRecord().backpackSaveData;
    const auto loot = static_cast<game::ItemNameE>(Pick(0, game::kItemNames.size() - 1));
    auto held = std::find_if(backpack.ItemInsSaveDataList.begin(),
                             backpack.ItemInsSaveDataList.end(),
                             [&](const auto& item) { return item.itemName == loot; });
    if (held == backpack.ItemInsSaveDataList.end()) {
      backpack.ItemInsSaveDataList.emplace_back(loot, 1);
    } else {
      ++held->itemCount;
    }
    m.SyncBackPackData(&backpack);
  }

  std::mt19937_64 m_Random;
};

int Play(const fs::path& dir, const fs::path& journalPath, std::uint64_t seed, long frames,
         KillPoint kill) {
  Journal journal(journalPath);
  if (!journal.ok()) {
    std::fprintf(stderr, "save_churn: cannot open the journal %s\n", journalPath.c_str());
    return 4;
  }
  InstallJournaledWrites(journal, dir, kill);
  long failed = 0;
  {
    engine::Engine world;
    engine::GameObject::Create("PlayerSaveDataManager")->AddComponent<PlayerSaveDataManager>();
    Player player(seed);
    for (long frame = 0; frames <= 0 || frame < frames; ++frame) {
      const int changes = 1 + static_cast<int>(frame % 3);
      for (int i = 0; i < changes; ++i) player.PlayOne(*M::Instance());
      world.Tick();
    }
    M::Instance()->FlushPendingWrites();
    failed = M::Instance()->AnyWriteFailed() ? 1 : 0;
  }
  std::printf("save_churn: played %ld frames%s\n", frames,
              failed ? "; some writes failed and the game went on" : "");
  return 0;
}

// --- check -------------------------------------------------------------------------------------

// What the journal says one file may hold now.
struct Expected {
  std::optional<std::string> committed;  // the last write that finished
  // Writes begun after it that never finished, each cut short by a kill. Any of them may have
  // reached the disk (a kill after the rename, before the journal heard of it), and the game
  // may have started on it since.
  std::vector<std::string> inFlight;
  std::vector<std::string> older;  // every write committed before the last
};

std::map<std::string, Expected> ReadJournal(const fs::path& path) {
  std::map<std::string, Expected> files;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 3 || line[1] != '\t') continue;
    const std::size_t tab = line.find('\t', 2);
    const std::string name = line.substr(2, tab == std::string::npos ? tab : tab - 2);
    Expected& file = files[name];
    if (line[0] == 'I' && tab != std::string::npos) {
      file.inFlight.push_back(line.substr(tab + 1));
    } else if (line[0] == 'C' && !file.inFlight.empty()) {
      // Writes run one at a time, so the commit is the latest write's; what was cut short
      // before it is overwritten now.
      if (file.committed) file.older.push_back(*file.committed);
      for (std::size_t i = 0; i + 1 < file.inFlight.size(); ++i) {
        file.older.push_back(file.inFlight[i]);
      }
      file.committed = std::move(file.inFlight.back());
      file.inFlight.clear();
    } else if (line[0] == 'F' && !file.inFlight.empty()) {
      file.inFlight.pop_back();  // a failed write leaves the file as it was
    }
  }
  return files;
}

template <typename Record>
bool ParsesWhole(const std::string& text, std::string_view name) {
  Record record;
  game::SaveRepairs repairs;
  return JsonSaveUtils::FromJsonText(text, name, record, &repairs) && !repairs.Any() &&
         JsonSaveUtils::ToJsonText(record) == text;
}

bool ParsesWhole(std::string_view name, const std::string& text) {
  if (name == M::playerStatsSaveDataStoreKey) {
    return ParsesWhole<game::PlayerStatsSaveData>(text, name);
  }
  if (name == M::itemSaveDataStoreKey) return ParsesWhole<game::ItemSaveData>(text, name);
  if (name == M::weaponSaveDataStoreKey) {
    return ParsesWhole<game::WeaponStorageSaveData>(text, name);
  }
  return ParsesWhole<game::PlayerSettingSaveData>(text, name);
}

struct Verdict {
  int torn = 0;
  int lost = 0;
  void Torn(std::string_view what) {
    ++torn;
    std::printf("torn: %.*s\n", static_cast<int>(what.size()), what.data());
  }
  void Lost(std::string_view what) {
    ++lost;
    std::printf("lost: %.*s\n", static_cast<int>(what.size()), what.data());
  }
};

// `text` (the file's, or what the game loaded) against what the journal allows for `name`.
void Judge(std::string_view name, const std::optional<std::string>& text, const Expected& expected,
           std::string_view where, Verdict& verdict) {
  const std::string label = std::string(name) + " " + std::string(where);
  if (!text) {
    if (expected.committed) verdict.Lost(label + ": missing after a committed write");
    return;
  }
  if (expected.committed && *text == *expected.committed) return;
  for (const std::string& cutShort : expected.inFlight) {
    if (*text == cutShort) return;
  }
  for (const std::string& old : expected.older) {
    if (*text == old) {
      verdict.Lost(label + ": holds an older profile than the last committed");
      return;
    }
  }
  if (!expected.committed && expected.inFlight.empty()) return;  // never written: as it was
  verdict.Torn(label + ": neither the last committed text nor the one being written");
}

int Check(const fs::path& dir, const fs::path& journalPath) {
  const std::map<std::string, Expected> journal = ReadJournal(journalPath);
  auto expectedOf = [&journal](std::string_view name) {
    auto it = journal.find(std::string(name));
    return it == journal.end() ? Expected{} : it->second;
  };
  Verdict verdict;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string file = entry.path().filename().string();
    // The game sets aside a file it could not read as a record: something tore it.
    if (file.find(".corrupt-") != std::string::npos) verdict.Torn(file + ": set aside by the game");
  }
  for (std::string_view name : kFiles) {
    const fs::path path = dir / name;
    std::optional<std::string> text;
    if (fs::exists(path)) {
      text = ReadAll(path);
      if (!ParsesWhole(name, *text)) {
        verdict.Torn(std::string(name) + ": does not parse as a whole record");
        continue;
      }
    }
    Judge(name, text, expectedOf(name), "on disk", verdict);
  }

  // The game's own start on the folder, refusing every write so the check changes nothing.
  JsonSaveUtils::SetWriteFunctionForTesting([](std::string_view, std::string_view) {
    return false;
  });
  {
    engine::Engine world;
    engine::GameObject::Create("PlayerSaveDataManager")->AddComponent<PlayerSaveDataManager>();
    const PlayerSaveDataManager& m = *M::Instance();
    const bool anyCommitted = [&] {
      for (const auto& [name, file] : journal) {
        if (file.committed) return true;
      }
      return false;
    }();
    const std::string loaded[] = {
        JsonSaveUtils::ToJsonText(m.PlayerStats()), JsonSaveUtils::ToJsonText(m.ItemSaveDataRecord()),
        JsonSaveUtils::ToJsonText(m.WeaponSaveDataRecord()),
        JsonSaveUtils::ToJsonText(m.PlayerSettingRecord())};
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
      const Expected expected = expectedOf(kFiles[i]);
      // A settings file never written loads as the defaults.
      if (!expected.committed && expected.inFlight.empty()) continue;
      // A new profile's first-run kit is written in its first frame, so before anything was
      // committed the game may rightly start one again.
      if (!anyCommitted) continue;
      Judge(kFiles[i], loaded[i], expected, "as the game loads it", verdict);
    }
  }
  if (verdict.torn == 0 && verdict.lost == 0) std::printf("ok\n");
  return (verdict.torn > 0 ? 1 : 0) | (verdict.lost > 0 ? 2 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  static QuietSink sink;
  engine::Log::SetSink(&sink);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 4 && args[0] == "play") {
    const fs::path dir = args[1];
    engine::DataFolder::SetOverride(dir);
    const long frames = args.size() >= 5 ? std::atol(args[4].c_str()) : 0;
    KillPoint kill;
    if (args.size() >= 7) kill = {std::atol(args[5].c_str()), std::atoi(args[6].c_str())};
    return Play(dir, args[2], std::strtoull(args[3].c_str(), nullptr, 10), frames, kill);
  }
  if (args.size() == 3 && args[0] == "check") {
    engine::DataFolder::SetOverride(args[1]);
    return Check(args[1], args[2]);
  }
  std::fprintf(stderr,
               "usage: exfil_save_churn play DIR JOURNAL SEED [FRAMES [KILL_WRITE KILL_STEP]]\n"
               "       exfil_save_churn check DIR JOURNAL\n");
  return 64;
}
