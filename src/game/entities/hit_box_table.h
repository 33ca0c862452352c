#pragma once

#include <filesystem>
#include <map>
#include <string_view>

#include "game/entities/entity_types.h"

namespace game {

/// Damage multiplier per body region, and how many problems reading it met. Each problem was
/// logged as `file: key: problem (got X)`; a region whose value was refused is left out, so a
/// hit on it deals no damage rather than a guessed amount.
struct HitBoxTableResult {
  std::map<HitBoxTypeE, float> hitBoxDictionary;
  int errorCount = 0;
  int warningCount = 0;

  /// A raid must not start on multipliers that had errors.
  bool IsValid() const { return errorCount == 0; }
};

/// Reads the battle manager's hit-box multipliers (`data/hit_boxes.json`):
/// `{"hitBoxDictionary": {"Common": x, "Head": x, "Limb": x, "Torso": x}}`, every region required,
/// each a factor of at least 0. Never throws.
class HitBoxTable {
 public:
  static constexpr std::string_view kFileName = "hit_boxes.json";
  static constexpr std::string_view kFileLabel = "data/hit_boxes.json";

  /// `file` is read from disk; messages name it by `label`.
  static HitBoxTableResult Load(const std::filesystem::path& file,
                                std::string_view label = kFileLabel);
  static HitBoxTableResult Parse(std::string_view text, std::string_view label = kFileLabel);
};

}  // namespace game
