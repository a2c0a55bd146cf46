// Tests only: read and write a whole file; find a file of the source tree.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testkit {

// The file's bytes; empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file with these bytes.
inline void spit(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file of the source tree by its path there (KASA_SOURCE names the tree
// for every test and benchmark).
inline std::string source_file(const std::string& rel) {
  const char* src = ::getenv("KASA_SOURCE");
  return std::string(src ? src : ".") + "/" + rel;
}

}  // namespace testkit
