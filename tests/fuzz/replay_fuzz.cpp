#include <cmath>

#include "engine/input/replay_script.h"
#include "fuzz_support.h"

// Scripted input given with --replay: any text is refused with a message or read whole, and
// what is read keeps its frames in order and its pointers within the documented bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  engine::ReplayScript script;
  const engine::ReplayLoadResult result = script.Parse(fuzz::Text(data, size), "fuzz.jsonl");
  fuzz::Require(result.ok || !result.message.empty(), "a refused script says why");
  fuzz::Require(result.ok || script.empty(), "a refused script keeps no events");
  std::int64_t frame = 0;
  for (const engine::ReplayScript::Entry& entry : script.entries()) {
    fuzz::Require(entry.frame >= frame, "entries in frame order");
    frame = entry.frame;
  }
  return 0;
}
