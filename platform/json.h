// A small JSON value: enough to build the console's `dump` and `events` answers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;  // keeps insertion order

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool b) : v_(b) {}
  Json(int i) : v_(static_cast<std::int64_t>(i)) {}
  Json(std::int64_t i) : v_(i) {}
  Json(float f) : v_(Single{f}) {}
  Json(double d) : v_(d) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(Array a) : v_(std::move(a)) {}
  Json(Object o) : v_(std::move(o)) {}

  static Json array() { return Json(Array{}); }
  static Json object() { return Json(Object{}); }

  // Appends to an array value.
  void push(Json v);
  // Adds a member to an object value (no check for duplicates).
  void set(std::string key, Json v);
  // Member by key, or nullptr.
  const Json* find(const std::string& key) const;

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }
  bool isObject() const { return std::holds_alternative<Object>(v_); }
  const Array& asArray() const { return std::get<Array>(v_); }
  const Object& asObject() const { return std::get<Object>(v_); }

  // The value as the console prints a scalar: strings bare, floats with 9 significant digits.
  std::string scalarText() const;
  std::string dump() const;

 private:
  struct Single {
    float f;
  };
  std::variant<std::monostate, bool, std::int64_t, Single, double, std::string, Array, Object> v_;

  void dumpTo(std::string& out) const;
};

// A float printed with 9 significant digits, so that it reads back to the same float.
std::string formatFloat(float f);
std::string jsonQuote(const std::string& s);

}  // namespace platform
