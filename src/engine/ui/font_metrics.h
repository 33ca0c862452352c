#pragma once

namespace engine {

/// Glyph measurements the text layout needs, in interface units for a font size in interface
/// units. The renderer supplies the real font's; tests and headless runs use the fixed
/// MonospaceFontMetrics so layouts are the same everywhere.
class IFontMetrics {
 public:
  virtual ~IFontMetrics() = default;
  /// Horizontal advance of `codepoint` at `size`.
  virtual float Advance(char32_t codepoint, float size) const = 0;
  /// Distance between baselines of single-spaced lines.
  virtual float LineHeight(float size) const = 0;
  /// Height above the baseline.
  virtual float Ascent(float size) const = 0;
};

/// Half an em for narrow characters, a full em for CJK and full-width ones; lines 1.2 em with
/// a 0.8 em ascent.
class MonospaceFontMetrics final : public IFontMetrics {
 public:
  float Advance(char32_t codepoint, float size) const override;
  float LineHeight(float size) const override { return size * 1.2f; }
  float Ascent(float size) const override { return size * 0.8f; }
};

/// The metrics text layouts use: the installed ones (renderer), else the monospace fallback.
struct FontMetrics {
  FontMetrics() = delete;
  static const IFontMetrics& Current();
  /// Installs `metrics` (nullptr: back to the fallback); texts lay out again on their next use.
  static void SetCurrent(const IFontMetrics* metrics);
  /// Bumped on every SetCurrent.
  static unsigned version();
};

/// Characters between which a line may break without a space: ideographs, kana, hangul,
/// full-width forms and CJK punctuation.
bool IsCjk(char32_t codepoint);
/// Drawn a full em wide by the monospace metrics.
bool IsWide(char32_t codepoint);

}  // namespace engine
