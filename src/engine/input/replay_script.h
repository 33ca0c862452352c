#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

/// Outcome of loading scripted input. `message` names the file, the line and the problem on
/// failure ("run.jsonl:3: phase: must be \"down\", \"move\" or \"up\" (got \"press\")").
struct ReplayLoadResult {
  bool ok = false;
  std::string message;
  int eventCount = 0;
};

/// Scripted input: JSON lines, one event each, stamped with the tick (Time::frameCount) whose
/// input phase delivers it:
///   {"frame":F,"key":"W","down":true}                      SDL key name
///   {"frame":F,"pointer":P,"phase":"down","x":X,"y":Y}     reference units, bottom-left origin
///   {"frame":F,"axis":"leftx","value":V}                   SDL controller axis, V in [-1, 1]
///   {"frame":F,"button":"a","down":true}                   SDL controller button
///   {"frame":F,"mouse":"left","down":true}                 left, right or middle, at the cursor
///   {"frame":F,"mouseMotion":[DX,DY]}                      pixels of the reference screen, +Y down
///   {"frame":F,"app":"background"}                         also foreground, lowMemory, terminating
/// Blank lines are skipped. Any bad line refuses the whole script: a half-read replay would not
/// reproduce the run it was recorded from.
class ReplayScript {
 public:
  static constexpr int kMaxPointerId = 63;
  /// Pointer coordinates beyond this many reference units from the origin are refused: a
  /// finger is never fifty screens away, and values near the float limit overflow to infinity
  /// in the first sum the interface makes with them.
  static constexpr double kMaxCoordinate = 100000.0;
  /// Mouse motion of one line beyond this many pixels on either axis is refused: a hand moves
  /// a mouse a few screens a tick at most.
  static constexpr double kMaxMouseMotion = 10000.0;

  struct Entry {
    std::int64_t frame = 0;
    InputEvent event;
  };

  ReplayLoadResult Load(const std::filesystem::path& path);
  /// Parses `text`; `label` names the source in messages.
  ReplayLoadResult Parse(std::string_view text, std::string_view label);

  /// Entries in delivery order: by frame, then by line.
  std::span<const Entry> entries() const { return m_Entries; }
  bool empty() const { return m_Entries.empty(); }
  /// The last frame that carries an event (0 when empty).
  std::int64_t lastFrame() const { return m_Entries.empty() ? 0 : m_Entries.back().frame; }

 private:
  std::vector<Entry> m_Entries;
};

}  // namespace engine
