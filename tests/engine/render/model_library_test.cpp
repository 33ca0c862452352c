/*
 * Checks how models described in JSON become parts, sockets and bounds, and how mistakes in the
 * data are reported. Most tests hand the text straight to the parser along with a file name for
 * messages and a model name. A bad part or socket costs only itself and one log line that names
 * its place, while a model left with no usable part is refused with null. The last tests read
 * whole folders.
 */
#include "engine/render/model_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/log_capture.h"

namespace {

using testing_support::LogCapture;

TEST(ModelLibrary, ReadsPartsWithDefaultsForWhatIsLeftOut) {
  auto model = engine::ModelLibrary::Parse(
      R"({"parts": [
            {"primitive": "box", "color": "#ff8000", "position": [1, 2, 3],
             "rotation": [0, 90, 0], "scale": [2, 1, 0.5], "emissive": [0, 0.5, 1],
             "texture": "planks", "textureScale": 0.2},
            {"primitive": "sphere"}]})",
      "data/models/t.json", "t");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, "t");
  ASSERT_EQ(model->parts.size(), 2u);
  const engine::ModelPart& a = model->parts[0];
  EXPECT_EQ(a.kind, engine::PrimitiveKind::Box);
  EXPECT_FLOAT_EQ(a.material.color.r, 1.f);
  // In #ff8000 the green byte is 0x80, or 128, and is stored as a fraction of 255.
  EXPECT_NEAR(a.material.color.g, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(a.position, glm::vec3(1, 2, 3));
  EXPECT_EQ(a.eulerDegrees, glm::vec3(0, 90, 0));
  EXPECT_EQ(a.scale, glm::vec3(2, 1, 0.5f));
  EXPECT_EQ(a.material.emissive, glm::vec3(0, 0.5f, 1));
  EXPECT_EQ(a.material.texture, engine::ProceduralTexture::Planks);
  EXPECT_FLOAT_EQ(a.material.textureScale, 0.2f);
  // This part gives only its primitive, so its scale of 1 and its black emissive are the defaults.
  const engine::ModelPart& b = model->parts[1];
  EXPECT_EQ(b.kind, engine::PrimitiveKind::Sphere);
  EXPECT_EQ(b.scale, glm::vec3(1.f));
  EXPECT_EQ(b.material.emissive, glm::vec3(0.f));
}

TEST(ModelLibrary, BoundsHoldEveryPartTurnedAndScaled) {
  // A box turned a quarter about Y swaps its X and Z sizes; a cylinder stands 2 high.
  auto model = engine::ModelLibrary::Parse(
      R"({"parts": [
            {"primitive": "box", "position": [1, 0, 0], "rotation": [0, 90, 0],
             "scale": [2, 1, 0.5]},
            {"primitive": "cylinder", "position": [0, 3, 0], "scale": [0.5, 0.5, 0.5]}]})",
      "data/models/t.json", "t");
  ASSERT_NE(model, nullptr);
  // The box has half sizes 1, 0.5, 0.25, which the turn makes 0.25, 0.5, 1. Around x = 1 it spans
  // x 0.75 to 1.25 and z -1 to 1. The cylinder is 1 high after scaling, so it spans y 2.5 to 3.5
  // and reaches x = -0.25. The expected corners mix both parts.
  const engine::ModelAsset::Box box = model->Bounds();
  const glm::vec3 kMin{-0.25f, -0.5f, -1.f};
  const glm::vec3 kMax{1.25f, 3.5f, 1.f};
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    EXPECT_NEAR(box.min[axis], kMin[axis], 1e-5f);
    EXPECT_NEAR(box.max[axis], kMax[axis], 1e-5f);
  }
}

