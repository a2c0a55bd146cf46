// Tests only: read and write a whole file; find a file of the source tree.
#pragma once

#include <stdlib.h>

#include <cstdint>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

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

// A count of /proc/self/io ("rchar:", "syscr:"); 0 when it cannot be read.
inline uint64_t process_io(std::string_view field) {
  std::ifstream io("/proc/self/io");
  std::string name;
  uint64_t value = 0;
  while (io >> name >> value)
    if (name == field) return value;
  return 0;
}

// Bytes this process has read from files so far (rchar of /proc/self/io),
// for a test or benchmark that holds an operation to the bytes it reads.
inline uint64_t bytes_read_so_far() { return process_io("rchar:"); }

// Read calls this process has made so far (syscr of /proc/self/io), for a
// test that holds an operation to the reads it makes; the look at the count
// itself makes one or two.
inline uint64_t read_calls_so_far() { return process_io("syscr:"); }

}  // namespace testkit
