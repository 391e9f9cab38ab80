// Seedable random numbers with the two shapes the game draws: a float in a closed range and
// an int in a half-open range. Our own mapping from the generator's bits keeps results the
// same on every standard library, so a seed reproduces a game anywhere.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }

  // Uniform in [min, max], both ends included; min > max is answered as if swapped.
  float range(float min, float max);
  // Uniform in [min, max); max <= min answers min.
  int range(int min, int max);

 private:
  std::mt19937_64 gen_;
};

}  // namespace platform
