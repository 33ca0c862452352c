/*
 * Feeds the WAV reader files built byte by byte, both well-formed and broken. A small builder
 * writes the header and chunks from a few fields, and tests bend those fields or patch single
 * bytes afterwards. Decode is checked on memory for sample values and error texts, and Load on
 * real paths for what it logs. Byte offsets in the patches depend on the builder's layout, so a
 * change to Build must be matched there.
 */
#include "engine/audio/wav_reader.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "support/log_capture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// WAV numbers are little-endian, low byte first, and the casts drop the higher bits. The rate
// 22050 is 0x5622, so Put32 writes 22 56 00 00.
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Reads exactly four characters, so a tag must be padded with spaces, as "fmt " is.
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Describes a WAV file to build. The defaults give a valid 16-bit mono header with no samples, and
// a test changes only what it is about.
struct Wav {
  unsigned format = 1, channels = 1, bits = 16, rate = 22050;
  int blockAlign = -1;  // -1: the right one
  Bytes samples;
  std::uint32_t dataSize = 0xFFFFFFFF;  // 0xFFFFFFFF: the real size
  bool extensible = false;
  bool junkFirst = false;

  Bytes Build() const {
    Bytes b;
    PutTag(b, "RIFF");
    // The overall RIFF size stays 0; the files that decode show that the reader does not depend on
    // it.
    Put32(b, 0);
    PutTag(b, "WAVE");
    if (junkFirst) {  // an odd-sized chunk before the format, padded to a word
      PutTag(b, "LIST");
      // The size counts the three real bytes, not the padding byte; a reader that forgets the
      // padding would look for the next chunk one byte early.
      Put32(b, 3);
      b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    PutTag(b, "fmt ");
    // The extensible form is the 16 basic bytes, a 2-byte length field and 22 bytes of extension.
    Put32(b, extensible ? 40 : 16);
    // An extensible header holds only the marker 0xFFFE here; the real format number follows in
    // the extension.
    Put16(b, extensible ? 0xFFFE : format);
    Put16(b, channels);
    Put32(b, rate);
    const unsigned align =
        blockAlign >= 0 ? static_cast<unsigned>(blockAlign) : channels * bits / 8;
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
    if (extensible) {
      Put16(b, 22);
      Put16(b, bits);
      Put32(b, 3);
      // The first two bytes of the 16-byte subformat carry the real format number, and zeros fill
      // the other 14.
      Put16(b, format);
      b.insert(b.end(), 14, 0);
    }
    PutTag(b, "data");
    Put32(b, dataSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(samples.size()) : dataSize);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
  }
};

TEST(WavReader, DecodesEachSampleFormat) {
  struct Case {
    const char* name;
    Wav wav;
    std::vector<float> expected;
  };
  Wav s16;
  s16.channels = 2;
  s16.samples = {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80};  // 0.5, -0.5, ~1, -1
  Wav u8;
  u8.bits = 8;
  // Eight-bit samples are unsigned with silence at 128, so 192 gives (192 - 128) / 128 = 0.5 and 0
  // gives -1.
  u8.samples = {128, 192, 0};
  Wav f32;
  f32.format = 3;
  f32.bits = 32;
  f32.extensible = true;
  f32.samples = {0x00, 0x00, 0x80, 0x3E};  // 0.25f
  Wav s24;
  s24.bits = 24;
  s24.junkFirst = true;
  // Low byte first this is 0xC00000, which as a signed 24-bit number is -4194304; divided by
  // 8388608 it gives -0.5.
  s24.samples = {0x00, 0x00, 0xC0};  // -0.5
  const Case cases[] = {
      {"s16 stereo", s16, {0.5f, -0.5f, 32767.f / 32768.f, -1.f}},
      {"u8 mono", u8, {0.f, 0.5f, -1.f}},
      {"float extensible", f32, {0.25f}},
      {"s24 after a padded chunk", s24, {-0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto clip = engine::WavReader::Decode(c.wav.Build(), "w", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), static_cast<int>(c.wav.channels));
    ASSERT_EQ(clip->data().size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_FLOAT_EQ(clip->data()[i], c.expected[i]);
  }
}

TEST(WavReader, RefusesBrokenFilesWithoutReadingPastTheirEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  Wav sixChannels;
  sixChannels.channels = 6;
  Wav badAlign;
  badAlign.blockAlign = 7;
  Wav adpcm;
  adpcm.format = 2;
  adpcm.bits = 4;
  Bytes shortFormat = Wav{}.Build();
  // In a plain built file the RIFF header takes bytes 0 to 11, the "fmt " tag 12 to 15, and its
  // size 16 to 19.
  shortFormat[16] = 8;  // fmt size 8: too short to hold a format
  Bytes hugeChunk = Wav{}.Build();
  hugeChunk[16] = 0xF0;  // fmt size claims far more than the file holds
  hugeChunk[19] = 0x7F;
  Bytes noData = Wav{}.Build();
  // 36 bytes end right after the format chunk, before the "data" tag.
  noData.resize(36);
  Wav noChannels;
  noChannels.channels = 0;
  Wav noRate;
  noRate.rate = 0;
  Wav noFrames;
  noFrames.samples = {0x11};  // half a 16-bit frame
  Wav tooLong;                // one byte a second: a small file that plays for hours
  tooLong.bits = 8;
  tooLong.rate = 1;
  // 601 one-byte samples at one a second last 601 s, a single second over the limit.
  tooLong.samples.assign(10 * 60 + 1, 128);
  Bytes dataFirst;  // a data chunk claiming 4 GiB hides the format chunk behind it
  PutTag(dataFirst, "RIFF");
  Put32(dataFirst, 0);
  PutTag(dataFirst, "WAVE");
  PutTag(dataFirst, "data");
  Put32(dataFirst, 0xFFFFFFF0u);
  const Bytes rest = Wav{}.Build();
  // Skips the 12 bytes of the second RIFF header so that only its chunks are appended.
  dataFirst.insert(dataFirst.end(), rest.begin() + 12, rest.end());
  const Case cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"six channels", sixChannels.Build(), "only mono and stereo are supported (got 6 channels)"},
      {"block alignment", badAlign.Build(), "block alignment 7 does not match the format"},
      {"adpcm", adpcm.Build(), "unsupported sample format 2 with 4 bits"},
      {"short format", shortFormat, "format chunk is too short"},
      {"huge chunk", hugeChunk, "chunk runs past the end of the file"},
      {"no data", noData, "no data chunk"},
      {"zero channels", noChannels.Build(), "only mono and stereo are supported (got 0 channels)"},
      {"zero rate", noRate.Build(), "sample rate 0 is out of range"},
      {"no whole frame", noFrames.Build(), "data chunk holds no whole sample frame"},
      {"too long", tooLong.Build(), "sound runs longer than 10 minutes"},
      {"huge data before the format", dataFirst, "no format chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(engine::WavReader::Decode(c.bytes, "w", error), nullptr);
    // The last case must end in "no format chunk": an oversized data chunk is cut to the file's
    // end, unlike other chunks, which are refused for overrunning it.
    EXPECT_EQ(error, c.error);
  }
}

TEST(WavReader, ADataSizeBeyondTheFileKeepsTheWholeFramesThatArePresent) {
  Wav streamed;
  // Five bytes hold two 2-byte frames; the last byte is dropped. The second frame is 0x2000, and
  // 8192 / 32768 = 0.25.
  streamed.samples = {0x00, 0x40, 0x00, 0x20, 0x11};  // two frames and a stray byte
  streamed.dataSize = 1000000;
  std::string error;
  auto clip = engine::WavReader::Decode(streamed.Build(), "w", error);
  ASSERT_NE(clip, nullptr) << error;
  ASSERT_EQ(clip->samples(), 2);
  EXPECT_FLOAT_EQ(clip->data()[1], 0.25f);
}

// Files named by designer data: each bad one is refused with one error naming the file and the
// reason, without blocking on a pipe or reading a huge file, and the clip is not made.
TEST(WavReader, LoadRefusesEachBadFileWithOneError) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "bad_wavs";
  // Clears what an aborted run may have left; mkfifo, for one, fails if the path already exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Returns a function that writes the given bytes to a path. It keeps its own copy, because it
  // runs later than the call that made it.
  auto file = [](Bytes bytes) {
    return [bytes](const fs::path& p) {
      std::ofstream(p, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    };
  };
  Bytes pastTheEnd = Wav{}.Build();
  // The size becomes 255, while the whole file is only 44 bytes long.
  pastTheEnd[16] = 0xFF;  // fmt size runs past the end
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"folder.wav", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
      {"pipe.wav", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "is not a regular file"},
      {"missing.wav", [](const fs::path&) {}, "does not exist"},
      {"empty.wav", file({}), "is empty"},
      {"huge.wav",
       [](const fs::path& p) {
         std::ofstream(p).put('R');
         // One byte over the limit is enough to be refused, and growing the file this way avoids
         // writing 64 MiB.
         fs::resize_file(p, engine::WavReader::kMaxFileBytes + 1);  // sparse
       },
       "is larger than 64 MiB"},
      {"text.wav", file({'h', 'i'}), "not a RIFF/WAVE file"},
      {"past_the_end.wav", file(pastTheEnd), "chunk runs past the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / c.name;
    c.make(path);
    // Capturing starts after the file is made, so only what Load logs is counted.
    testing_support::LogCapture log;
    EXPECT_EQ(engine::WavReader::Load(path), nullptr);
    const auto lines = log.Lines();
    // Has to be an ASSERT, since the lines below read lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(lines[0].text.starts_with(path.generic_string() + ": ")) << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
  }

  Wav good;
  good.samples = {0x00, 0x40};
  const fs::path path = dir / "beep.wav";
  file(good.Build())(path);
  testing_support::LogCapture log;
  auto clip = engine::WavReader::Load(path);
  ASSERT_NE(clip, nullptr);
  // A loaded clip takes its name from the file name without the extension.
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(log.Lines().size(), 0u);
  fs::remove_all(dir);
}

}  // namespace
