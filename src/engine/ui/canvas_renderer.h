#pragma once

namespace engine {

class UiBatch;

/// Draws every active canvas into the 2-D batch, bottom canvas first and each tree in drawing
/// order (parents under children, earlier siblings under later ones): images as procedural
/// shapes or atlas pictures, filled horizontally, vertically or by sector, texts glyph by glyph
/// with their inline sprites, opacity from CanvasGroups, RectMasks as clip rectangles (the
/// bounds of a turned mask). Rotated and scaled widgets draw along their own axes. Screen
/// canvases land in window pixels; each world canvas goes to a world layer of the batch in its
/// own units, for the renderer's 3-D pass. Reads the widgets only. Register it once with the
/// renderer: `renderer.AddUiDrawer(&DrawCanvases)`.
void DrawCanvases(UiBatch& batch);

}  // namespace engine
