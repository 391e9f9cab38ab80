/*
 * Encodes RGBA pixels to PNG in memory through stb_image_write, then writes the finished bytes to
 * disk. The blank variant fills a grey buffer and hands it to the same writer, so both go through
 * the temporary file.
 */
#include "platform/png_writer.h"

#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {
void appendBytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(ctx);
  auto* bytes = static_cast<unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool writePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  // The buffer may be longer than needed but not shorter: 640 x 480 needs 1,228,800 bytes.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
  std::vector<unsigned char> encoded;
  if (!stbi_write_png_to_func(appendBytes, &encoded, width, height, 4, rgba.data(), width * 4)) return false;
  // Written under a temporary name and renamed, so that a reader never sees half a file.
  auto tmp = path;
  tmp += ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(encoded.data(), 1, encoded.size(), f) == encoded.size();
  // Closing comes first so that it happens even after a short write; its result counts because
  // buffered bytes may fail to reach the disk only then.
  ok = (std::fclose(f) == 0) && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

bool writeBlankPng(const std::filesystem::path& path, int width, int height) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = px[i + 1] = px[i + 2] = 40;
    px[i + 3] = 255;
  }
  return writePng(path, width, height, px);
}

}  // namespace platform
