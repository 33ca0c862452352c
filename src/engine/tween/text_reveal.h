#pragma once

#include <string>
#include <string_view>

#include "engine/tween/tween.h"

namespace engine {
class Random;
}

// Typing a text in glyph by glyph: UTF-8 code points and inline sprites count as one glyph each,
// markup (when rich text is on) is never cut, and glyphs not yet shown may scramble.
namespace engine::text_reveal {

/// Visible characters of `text`: code points and sprites, markup excluded when `richText`.
int CountGlyphs(std::string_view text, bool richText);

/// The characters a scramble draws from; empty for `ScrambleMode::None`.
std::string_view ScrambleCharacters(ScrambleMode mode, std::string_view custom);

/// Writes into `out` the first `shown` glyphs of `text` with all of its markup; the glyphs after
/// them are drawn from `scrambleSet` with `rng` (layout characters stay), or, without a scramble,
/// the rest of `previous` shows on beyond them, stripped of its markup. `out` keeps its capacity,
/// so a reveal in steady state allocates nothing.
void Reveal(std::string_view text, std::string_view previous, int shown, bool richText,
            std::string_view scrambleSet, Random& rng, std::string& out);

}  // namespace engine::text_reveal
