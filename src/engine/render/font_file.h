#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Reads a font file named from outside (command line, settings) without trusting it: only a
/// regular file of at most kMaxBytes is read, and anything else is refused before a byte of it
/// is read, so a folder, a pipe or a device can neither block nor exhaust memory.
struct FontFile {
  FontFile() = delete;
  static constexpr std::uint64_t kMaxBytes = 64u << 20;  // the largest CJK collections are ~30 MiB

  /// The whole file, or nullopt with `reason` set to a short phrase for the log ("is a folder",
  /// "is empty", ...). Never throws.
  static std::optional<std::vector<std::uint8_t>> Read(std::string_view path, std::string& reason);
};

}  // namespace engine
