/*
 * Translates text by exact lookup first, then by templates whose placeholders {0} to {9} stand for
 * varying parts. Add stores each pair as an entry and, when it has placeholders, also as a Pattern
 * cut into literal and placeholder pieces. Translate runs Match over the patterns in stored order,
 * and the first that fits supplies the captures to fill in.
 */
#include "engine/ui/string_table.h"

#include <algorithm>

namespace engine {
namespace {

/// The placeholder index at `at` ("{7}" -> 7), or -1.
int PlaceholderAt(std::string_view text, std::size_t at) {
  // Needs exactly one digit between the braces, so "{12}" is ordinary text.
  if (at + 2 >= text.size() || text[at] != '{' || text[at + 2] != '}') return -1;
  const char digit = text[at + 1];
  return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

}  // namespace

// Sets one bit per index: "{0} of {2}" gives 1 + 4 = 5. Repeats and order leave no trace, so a
// translation may reorder its placeholders.
unsigned PlaceholderMask(std::string_view text) {
  unsigned mask = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const int index = PlaceholderAt(text, i); index >= 0) mask |= 1u << index;
  }
  return mask;
}

StringTable::AddResult StringTable::Add(std::string_view source, std::string_view translation) {
  if (source.empty()) return AddResult::EmptySource;
  const unsigned mask = PlaceholderMask(source);
  // Guarantees that every index Translate meets in the translation was captured by Match.
  if (mask != PlaceholderMask(translation)) return AddResult::PlaceholdersDiffer;
  Pattern pattern;
  if (mask != 0) {
    std::string literal;
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (const int index = PlaceholderAt(source, i); index >= 0) {
        // In "{0}{1}" no literal marks where the first value ends, so it is refused. The refusals
        // all come before the table is touched.
        if (literal.empty() && !pattern.pieces.empty()) return AddResult::AdjacentPlaceholders;
        if (!literal.empty()) pattern.pieces.push_back({std::move(literal), -1});
        literal.clear();
        pattern.pieces.push_back({{}, index});
        i += 2;
      } else {
        literal += source[i];
      }
    }
    if (!literal.empty()) pattern.pieces.push_back({std::move(literal), -1});
    pattern.source.assign(source);
    pattern.translation.assign(translation);
  }
  auto [entry, added] = m_Entries.try_emplace(std::string(source), translation);
  if (!added) entry->second.assign(translation);
  if (mask != 0) {
    // A replaced pattern moves to the back of the matching order.
    if (!added) std::erase_if(m_Patterns, [&](const Pattern& p) { return p.source == source; });
    m_Patterns.push_back(std::move(pattern));
  }
  return added ? AddResult::Added : AddResult::Replaced;
}

const std::string* StringTable::Find(std::string_view source) const {
  auto entry = m_Entries.find(source);
  return entry != m_Entries.end() ? &entry->second : nullptr;
}

// Walks text and pieces together. For "{0} of {1}" and "3 of 10", " of " is found at 1, capturing
// "3"; `at` moves to 5 and the trailing placeholder takes "10".
bool StringTable::Match(const Pattern& pattern, std::string_view text, Captures& captures) {
  std::size_t at = 0;
  int open = -1;  // the placeholder waiting for the next literal to end it
  for (const Piece& piece : pattern.pieces) {
    if (piece.placeholder >= 0) {
      open = piece.placeholder;
      continue;
    }
    if (open < 0) {
      if (text.substr(at, piece.literal.size()) != piece.literal) return false;
    } else {
      // A placeholder stands for at least one character, and the first place its literal shows
      // ends it: the filled-in values are numbers that never hold the template's own words.
      const std::size_t found =
          at < text.size() ? text.find(piece.literal, at + 1) : std::string_view::npos;
      if (found == std::string_view::npos) return false;
      captures[static_cast<std::size_t>(open)] = text.substr(at, found - at);
      at = found;
      open = -1;
    }
    at += piece.literal.size();
  }
  if (open >= 0) {
    if (at >= text.size()) return false;
    captures[static_cast<std::size_t>(open)] = text.substr(at);
    return true;
  }
  // Without a trailing placeholder, leftover text means no match.
  return at == text.size();
}

bool StringTable::Covers(std::string_view text) const {
  std::string scratch;
  // Runs the real translation, so both answers always agree.
  return Translate(text, scratch);
}

bool StringTable::Translate(std::string_view text, std::string& out) const {
  if (const std::string* entry = Find(text)) {
    out.assign(*entry);
    return true;
  }
  Captures captures;
  for (const Pattern& pattern : m_Patterns) {
    if (!Match(pattern, text, captures)) continue;
    // The captures still point into `text`, so `text` must not be a view of `out`.
    out.clear();
    const std::string_view translation = pattern.translation;
    for (std::size_t i = 0; i < translation.size(); ++i) {
      if (const int index = PlaceholderAt(translation, i); index >= 0) {
        // A filled-in value that is itself a text of the table (a control's name) is
        // translated too; numbers have no entry and stay.
        const std::string_view value = captures[static_cast<std::size_t>(index)];
        const std::string* entry = Find(value);
        out.append(entry != nullptr ? std::string_view(*entry) : value);
        i += 2;
      } else {
        out += translation[i];
      }
    }
    return true;
  }
  return false;
}

}  // namespace engine
