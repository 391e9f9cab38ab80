/*
 * Stores a JSON value as one variant and writes it as compact text: dumpTo visits the stored kind
 * and recurses through arrays and objects, appending to a single string. Finite numbers get enough
 * digits to read back unchanged.
 */
#include "platform/json.h"

#include <cmath>
#include <cstdio>

namespace platform {

std::string formatFloat(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

std::string jsonQuote(const std::string& s) {
  std::string out = "\"";
  // Read as unsigned, since with a signed char the UTF-8 bytes from 0x80 up would be negative and
  // fall into the control-character escape.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

void Json::push(Json v) {
  // Any other kind of value, null included, is discarded and replaced by an empty array.
  if (!isArray()) v_ = Array{};
  std::get<Array>(v_).push_back(std::move(v));
}

void Json::set(std::string key, Json v) {
  if (!isObject()) v_ = Object{};
  std::get<Object>(v_).emplace_back(std::move(key), std::move(v));
}

// With duplicate keys the earliest member wins. The pointer leads into the member list, so a later
// set may invalidate it.
const Json* Json::find(const std::string& key) const {
  if (!isObject()) return nullptr;
  for (const auto& [k, v] : std::get<Object>(v_))
    if (k == key) return &v;
  return nullptr;
}

std::string Json::scalarText() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return dump();
}

std::string Json::dump() const {
  std::string out;
  dumpTo(out);
  return out;
}

void Json::dumpTo(std::string& out) const {
  struct Visitor {
    std::string& out;
    void operator()(std::monostate) const { out += "null"; }
    void operator()(bool b) const { out += b ? "true" : "false"; }
    void operator()(std::int64_t i) const { out += std::to_string(i); }
    // Floats stay apart from doubles so that 0.1f prints as 0.100000001, not 0.10000000149011612.
    void operator()(Single s) const {
      // JSON has no nan/inf: print them as strings so the line stays valid.
      if (!std::isfinite(s.f))
        out += jsonQuote(formatFloat(s.f));
      else
        out += formatFloat(s.f);
    }
    void operator()(double d) const {
      if (!std::isfinite(d)) {
        out += jsonQuote(std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf"));
        return;
      }
      char buf[40];
      // 17 significant digits bring back the same double; 0.1 prints as 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.17g", d);
      out += buf;
    }
    void operator()(const std::string& s) const { out += jsonQuote(s); }
    void operator()(const Array& a) const {
      out += '[';
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out += ',';
        a[i].dumpTo(out);
      }
      out += ']';
    }
    void operator()(const Object& o) const {
      out += '{';
      for (std::size_t i = 0; i < o.size(); ++i) {
        if (i) out += ',';
        out += jsonQuote(o[i].first);
        out += ':';
        o[i].second.dumpTo(out);
      }
      out += '}';
    }
  };
  std::visit(Visitor{out}, v_);
}

}  // namespace platform
