// The few C++20 library pieces that an older standard library (the web build's libc++) lacks,
// in one place, so that the code stays one code: where the library has the piece, these are
// the library's own; otherwise a small equivalent of ours.
#pragma once

#include <charconv>
#include <cstring>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace compat {

// Whether this build can start threads: a WebAssembly build without them (the default site, which
// any static host can serve) cannot, and std::async would wait for ever there.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif

template <class To, class From>
To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

// std::from_chars for float and double in the general format: no leading space or '+', "inf",
// "infinity" and "nan" in any case, no hexadecimal; a value out of range leaves `out` as it was.
// Always built, so that it is tested against the library's own where there is one.
std::from_chars_result floatingFromChars(const char* first, const char* last, float& out);
std::from_chars_result floatingFromChars(const char* first, const char* last, double& out);

// std::to_chars for a float in its shortest form that reads back as the same float: plain or
// scientific, whichever is shorter (plain on a tie), as the library writes it. Always built.
std::to_chars_result floatToChars(char* first, char* last, float value);

using std::from_chars;
using std::to_chars;
#if !defined(__cpp_lib_to_chars)
inline std::from_chars_result from_chars(const char* first, const char* last, float& out) {
  return floatingFromChars(first, last, out);
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& out) {
  return floatingFromChars(first, last, out);
}
inline std::to_chars_result to_chars(char* first, char* last, float value) {
  return floatToChars(first, last, value);
}
#endif

}  // namespace compat
