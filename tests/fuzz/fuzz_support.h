#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

// What every fuzz target shares: quiet logs, the input as text, a scratch folder of its own and
// a loud stop when a property the loaders promise does not hold.
namespace fuzz {

/// Silences the log (every rejected input logs, and writing it would slow the run tenfold);
/// EXFIL_FUZZ_LOG=1 keeps it. Call once from LLVMFuzzerInitialize or the first input.
void QuietLog();

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
  return {data, size};
}

/// A folder of this process's own under the temporary folder, created empty on first use.
const std::filesystem::path& ScratchFolder();
/// Removes everything inside `folder`.
void EmptyFolder(const std::filesystem::path& folder);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

/// The game's shipped designer data.
std::filesystem::path GameData();

/// Stops the run with `what` when `holds` is false: libFuzzer keeps the input as a crash.
void Require(bool holds, const char* what);

}  // namespace fuzz
