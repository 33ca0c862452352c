/*
 * Turns JSON text into a table from source text to translation, keeping good entries and reporting
 * bad ones. Load and Parse differ only in where the text comes from; Read then checks the outer
 * shape and passes each entry to ReadEntry. Problems are reported through the JSON values, and the
 * document's total is copied once the walk is over.
 */
#include "game/ui/language/string_table_file.h"

#include <algorithm>
#include <string>

#include "engine/base/json.h"

namespace game {
namespace {

using engine::JsonValue;
using engine::StringTable;

// In UTF-8 every byte of a character beyond ASCII is 0x80 or more. The cast matters where char is
// signed: the byte 0xE4 would otherwise read as -28 and never pass the test. An empty text gives
// false.
bool HasNonAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

void ReadEntry(const JsonValue& value, const std::string& source, StringTable& table) {
  if (!value.IsString()) {
    value.Error("must be a text; entry skipped");
    return;
  }
  const std::string translation = value.AsString("");
  if (translation.empty()) {
    value.Error("is empty; entry skipped", false);
    return;
  }
  // Texts in plain ASCII are never looked up, so such an entry would silently do nothing.
  if (!HasNonAscii(source)) {
    value.Error("the key holds no Chinese, so no text ever shows it; entry skipped", false);
    return;
  }
  // Replaced counts as success like Added; every other result leaves the entry out with a report.
  switch (table.Add(source, translation)) {
    case StringTable::AddResult::Added:
    case StringTable::AddResult::Replaced:
      return;
    case StringTable::AddResult::EmptySource:
      value.Error("the key is empty; entry skipped", false);
      return;
    case StringTable::AddResult::PlaceholdersDiffer:
      value.Error("must hold the same placeholders ({0}, {1}, ...) as its key; entry skipped");
      return;
    case StringTable::AddResult::AdjacentPlaceholders:
      value.Error(
          "the key has two placeholders side by side, which no text can be split "
          "between; entry skipped",
          false);
      return;
  }
}

StringTableFile Read(const engine::JsonDocument& document, bool read) {
  StringTableFile file;
  if (!read) {
    // A document that could not be read has no content to check, so the result is an empty table
    // and a fixed count of one.
    file.errorCount = 1;
    return file;
  }
  const JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object");
  } else {
    root.WarnUnknownKeys({"language", "strings"});
    root.RequireString("language", "");
    const JsonValue strings = root.RequireObject("strings");
    // Checked again after RequireObject, so a `strings` of the wrong kind leaves the table empty
    // instead of being walked.
    if (strings.IsObject()) {
      for (const std::string& source : strings.Keys())
        ReadEntry(strings[source], source, file.table);
    }
  }
  // Taken last, so it includes what ReadEntry reported.
  file.errorCount = document.ErrorCount();
  return file;
}

}  // namespace

StringTableFile StringTableFile::Load(const std::filesystem::path& file, std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Load(file, label);
  return Read(document, read);
}

StringTableFile StringTableFile::Parse(std::string_view text, std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Parse(text, label);
  return Read(document, read);
}

}  // namespace game