TEST(ModelLibrary, BadPartsAreNamedAndSkipped) {
  struct Case {
    const char* part;
    const char* message;
  };
  // Messages give the file, the part's index and the field, so an author can find the mistake. The
  // last case is a bare number and has no field to name.
  const Case cases[] = {
      {R"({"primitive": "cube"})", "m.json: parts[0].primitive: must be box, sphere"},
      {R"({"color": "#ffffff"})", "m.json: parts[0].primitive:"},
      {R"({"primitive": "box", "color": "#12345"})", "m.json: parts[0].color: must be"},
      {R"({"primitive": "box", "color": [2, 0, 0]})", "m.json: parts[0].color: must be"},
      {R"({"primitive": "box", "scale": [1, 1]})", "m.json: parts[0].scale: must be [x, y, z]"},
      {R"({"primitive": "box", "texture": "wood"})", "m.json: parts[0].texture: must be"},
      {R"({"primitive": "box", "textureScale": 0})", "m.json: parts[0].textureScale: must be > 0"},
      {R"(7)", "m.json: parts[0]: must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    LogCapture log;
    // The bad part comes first, so its index is 0 and the good box after it shows that parsing
    // carried on.
    std::string json = std::string(R"({"parts": [)") + c.part + R"(, {"primitive": "box"}]})";
    auto model = engine::ModelLibrary::Parse(json, "m.json", "m");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->parts.size(), 1u);  // the good part stays
    bool found = false;
    // The line must begin with the expected text; what follows, such as the rest of the allowed
    // values, may vary.
    for (const auto& line : log.Lines()) found |= line.text.find(c.message) == 0;
    EXPECT_TRUE(found) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  }
}

// Guns hang their muzzle, ejection port and grips on sockets; a bad socket must not take the
// good ones, or the model, with it.
TEST(ModelLibrary, SocketsAreReadAndABadOneIsNamedAndSkipped) {
  LogCapture log;
  auto model = engine::ModelLibrary::Parse(
      R"({"parts": [{"primitive": "box"}],
          "sockets": {"Muzzle": {"position": [0, 0.05, 0.4], "rotation": [0, 0, 90]},
                      "Grip": {},
                      "Port": {"position": [1, 2]},
                      "Mag": 3}})",
      "g.json", "g");
  ASSERT_NE(model, nullptr);
  const engine::ModelSocket* muzzle = model->FindSocket("Muzzle");
  ASSERT_NE(muzzle, nullptr);
  EXPECT_EQ(muzzle->position, glm::vec3(0, 0.05f, 0.4f));
  EXPECT_EQ(muzzle->eulerDegrees, glm::vec3(0, 0, 90));
  // An empty object is a valid socket and sits at the model's origin.
  ASSERT_NE(model->FindSocket("Grip"), nullptr);
  EXPECT_EQ(model->FindSocket("Grip")->position, glm::vec3(0.f));
  // A skipped socket looks the same to the caller as one that was never defined: both give null.
  EXPECT_EQ(model->FindSocket("Port"), nullptr);
  EXPECT_EQ(model->FindSocket("Mag"), nullptr);
  EXPECT_EQ(model->FindSocket("Nothing"), nullptr);
  // One error each for Port, whose position has two numbers, and Mag, which is not an object.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"g.json: sockets.Port.position: must be"}));
  EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"g.json: sockets.Mag: must be an object"}));
}

TEST(ModelLibrary, AModelWithoutUsablePartsIsRefused) {
  LogCapture log;
  // Four ways to end up without parts: an empty list, a list whose only part is bad, text that is
  // not JSON, and a missing parts key.
  EXPECT_EQ(engine::ModelLibrary::Parse(R"({"parts": []})", "e.json", "e"), nullptr);
  EXPECT_EQ(engine::ModelLibrary::Parse(R"({"parts": [{"primitive": "x"}]})", "e.json", "e"),
            nullptr);
  EXPECT_EQ(engine::ModelLibrary::Parse("{not json", "e.json", "e"), nullptr);
  EXPECT_EQ(engine::ModelLibrary::Parse(R"({"part": []})", "e.json", "e"), nullptr);
}

// The greybox models the game draws ship as data; each must load cleanly.
TEST(ModelLibrary, ShippedModelsLoadWithoutComplaint) {
  LogCapture log;
  engine::ModelLibrary library;
  const int loaded = library.LoadFolder(std::filesystem::path(EXFIL_SOURCE_DATA_DIR) / "models");
  EXPECT_GE(loaded, 5);
  for (const char* name : {"greybox_person", "gun_akm", "crate", "terminal", "container"})
    EXPECT_NE(library.Find(name), nullptr) << name;
  // Anything above Info fails, so a shipped model with even one skipped part is caught although it
  // still loads.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST(ModelLibrary, MissingFolderLoadsNothing) {
  LogCapture log;
  engine::ModelLibrary library;
  // A missing folder is reported by a count of 0 and one log line, not by an exception.
  EXPECT_EQ(library.LoadFolder("/nonexistent/models"), 0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
