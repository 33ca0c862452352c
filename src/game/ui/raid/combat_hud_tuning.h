#pragma once

#include <filesystem>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace game {

/// The combat HUD's authored values (`data/ui/combat_hud.json`).
struct CombatHudTuning {
  static constexpr std::string_view kFileLabel = "data/ui/combat_hud.json";

  float offsetUnit = 350.f;      // interface units of crosshair spread per unit of inaccuracy
  float offsetLerpSpeed = 15.f;  // per second: how fast the spread follows the inaccuracy
  float fadeTime = 0.3f;         // seconds the hit marker takes to fade and settle
  glm::vec3 shakeRotDir{0.f, 0.f, 15.f};  // degrees per axis of the hit marker's shake
  glm::vec3 shakePosDir{6.f, 6.f, 0.f};   // interface units per axis of the hit marker's shake
  int shakeVibrato = 10;                  // swings per second
  glm::vec4 hideCol{1.f, 0.f, 0.f, 0.f};  // resting colour of the vignette and its arrow
  int errorCount = 0;

  /// Problems are logged as `file: key: problem`; a bad value keeps its default.
  static CombatHudTuning Load(const std::filesystem::path& file,
                              std::string_view label = kFileLabel);
  static CombatHudTuning Parse(std::string_view text, std::string_view label = kFileLabel);
};

}  // namespace game
