#pragma once

#include <string>
#include <string_view>

#include "engine/ui/string_table.h"

namespace engine {

/// The language every `Text` shows. The game installs a table and turns it on or off; texts keep
/// what they were given and show its translation while the table is on, so switching reaches
/// every label on screen without its owner writing it again. Main thread only.
class TextTranslator {
 public:
  TextTranslator() = delete;

  /// Replaces the table; texts take it up the next time they are read.
  static void Install(StringTable table);
  /// On: texts show their translations; off: the texts exactly as the game wrote them.
  static void SetEnabled(bool enabled);
  static bool enabled() { return s_Enabled; }
  static const StringTable& table() { return s_Table; }
  /// Changes whenever what a text shows may have changed.
  static unsigned version() { return s_Version; }

  /// Writes into `out` what `text` shows now. False, leaving `out` alone, when it shows as
  /// written: the translator is off, the text is plain ASCII (never a key), or it has no entry.
  static bool Translate(std::string_view text, std::string& out);

 private:
  static inline StringTable s_Table;
  static inline bool s_Enabled = false;
  static inline unsigned s_Version = 0;
};

}  // namespace engine
