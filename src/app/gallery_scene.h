#pragma once

#include <cstdint>
#include <filesystem>

namespace app {

/// What BuildGalleryScene put up, for the run's summary and tests.
struct GalleryContents {
  bool levelBuilt = false;  // the raid level's greybox (else a small yard of its own)
  int widgets = 0;          // graphics and controls on every canvas
  int canvases = 0;         // screen and world canvases
  int walkers = 0;          // animated models
  int tweens = 0;           // looping tweens started
};

/// Fills the active scene with the interface gallery: every widget of the toolkit (images with
/// every fill, pictures, rich text in Chinese with inline sprites, buttons, toggles, sliders, a
/// scrolling list, layout groups, opacity groups, turned widgets) on screen canvases, a gun's
/// ammunition display and a terminal's panel on world canvases, looping tweens, and animated
/// greybox people over the raid level's greybox. `dataFolder` is the designer data folder
/// (sprites, level, models, animator controllers); whatever fails to load is logged and left
/// out. `seed` drives the shakes.
GalleryContents BuildGalleryScene(const std::filesystem::path& dataFolder, std::uint64_t seed);

}  // namespace app
