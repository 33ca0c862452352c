/*
 * Builds the gallery twice: directly on an engine, where its objects, canvases and drawn batch can
 * be inspected, and through the command line as a headless run. The direct test goes from building
 * to ticking to drawing, with the log captured throughout so that anything above Info fails it.
 * Sprites are held in a registry outside the engine, so both tests clear it at their end.
 */
#include "app/gallery_scene.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/command_line.h"
#include "engine/base/data_folder.h"
#include "engine/loop/engine.h"
#include "engine/render/camera.h"
#include "engine/render/model_renderer.h"
#include "engine/render/render_registry.h"
#include "engine/render/ui_batch.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/sprite_registry.h"
#include "support/log_capture.h"
#include "support/run_capture.h"

namespace {

// The gallery is where a person judges the interface: a renamed sprite, model or controller,
// or a level that stops building, would quietly leave holes in the picture.
TEST(GalleryScene, BuildsOverTheLevelWithoutComplaintsAndMoves) {
  // Opened before the engine and the build, so that their messages are captured too.
  testing_support::LogCapture log;
  engine::Engine engine;
  const app::GalleryContents contents =
      app::BuildGalleryScene(std::filesystem::path(EXFIL_SOURCE_DATA_DIR), 1);
  EXPECT_TRUE(contents.levelBuilt);
  EXPECT_GE(contents.walkers, 18) << "the level's people and the two near the view";
  EXPECT_GT(contents.tweens, 5);
  // Without a main camera there is no view to judge, so the test stops here instead of going on.
  ASSERT_NE(engine::Camera::main(), nullptr);
  for (const engine::ModelRenderer* model : engine::RenderRegistry::List<engine::ModelRenderer>())
    EXPECT_NE(model->model(), nullptr) << model->gameObject()->name();
  int world = 0;
  for (const engine::Canvas* canvas : engine::Canvas::ActiveCanvases())
    world += canvas->renderMode() == engine::CanvasRenderMode::WorldSpace ? 1 : 0;
  EXPECT_EQ(world, 2) << "the gun's ammunition display and the terminal's panel";

  const engine::GameObject* walker = engine::GameObject::Find("GalleryWalker");
  ASSERT_NE(walker, nullptr);
  // A few frames go by before the starting point is taken, so the distance below measures walking
  // and not the first placement.
  for (int i = 0; i < 5; ++i) engine.Tick();
  // Kept as a copy, since the walker's own position changes with the ticks that follow.
  const glm::vec3 before = walker->transform()->position();
  for (int i = 0; i < 60; ++i) engine.Tick();
  EXPECT_GT(glm::distance(before, walker->transform()->position()), 0.5f);

  // Drawn, it shows pictures from the atlas and both world canvases in their own layers.
  engine::UiBatch batch;
  batch.Begin(1920, 1080);
  engine::DrawCanvases(batch);
  EXPECT_EQ(batch.worldLayers().size(), 2u);
  // Many draw commands share a texture; the set leaves each one to be looked up once.
  std::set<engine::TextureId> textures;
  for (const auto& command : batch.commands()) textures.insert(command.texture);
  bool atlas = false;
  for (engine::TextureId id : textures) {
    // The atlas is recognised by its width alone, and an id the batch holds no texture for is
    // passed over.
    const engine::UiBatch::Texture* t = batch.texture(id);
    atlas = atlas || (t != nullptr && t->width == engine::SpriteAtlas::kSize);
  }
  EXPECT_TRUE(atlas);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
  engine.Shutdown();
  // Cleared after the shutdown, so that nothing of the engine is still using the sprites and the
  // next test starts with an empty registry.
  engine::SpriteRegistry::Clear();
}

TEST(GalleryScene, RunsHeadlessFromTheCommandLine) {
  const auto parsed = app::ParseCommandLine({"--gallery", "--headless", "--frames", "60"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_FALSE(parsed.options->startRaid);
  // A copy is needed because the parsed result is const and the data folder is still to be filled
  // in.
  app::Options options = *parsed.options;
  options.dataDir = (std::filesystem::path(testing::TempDir()) / "exfil_gallery").string();
  int status = -1;
  const std::string text = testing_support::RunAndCapture(options, status);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("exfil: gallery: "), std::string::npos) << text;
  EXPECT_NE(text.find("over the raid level"), std::string::npos) << text;
  EXPECT_NE(text.find("ran 60 frames"), std::string::npos) << text;
  engine::DataFolder::SetOverride({});
  engine::SpriteRegistry::Clear();

  // The gallery counts as a starting scene, so it cannot be combined with a raid, and as a bare
  // flag it takes no value.
  EXPECT_FALSE(app::ParseCommandLine({"--gallery", "--start-raid"}).options);
  EXPECT_FALSE(app::ParseCommandLine({"--gallery=1"}).options);
}

}  // namespace
