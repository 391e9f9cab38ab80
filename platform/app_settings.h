// Settings that belong to the maker's accounts rather than to the code (advertising
// identifiers, the store page's package identifier): read from `key = value` files.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace platform {

class AppSettings {
 public:
  // Reads a file; later files override earlier keys. A missing file is not an error; answers
  // whether it was read.
  bool load(const std::filesystem::path& file);
  std::string get(const std::string& key, const std::string& fallback = "") const;
  void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
  const std::map<std::string, std::string>& values() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace platform
