// The one temporary-folder helper of the tests: a fresh folder under the system's temporary
// folder, unique to the test that made it, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace support {

class TempFolder {
 public:
  // `label` only makes the folder easier to recognise when a test leaves it behind.
  explicit TempFolder(const std::string& label = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("brakkon-" + label + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace support
