#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

/// Starts the save-data manager on a profile whose file `fileName` holds `data` and whose other
/// three files are a first-run profile's, runs a frame and ends the session, then checks what
/// the manager promises of any file: the records it hands out are usable (counts not negative,
/// every gun once, one gun per slot, settings in range), what it wrote reads back with nothing
/// to repair, and the input's bytes are still somewhere in the folder.
void FuzzProfileFile(std::string_view fileName, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
