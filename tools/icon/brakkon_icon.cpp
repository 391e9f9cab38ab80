// Draws Brakkon's application icon, a target over the burst of a punch, as PNG files at the
// sizes the desktop's icon theme asks for: brakkon_icon OUTDIR NAME SIZE... writes
// OUTDIR/SIZExSIZE/apps/NAME.png for each size. Drawn from shapes at every size (4x4 samples a
// pixel), so a 16-pixel icon is as clean as a 512-pixel one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Rgba {
  float r, g, b, a;
};

constexpr float kPi = 3.14159265358979f;

// The burst: a ten-pointed star behind the target.
bool inBurst(float x, float y) {
  const float r = std::hypot(x, y);
  if (r > 0.98f) return false;
  const int points = 10;
  float a = std::atan2(y, x) + kPi / 2;  // a point straight up
  const float step = 2 * kPi / points;
  a = std::fmod(std::fmod(a, step) + step, step);
  // Distance from the centre to the star's edge along this angle: a straight line from a tip
  // (radius 0.98) to the notch between tips (radius 0.70).
  const float tip = 0.98f, notch = 0.70f;
  const float half = step / 2;
  const float ang = a <= half ? a : step - a;  // 0 at a tip, half at a notch
  const float tx = tip, ty = 0;
  const float nx = notch * std::cos(half), ny = notch * std::sin(half);
  // Where the ray at this angle crosses the edge from the tip to the notch.
  const float dx = std::cos(ang), dy = std::sin(ang);
  const float ex = nx - tx, ey = ny - ty;
  const float denom = dx * ey - dy * ex;
  const float s = (tx * ey - ty * ex) / denom;
  return r <= s;
}

Rgba sample(float x, float y) {
  const float r = std::hypot(x, y);
  if (r <= 0.13f) return {1, 1, 1, 1};              // the target's centre
  if (r <= 0.42f) return {0.91f, 0.25f, 0.23f, 1};  // red
  if (r <= 0.52f) return {1, 1, 1, 1};              // white ring
  if (r <= 0.66f) return {0.91f, 0.25f, 0.23f, 1};  // red ring
  if (r <= 0.74f) return {0.12f, 0.14f, 0.25f, 1};  // dark rim
  if (inBurst(x, y)) {
    const float glow = std::clamp((r - 0.74f) / 0.24f, 0.f, 1.f);  // yellow to orange outwards
    return {1.f, 0.80f - 0.22f * glow, 0.20f - 0.12f * glow, 1};
  }
  return {0, 0, 0, 0};
}

std::vector<std::uint8_t> draw(int size) {
  constexpr int kSub = 4;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sj = 0; sj < kSub; ++sj)
        for (int si = 0; si < kSub; ++si) {
          const float x = ((i + (si + 0.5f) / kSub) / size) * 2 - 1;
          const float y = 1 - ((j + (sj + 0.5f) / kSub) / size) * 2;
          const Rgba c = sample(x, y);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      std::uint8_t* p = &px[(static_cast<std::size_t>(j) * size + i) * 4];
      auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
      };
      // Straight (not premultiplied) colour, as PNG keeps it.
      p[0] = a > 0 ? byte(r / a) : 0;
      p[1] = a > 0 ? byte(g / a) : 0;
      p[2] = a > 0 ? byte(b / a) : 0;
      p[3] = byte(a / (kSub * kSub));
    }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: brakkon_icon OUTDIR NAME SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string name = argv[2];
  for (int k = 3; k < argc; ++k) {
    char* end = nullptr;
    const long size = std::strtol(argv[k], &end, 10);
    if (*argv[k] == '\0' || *end != '\0' || size < 8 || size > 1024) {
      std::fprintf(stderr, "brakkon_icon: a size is a whole number of pixels from 8 to 1024, not %s\n",
                   argv[k]);
      return 2;
    }
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / dim / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto px = draw(static_cast<int>(size));
    const std::string file = (dir / (name + ".png")).string();
    if (ec || !stbi_write_png(file.c_str(), static_cast<int>(size), static_cast<int>(size), 4, px.data(),
                              static_cast<int>(size) * 4)) {
      std::fprintf(stderr, "brakkon_icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
