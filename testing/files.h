// Tests only: read and write a whole file; find a file of the source tree.
#pragma once

#include <stdlib.h>

#include <cstdint>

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

// Bytes this process has read from files so far (rchar of /proc/self/io),
// for a test or benchmark that holds an operation to the bytes it reads.
inline uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string name;
  uint64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return 0;
}

}  // namespace testkit
