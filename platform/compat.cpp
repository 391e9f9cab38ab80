#include "platform/compat.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace compat {

namespace {

bool startsWithWord(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the longest prefix that the general format reads, or `first` when there is none.
const char* numberEnd(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (startsWithWord(p, last, "infinity")) return p + 8;
  if (startsWithWord(p, last, "inf")) return p + 3;
  if (startsWithWord(p, last, "nan")) {
    p += 3;
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') return q + 1;
    }
    return p;
  }
  int digits = 0;
  while (p != last && isDigit(*p)) ++p, ++digits;
  if (p != last && *p == '.') {
    const char* dot = p++;
    int fraction = 0;
    while (p != last && isDigit(*p)) ++p, ++fraction;
    if (digits + fraction == 0) p = dot;
    digits += fraction;
  }
  if (digits == 0) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

template <class T>
std::from_chars_result parse(const char* first, const char* last, T& out) {
  const char* end = numberEnd(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  char* stop = nullptr;
  T value;
  if constexpr (std::is_same_v<T, float>)
    value = std::strtof(text.c_str(), &stop);
  else
    value = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  out = value;
  return {end, std::errc()};
}

}  // namespace

std::from_chars_result floatingFromChars(const char* first, const char* last, float& out) {
  return parse(first, last, out);
}
std::from_chars_result floatingFromChars(const char* first, const char* last, double& out) {
  return parse(first, last, out);
}

}  // namespace compat
