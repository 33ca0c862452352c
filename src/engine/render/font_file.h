#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/regular_file.h"

namespace engine {

/// Reads a font file named from outside (command line, settings) as ReadRegularFile does, up
/// to the size of the largest font worth loading.
struct FontFile {
  FontFile() = delete;
  static constexpr std::uint64_t kMaxBytes = 64u << 20;  // the largest CJK collections are ~30 MiB

  /// The whole file, or nullopt with `reason` set to a short phrase for the log ("is a folder",
  /// "is empty", ...). Never throws.
  static std::optional<std::vector<std::uint8_t>> Read(std::string_view path, std::string& reason) {
    return ReadRegularFile(path, kMaxBytes, reason);
  }
};

}  // namespace engine
