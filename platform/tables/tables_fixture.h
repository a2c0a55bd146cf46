// Tests only: a fresh data folder per test, running outside programs (the
// independent readers) and finding the files of the source tree.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "runtime/folder_fixture.h"
#include "testing/files.h"

namespace tables::testing {

// A fresh folder of this test's own, the current (data) folder while it
// lives, removed afterwards.
class TestFolder : public rt::testing::TestFolder {
 public:
  TestFolder() : rt::testing::TestFolder("tables"), old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path());
  }
  ~TestFolder() { std::filesystem::current_path(old_); }
  // Names of the regular files in the folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path()))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path old_;
};

using testkit::slurp;
using testkit::spit;

// A file of the source tree (KASA_SOURCE is set for every test).
inline std::string source_file(const std::string& rel) {
  const char* src = std::getenv("KASA_SOURCE");
  return std::string(src ? src : ".") + "/" + rel;
}

// Whether Debian's python3 has dbfread and perl has XBase (the readers that
// CI installs); a test that needs them skips with this message otherwise.
inline const char* missing_readers() {
  static const char* missing = [] {
    if (testkit::run({"/usr/bin/python3", "-c", "import dbfread"}).status != 0)
      return "python3-dbfread is not installed (apt-get install python3-dbfread)";
    if (testkit::run({"/usr/bin/perl", "-MXBase", "-e", "1"}).status != 0)
      return "Perl XBase is not installed (apt-get install libdbd-xbase-perl)";
    return static_cast<const char*>(nullptr);
  }();
  return missing;
}

}  // namespace tables::testing
