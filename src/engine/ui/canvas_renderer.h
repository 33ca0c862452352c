#pragma once

namespace engine {

class UiBatch;

/// Draws every active screen canvas into the 2-D batch, bottom canvas first and each tree in
/// drawing order (parents under children, earlier siblings under later ones): images as
/// sprites or procedural shapes, texts glyph by glyph with their inline sprites, opacity from
/// CanvasGroups, RectMasks as clip rectangles. Reads the widgets only. Register it once with
/// the renderer: `renderer.AddUiDrawer(&DrawCanvases)`.
void DrawCanvases(UiBatch& batch);

}  // namespace engine
