#pragma once
// Whole files as bytes and the files the store moves aside, for tests that damage or compare
// stored files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace filebytes {

inline std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << p;
}

// The path with a suffix added to its file name ("store.db" + "-wal").
inline std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
  std::filesystem::path result = p;
  result += suffix;
  return result;
}

// Whether some line holds both a and b.
inline bool anyLineHas(const std::vector<std::string>& lines, const std::string& a,
                       const std::string& b = {}) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
  });
}

// The store's files moved aside as damaged in folder whose name ends with suffix (empty: the
// database files themselves), in name order.
inline std::vector<std::filesystem::path> movedAside(const std::filesystem::path& folder,
                                                     const std::string& suffix = "") {
  const std::regex name(R"(settings\.db\.damaged-\d{8}-\d{6}(-\d+)?)" + suffix);
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace filebytes
