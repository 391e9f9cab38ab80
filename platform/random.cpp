#include "platform/random.h"

#include <utility>

namespace platform {

float Random::range(float min, float max) {
  if (min > max) std::swap(min, max);
  // 24 random bits over 2^24 - 1 steps reach both ends exactly.
  constexpr std::uint32_t kSteps = (1u << 24) - 1;
  auto bits = static_cast<std::uint32_t>(gen_() >> 40);
  double u = static_cast<double>(bits) / kSteps;
  double v = static_cast<double>(min) + (static_cast<double>(max) - min) * u;
  float f = static_cast<float>(v);
  return f < min ? min : (f > max ? max : f);
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = gen_();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

}  // namespace platform
