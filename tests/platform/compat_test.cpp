// Our stand-ins for what an older standard library lacks read numbers exactly as the library's
// own do: the console and the options accept the same words on every build.
#include "platform/compat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <version>

namespace {

struct Case {
  const char* text;
  std::size_t read;  // characters taken
  std::errc ec;
  double value;  // when ec is success; NaN for a NaN
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const Case kCases[] = {
    {"0", 1, std::errc(), 0},
    {"-0", 2, std::errc(), -0.0},
    {"1.5", 3, std::errc(), 1.5},
    {"-2.25e3", 7, std::errc(), -2250},
    {".5", 2, std::errc(), 0.5},
    {"5.", 2, std::errc(), 5},
    {"1e", 1, std::errc(), 1},   // an exponent without digits is not read
    {"1e+", 1, std::errc(), 1},  // nor one with a sign only
    {"2E-2x", 4, std::errc(), 0.02},
    {"0x10", 1, std::errc(), 0},  // no hexadecimal: the 0 alone
    {"12abc", 2, std::errc(), 12},
    {"inf", 3, std::errc(), kInf},
    {"-Infinity", 9, std::errc(), -kInf},
    {"infinit", 3, std::errc(), kInf},
    {"nan", 3, std::errc(), kNaN},
    {"NaN(1a_)", 8, std::errc(), kNaN},
    {"nan(", 3, std::errc(), kNaN},
    {"", 0, std::errc::invalid_argument, 0},
    {"+1", 0, std::errc::invalid_argument, 0},
    {" 1", 0, std::errc::invalid_argument, 0},
    {".", 0, std::errc::invalid_argument, 0},
    {"-", 0, std::errc::invalid_argument, 0},
    {"e5", 0, std::errc::invalid_argument, 0},
    {"1e999", 5, std::errc::result_out_of_range, 0},
};

template <class T>
void expectCase(const Case& c, std::from_chars_result r, T out, const char* which) {
  const char* first = c.text;
  EXPECT_EQ(r.ptr - first, static_cast<std::ptrdiff_t>(c.read)) << which << " '" << c.text << "'";
  EXPECT_EQ(r.ec, c.ec) << which << " '" << c.text << "'";
  if (c.ec != std::errc()) {
    EXPECT_EQ(out, T(7)) << which << " '" << c.text << "' must leave the value as it was";
  } else if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(out)) << which << " '" << c.text << "'";
  } else {
    EXPECT_EQ(out, static_cast<T>(c.value)) << which << " '" << c.text << "'";
    EXPECT_EQ(std::signbit(out), std::signbit(c.value)) << which << " '" << c.text << "'";
  }
}

template <class T>
void checkAll() {
  for (const Case& c : kCases) {
    const char* last = c.text + std::strlen(c.text);
    T ours = 7;
    const auto r1 = compat::floatingFromChars(c.text, last, ours);
    expectCase(c, r1, ours, "ours");
    T used = 7;
    const auto r2 = compat::from_chars(c.text, last, used);
    expectCase(c, r2, used, "compat::from_chars");
#if defined(__cpp_lib_to_chars)
    T library = 7;
    const auto r3 = std::from_chars(c.text, last, library);
    expectCase(c, r3, library, "std::from_chars");
#endif
  }
}

TEST(Compat, FloatsAndDoublesAreReadAsTheLibraryReadsThem) {
  checkAll<double>();
  checkAll<float>();
  // A float out of range that a double holds.
  float f = 7;
  auto r = compat::floatingFromChars("1e39", "1e39" + 4, f);
  EXPECT_EQ(r.ec, std::errc::result_out_of_range);
  EXPECT_EQ(f, 7.f);
}

// Floats written in their shortest form exactly as the library writes them, where it can; and
// always in a form that reads back as the same float.
TEST(Compat, FloatsAreWrittenShortestAsTheLibraryWritesThem) {
  auto ours = [](float v) {
    char text[64];
    const auto r = compat::floatToChars(text, text + sizeof text, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(text, r.ptr);
  };
  const std::pair<float, const char*> cases[] = {
      {0.f, "0"},
      {-0.f, "-0"},
      {1.f, "1"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {100.f, "100"},
      {1e10f, "1e+10"},
      {123456.f, "123456"},
      {1234567.f, "1234567"},
      {0.0001f, "1e-04"},
      {0.001f, "0.001"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"},
      {16777216.f, "16777216"},
      {0.33333334f, "0.33333334"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(ours(value), text) << text;
  EXPECT_EQ(ours(std::numeric_limits<float>::infinity()), "inf");
  char tiny[2];
  EXPECT_EQ(compat::floatToChars(tiny, tiny + 2, 0.125f).ec, std::errc::value_too_large);
  // A spread of floats over every exponent: each reads back exactly (and matches the library).
  std::uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    const float v = compat::bit_cast<float>(bits);
    if (!std::isfinite(v)) continue;
    const std::string text = ours(v);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
#if defined(__cpp_lib_to_chars)
    char lib[64];
    const auto r = std::to_chars(lib, lib + sizeof lib, v);
    ASSERT_EQ(text, std::string(lib, r.ptr));
#endif
  }
}

TEST(Compat, BitCastKeepsEveryBit) {
  EXPECT_EQ(compat::bit_cast<std::uint32_t>(-0.0f), 0x80000000u);
  EXPECT_EQ(compat::bit_cast<std::uint32_t>(1.0f), 0x3f800000u);
  EXPECT_EQ(compat::bit_cast<float>(0x40490fdbu), 3.14159274f);
}

}  // namespace
