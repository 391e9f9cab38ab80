// PNG files from RGBA pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

// Rows top first, 4 bytes a pixel. Answers whether the whole file was written.
bool writePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);
// A frame with nothing drawn (the headless face has no pixels): a dark grey picture of the
// screen's size, so that what waits for a capture file still finds one.
bool writeBlankPng(const std::filesystem::path& path, int width, int height);

}  // namespace platform
