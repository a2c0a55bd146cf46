// Tests only: a fresh temporary folder of this process's own, removed with its
// contents when the object goes (parallel test processes never share one),
// and the current folder kept while a test moves elsewhere.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rt::testing {

class TestFolder {
 public:
  // `prefix` names the folder, so a folder left by a crashed run shows which
  // test made it.
  explicit TestFolder(std::string_view prefix = "kasa") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + tmpl);
    path_ = tmpl;
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The file's bytes; "<missing>" when there is no such file.
  std::string read(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the folder, sorted, separated by blanks.
  std::string listing() const {
    std::string names;
    std::vector<std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(path_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    for (const std::string& n : all) names += (names.empty() ? "" : " ") + n;
    return names;
  }

 private:
  std::string path_;
};

// The current folder as it was when made, entered again when it goes;
// made with a folder, it enters that one meanwhile.
class CurrentFolder {
 public:
  CurrentFolder() : saved_(std::filesystem::current_path()) {}
  explicit CurrentFolder(const std::filesystem::path& enter) : CurrentFolder() {
    std::filesystem::current_path(enter);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace rt::testing
