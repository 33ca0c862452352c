#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Reads a file named from outside (command line, settings, designer data) without trusting
/// it: only a regular file of 1 to `maxBytes` bytes is read, and anything else is refused
/// before a byte of it is read, so a folder, a pipe or a device can neither block nor exhaust
/// memory. The whole file, or nullopt with `reason` set to a short phrase for the log after the
/// file's name ("is a folder", "is empty", "is larger than 64 MiB", ...). Never throws.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(std::string_view path,
                                                         std::uint64_t maxBytes,
                                                         std::string& reason);

}  // namespace engine
