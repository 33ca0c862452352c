#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Interface texts in a second language, keyed by the text exactly as the game writes it. A key
/// holding "{0}".."{9}" is a pattern: a text it matches (each placeholder standing for a
/// non-empty run, such as a number) comes out as the translation with the same runs put back,
/// each translated when it is an entry itself, so a template needs one entry however the game
/// fills it in.
class StringTable {
 public:
  static constexpr int kMaxPlaceholders = 10;  // "{0}".."{9}"

  enum class AddResult { Added, Replaced, EmptySource, PlaceholdersDiffer, AdjacentPlaceholders };

  /// Adds `source` -> `translation`. Refused (and nothing changes) when the two do not name the
  /// same placeholders, or when the source puts two placeholders side by side, which no text
  /// could be split between unambiguously.
  AddResult Add(std::string_view source, std::string_view translation);

  std::size_t size() const { return m_Entries.size(); }
  bool empty() const { return m_Entries.empty(); }
  /// The entry for exactly `source`, or null.
  const std::string* Find(std::string_view source) const;
  /// Whether `text` has an entry, directly or through a pattern.
  bool Covers(std::string_view text) const;
  /// Writes the translation of `text` into `out`: its own entry, else the first pattern that
  /// matches it. Returns false, leaving `out` alone, when neither does. Reuses `out`'s capacity.
  bool Translate(std::string_view text, std::string& out) const;

 private:
  struct Piece {
    std::string literal;  // empty for a placeholder
    int placeholder = -1;
  };
  struct Pattern {
    std::string source;
    std::vector<Piece> pieces;
    std::string translation;
  };
  using Captures = std::array<std::string_view, kMaxPlaceholders>;

  static bool Match(const Pattern& pattern, std::string_view text, Captures& captures);

  std::map<std::string, std::string, std::less<>> m_Entries;
  std::vector<Pattern> m_Patterns;  // in the order they were added
};

/// Indices of the "{0}".."{9}" placeholders in `text`, one bit each.
unsigned PlaceholderMask(std::string_view text);

}  // namespace engine
