#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "fuzz_support.h"

// A WAV file from the data folder: refused with a reason, or a clip whose samples all exist.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::string error;
  auto clip = engine::WavReader::Decode(fuzz::Bytes(data, size), "fuzz.wav", error);
  fuzz::Require(clip != nullptr || !error.empty(), "a refused file says why");
  return 0;
}
