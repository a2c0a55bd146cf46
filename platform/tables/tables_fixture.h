// Tests only: a fresh data folder per test with the process state of
// testing/process_state.h; the independent readers and the files of the
// source tree as testing/ has them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/folder_fixture.h"
#include "testing/files.h"
#include "testing/process_state.h"
#include "testing/table_reader.h"

namespace tables::testing {

// A fresh folder of this test's own, the current (data) folder while it
// lives, removed afterwards; the tables opened in it are closed first.
class TestFolder : public rt::testing::TestFolder {
 public:
  TestFolder() : rt::testing::TestFolder("tables") {}
  // Names of the regular files in the folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path()))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  rt::testing::CurrentFolder cwd_{path()};
  testkit::ProcessStateGuard state_;
};

using testkit::missing_readers;
using testkit::slurp;
using testkit::source_file;
using testkit::spit;

}  // namespace tables::testing
