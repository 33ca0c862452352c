/*
 * Checks how an AssetCatalog reads its JSON, loads assets in groups and lets them go again. The
 * fixture builds a small catalogue with a fake "text" kind, whose maker counts its calls and can
 * fail on request, and one prefab made by a registered factory. Loads are only requested by the
 * calls; a tick of the engine then makes the assets and settles the group handles. Groups share
 * what they load, so many checks follow loaded counts before and after Release.
 */
#include "engine/assets/asset_catalog.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/prefab_registry.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "support/log_capture.h"

namespace {

using engine::AssetCatalog;
using engine::AssetGroupHandle;
using engine::GameObject;
using engine::LoadedAsset;
using testing_support::LogCapture;

// GUIDs must be 32 hex digits, which is why these are padded; only the last digit tells them
// apart.
constexpr const char* kA = "0000000000000000000000000000000a";
constexpr const char* kB = "0000000000000000000000000000000b";
constexpr const char* kBroken = "0000000000000000000000000000000c";
constexpr const char* kPrefab = "0000000000000000000000000000000d";

// Counts wakes so a test can tell a dormant template from a live copy.
class Waker final : public engine::Component {
 public:
  // Static, so it outlives each test in the same process; the fixture sets it back to 0.
  static inline int awakes = 0;
  int value = 0;

 protected:
  void Awake() override { ++awakes; }
};

// Looks for the text anywhere in a line and at any log level, so a message may have other words
// around it.
bool AnyLineHas(const LogCapture& log, const std::string& text) {
  for (const auto& line : log.Lines()) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

// Both arguments are the inside of their brackets without the brackets themselves, so an empty
// string gives an empty list or object.
std::string Catalogue(const std::string& assets, const std::string& labels) {
  return R"({"assets": [)" + assets + R"(], "labels": {)" + labels + "}}";
}

// The source is pasted in as raw JSON, not quoted, so callers can pass a whole object such as
// {"fail": true}.
std::string Entry(const char* guid, const char* name, const char* kind, const char* source = "{}") {
  return std::string(R"({"guid": ")") + guid + R"(", "name": ")" + name + R"(", "kind": ")" + kind +
         R"(", "source": )" + source + "}";
}

// Holds two good text assets, one that always fails to be made and one prefab. Label "Pair" is A
// and B; "WithBroken" is A and the failing one, so its group has a good part to give back.
class Catalog : public testing::Test {
 protected:
  Catalog() {
    Waker::awakes = 0;
    catalog.RegisterKind("text",
                         [this](AssetCatalog&, const engine::AssetEntry& entry, LoadedAsset& out) {
                           // Counted before the failure check, so made is the number of attempts,
                           // not of successes.
                           ++made;
                           if (entry.source.GetBool("fail", false)) return false;
                           out.object = std::make_shared<std::string>(entry.name);
                           return true;
                         });
    // The factory fills in the root object it is given; the "value" parameter, 7 in the catalogue
    // below, is stored on the component so that copies can be checked for it.
    catalog.prefabs().Register("waker", [](GameObject& root, const engine::JsonValue& params) {
      root.AddComponent<Waker>()->value = params.GetInt("value", 0);
      return true;
    });
    const std::string text = Catalogue(
        Entry(kA, "A", "text") + "," + Entry(kB, "B", "text") + "," +
            Entry(kBroken, "Broken", "text", R"({"fail": true})") + "," +
            Entry(kPrefab, "Thing", "prefab", R"({"factory": "waker", "params": {"value": 7}})"),
        std::string(R"("Pair": [")") + kA + R"(", ")" + kB + R"("], "WithBroken": [")" + kA +
            R"(", ")" + kBroken + R"("])");
    EXPECT_TRUE(catalog.Parse(text, "data/assets.json", "."));
  }

  // Declared before the catalogue, so it is built first and destroyed last.
  engine::Engine engine;
  AssetCatalog catalog;
  int made = 0;
};

