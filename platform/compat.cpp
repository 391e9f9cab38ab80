/*
 * Reads and writes floating-point numbers as text through the C library, reporting the way
 * std::from_chars and std::to_chars do. Reading first scans for the longest acceptable prefix,
 * then converts a copy of just that prefix. Writing finds the fewest digits that read back as the
 * same float, lays them out in plain and scientific notation and keeps the shorter.
 */
#include "platform/compat.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace compat {

namespace {

// `word` must be lower case, since only the text is lowered before comparing.
bool startsWithWord(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the longest prefix that the general format reads, or `first` when there is none.
const char* numberEnd(const char* first, const char* last) {
  const char* p = first;
  // Only a minus is taken: "+1" finds no digits and is refused, though strtof alone would accept
  // it.
  if (p != last && *p == '-') ++p;
  // The longer word goes first, or "infinity" would end after "inf".
  if (startsWithWord(p, last, "infinity")) return p + 8;
  if (startsWithWord(p, last, "inf")) return p + 3;
  if (startsWithWord(p, last, "nan")) {
    p += 3;
    const char* q = p;
    // Without the closing parenthesis the tail is left unread: "nan(ab" ends after "nan".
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
    // "5." and ".5" keep their point; a lone "." gives it back and counts as no number.
    if (digits + fraction == 0) p = dot;
    digits += fraction;
  }
  if (digits == 0) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    // An exponent needs a digit: "1e+" ends after the "1".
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
  // The copy supplies the terminator strtof needs and stops it reading past the prefix: "0x10"
  // gives 0, not 16.
  const std::string text(first, end);
  // The C library sets errno on a range error but never clears it.
  errno = 0;
  char* stop = nullptr;
  T value;
  // Going through double would round a float twice.
  if constexpr (std::is_same_v<T, float>)
    value = std::strtof(text.c_str(), &stop);
  else
    value = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  // `out` stays untouched, yet the pointer passes the number so the caller can go on.
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  out = value;
  return {end, std::errc()};
}

// The shortest digits that read back as `value` (which is finite and not zero), with the
// exponent of the first: value ~ 0.d1d2d3... * 10^(exponent + 1).
void shortestDigits(float value, std::string& digits, int& exponent) {
  char text[48];
  // Nine significant digits identify any float. 0.25 fails as "2e-01", then passes as "2.5e-01":
  // digits "25", exponent -1.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value || precision == 9) break;
  }
  // text is "[-]d.ddde[+-]xx"
  const char* p = text;
  if (*p == '-') ++p;
  digits.clear();
  for (; *p && *p != 'e'; ++p)
    if (isDigit(*p)) digits += *p;
  exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::to_chars_result floatToChars(char* first, char* last, float value) {
  std::string out;
  if (std::isnan(value)) {
    out = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    out = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    out = std::signbit(value) ? "-0" : "0";
  } else {
    std::string digits;
    int exponent = 0;
    shortestDigits(value, digits, exponent);
    const std::string sign = value < 0 ? "-" : "";
    // Scientific: d[.ddd]e+XX, at least two exponent digits.
    std::string scientific = sign + digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += e;
    // Plain: the same digits with the point moved, zeros filled in.
    std::string plain = sign;
    const int n = static_cast<int>(digits.size());
    // 0.001 has exponent -3, so two zeros follow the point.
    if (exponent < 0) {
      plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
      // A whole number is written with all its digits, as printf writes it.
      char whole[64];
      // Filling with zeros would turn 1073741824 (digits "10737418") into 1073741800.
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
      plain = whole;
    } else {
      plain += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    // A tie goes to plain: 0.001 stays, while 0.0001 becomes "1e-04".
    out = plain.size() <= scientific.size() ? plain : scientific;
  }
  // Nothing is written unless all of it fits; no terminator is added.
  if (static_cast<std::ptrdiff_t>(out.size()) > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
}

std::from_chars_result floatingFromChars(const char* first, const char* last, float& out) {
  return parse(first, last, out);
}
std::from_chars_result floatingFromChars(const char* first, const char* last, double& out) {
  return parse(first, last, out);
}

}  // namespace compat