// Parse returns false when anything is wrong, and each case pins the file, key and problem it must
// report. The duplicate GUID is blamed on the later entry, at index 1, and the message names the
// earlier one.
TEST(CatalogValidation, BadEntriesAndLabelMembersAreReportedWithFileAndKeyAndSkipped) {
  struct Case {
    std::string assets;
    std::string labels;
    std::string message;
  };
  const std::vector<Case> cases = {
      {Entry(kA, "A", "texture"), "",
       "data/assets.json: assets[0].kind: is not a known asset kind"},
      {Entry(kA, "A", "text") + "," + Entry(kA, "B", "text"), "",
       "data/assets.json: assets[1].guid: duplicates the GUID of \"A\""},
      {Entry("0a", "A", "text"), "", "data/assets.json: assets[0].guid: must be 32 hex digits"},
      {Entry(kA, "A", "text"), std::string(R"("L": [")") + kB + R"("])",
       "data/assets.json: labels.L[0]: names no asset of the catalogue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    LogCapture log;
    AssetCatalog catalog;
    // Registering the name alone is enough for validation, since nothing is loaded here; "texture"
    // stays unknown.
    catalog.RegisterKind("text");
    EXPECT_FALSE(catalog.Parse(Catalogue(c.assets, c.labels), "data/assets.json", "."));
    EXPECT_TRUE(AnyLineHas(log, c.message));
    // The label may be absent or present, but the member that names no asset must not be left in
    // it.
    if (const auto* label = catalog.Label("L")) {
      EXPECT_TRUE(label->empty());
    }
  }
}

TEST_F(Catalog, LabelLoadCompletesAtTheNextAsyncPhaseWithCallbacksInOrder) {
  std::vector<std::string> seen;
  AssetGroupHandle group = catalog.LoadLabelAsync(
      "Pair", [&](const LoadedAsset& asset) { seen.push_back(*asset.As<std::string>()); });
  EXPECT_FALSE(group.isDone());
  EXPECT_EQ(made, 0);  // nothing is made before the asynchronous phase
  engine.Tick();
  ASSERT_TRUE(group.succeeded());
  // Callbacks follow the order of the label's list, A then B.
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(group.assets().size(), 2u);
  EXPECT_EQ(group.assets()[1].GuidText(), kB);
}

TEST_F(Catalog, AnAssetStaysLoadedWhileAnyGroupHoldsIt) {
  AssetGroupHandle first = catalog.LoadLabelAsync("Pair");
  // Requested while the first group is still waiting, so sharing has to work for loads not yet
  // made, not only for finished ones.
  AssetGroupHandle second = catalog.LoadAssetsAsync({*engine::Guid::Parse(kA)});
  engine.Tick();
  EXPECT_EQ(made, 2);  // the second group shares A instead of making it again
  first.Release();
  EXPECT_TRUE(catalog.IsLoaded(*engine::Guid::Parse(kA)));
  // B was held by the first group alone, so Release unloads it at once, without another tick; A
  // still has the second group.
  EXPECT_FALSE(catalog.IsLoaded(*engine::Guid::Parse(kB)));
  second.Release();
  // If this took off another hold, the count below would no longer be trusted to mean one release
  // per group.
  second.Release();  // a second release changes nothing
  EXPECT_EQ(catalog.loadedCount(), 0);
}

TEST_F(Catalog, AFailedAssetFailsItsGroupAndReleasesWhatItLoaded) {
  LogCapture log;
  int callbacks = 0;
  AssetGroupHandle group =
      catalog.LoadLabelAsync("WithBroken", [&](const LoadedAsset&) { ++callbacks; });
  engine.Tick();
  EXPECT_TRUE(group.isDone());
  EXPECT_FALSE(group.succeeded());
  // A itself can be made, yet its callback must not run: callers hear about assets only when the
  // whole group succeeds.
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(catalog.loadedCount(), 0);

  AssetGroupHandle unknown = catalog.LoadLabelAsync("NoSuchLabel");
  // An unknown label has nothing to wait for, so the handle is already finished, as a failure,
  // before any tick.
  EXPECT_TRUE(unknown.isDone());
  EXPECT_FALSE(unknown.succeeded());
  EXPECT_TRUE(AnyLineHas(log, "no label \"NoSuchLabel\""));
}

TEST_F(Catalog, CombinedGroupCompletesWithAllPartsAndFailsWithAny) {
  AssetGroupHandle good = AssetGroupHandle::Combine(
      {catalog.LoadAssetsAsync({*engine::Guid::Parse(kA)}), catalog.LoadLabelAsync("Pair")});
  engine.Tick();
  ASSERT_TRUE(good.succeeded());
  // One from the first part and two from "Pair": A is listed twice, because parts are joined
  // without removing duplicates.
  EXPECT_EQ(good.assets().size(), 3u);

  LogCapture log;
  AssetGroupHandle bad = AssetGroupHandle::Combine(
      {catalog.LoadAssetsAsync({*engine::Guid::Parse(kB)}), catalog.LoadLabelAsync("WithBroken")});
  engine.Tick();
  EXPECT_FALSE(bad.succeeded());
  // The good group still holds A and B, so it must go first; only then does a count of 0 prove
  // that the failed one kept nothing.
  good.Release();
  EXPECT_EQ(catalog.loadedCount(), 0);  // the failed combination gave back its good part too
}

TEST_F(Catalog, PrefabTemplatesStayDormantAndCopiesWakeWithTheirParameters) {
  AssetGroupHandle group = catalog.LoadAssetsAsync({*engine::Guid::Parse(kPrefab)});
  engine.Tick();
  ASSERT_TRUE(group.succeeded());
  // A handle is kept as well as the raw pointer, because it can still be asked after the template
  // is gone, when the pointer must not be used.
  engine::Handle<GameObject> templateHandle = group.assets()[0].gameObject;
  GameObject* original = templateHandle.Get();
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->name(), "Thing");
  EXPECT_FALSE(original->activeInHierarchy());
  EXPECT_EQ(Waker::awakes, 0);

  GameObject* parent = GameObject::Create("parent");
  GameObject* copy = engine::PrefabRegistry::Clone(*original, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  // Exactly one wake: the copy's. The template stays inactive while it is cloned.
  EXPECT_EQ(Waker::awakes, 1);
  EXPECT_EQ(copy->GetComponent<Waker>()->value, 7);

  group.Release();
  // The template is checked after a further tick, which gives its destruction time to take effect.
  engine.Tick();
  EXPECT_TRUE(group.assets().empty());
  EXPECT_EQ(templateHandle.Get(), nullptr);
  EXPECT_EQ(copy->GetComponent<Waker>()->value, 7);  // copies outlive their template
}

}  // namespace
