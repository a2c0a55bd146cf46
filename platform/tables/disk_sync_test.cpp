// What reaches the disk: every file the table engine writes outside the
// scratch folder is synced (with its folder, where a file is renamed into
// place); below the scratch folder, the process's own work folder that no
// crash needs, nothing is. The calls to fsync and fdatasync are watched by
// defining them here, ahead of the C library's, for the whole test program.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "testing/status_checks.h"

namespace {

struct SyncWatch {
  std::mutex guard;
  bool on = false;
  std::vector<std::string> synced;  // the files and folders, by their paths now
};

SyncWatch& watch() {
  static SyncWatch w;
  return w;
}

void note_sync(int fd) {
  SyncWatch& w = watch();
  std::lock_guard lock(w.guard);
  if (!w.on) return;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
  w.synced.push_back(n > 0 ? std::string(path, static_cast<size_t>(n)) : "?");
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  note_sync(fd);
  static auto next = real<int (*)(int)>("fsync");
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  note_sync(fd);
  static auto next = real<int (*)(int)>("fdatasync");
  return next(fd);
}

namespace tables {
namespace {

// The paths synced while `work` runs.
std::vector<std::string> synced_during(const std::function<void()>& work) {
  SyncWatch& w = watch();
  {
    std::lock_guard lock(w.guard);
    w.synced.clear();
    w.on = true;
  }
  work();
  std::lock_guard lock(w.guard);
  w.on = false;
  return w.synced;
}

class DiskSync : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.file("work"));
    std::filesystem::create_directory(dir_.file("kept"));
    rt::set_scratch_folder(dir_.file("work"));
  }
  testing::TestFolder dir_;
};

// The ways a table, its index and a small file get written.
struct Writing {
  const char* what;
  std::function<void(const std::string& folder)> run;
};

const Writing kWritings[] = {
    {"a table made and filled, committed",
     [](const std::string& folder) {
       testkit::must(dbcreate(folder + "/N1", {{"ROBS_", 'C', 5, 0}, {"CENA_", 'N', 10, 2}}));
       testkit::must(use(folder + "/N1", {.exclusive = true, .new_area = true}));
       for (int i = 0; i < 50; ++i) {
         testkit::must(append_blank());
         testkit::must(replace("ROBS_", rt::Value(std::to_string(i))));
       }
       testkit::must(commit());
     }},
    {"an index built", [](const std::string& folder) { testkit::must(index_on("ROBS_", folder + "/N1_S")); }},
    {"keys added and committed",
     [](const std::string&) {
       testkit::must(append_blank());
       testkit::must(replace("ROBS_", rt::Value("99")));
       testkit::must(commit());
     }},
    {"a file written whole", [](const std::string& folder) {
       testkit::must(rt::write_file_atomic(folder + "/LIST.TXT", "list\r\n"));
     }}};

TEST_F(DiskSync, KeptFilesAreSyncedScratchFilesAreNot) {
  for (const char* folder : {"kept", "work"}) {
    const std::string path = dir_.file(folder);
    for (const Writing& writing : kWritings) {
      std::vector<std::string> synced = synced_during([&] { writing.run(path); });
      if (std::string(folder) == "work") {
        EXPECT_TRUE(synced.empty()) << writing.what << " synced " << synced.front();
        continue;
      }
      EXPECT_FALSE(synced.empty()) << writing.what << " in " << folder << " was not synced";
      for (const std::string& file : synced)
        EXPECT_TRUE(file.starts_with(path)) << writing.what << " synced " << file;
    }
    testkit::must(close_all());
  }
}

// A writable open tries the names of a dead writer's temporaries beside a
// table and removes what nobody holds; below the scratch folder, where only
// this process writes, it tries none.
TEST_F(DiskSync, OnlyTablesOutsideTheScratchFolderAreSweptForLeftovers) {
  for (const std::string folder : {"kept", "work"}) {
    const std::string table = dir_.file(folder + "/N2.DBF"), leftover = dir_.file(folder + "/.N2.DBF.tmp3");
    testkit::must(dbcreate(table, {{"ROBS_", 'C', 5, 0}}));
    testkit::spit(leftover, "half a table");
    testkit::must(use(table, {.exclusive = false, .new_area = true}));
    EXPECT_EQ(std::filesystem::exists(leftover), folder == "work") << folder;
    testkit::must(close_area());
  }
}

TEST_F(DiskSync, TheScratchFolderIsTakenAsSpelledAndOnlyBelowIt) {
  EXPECT_FALSE(rt::syncs_to_disk(dir_.file("work/N1.DBF")));
  EXPECT_FALSE(rt::syncs_to_disk(dir_.file("work/sub/N1.DBF")));
  EXPECT_TRUE(rt::syncs_to_disk(dir_.file("workday/N1.DBF")));  // a sibling that starts alike
  EXPECT_TRUE(rt::syncs_to_disk(dir_.file("work")));
  EXPECT_TRUE(rt::syncs_to_disk("N1.DBF"));
  rt::set_scratch_folder(dir_.file("work") + "/");
  EXPECT_FALSE(rt::syncs_to_disk(dir_.file("work/N1.DBF")));
  rt::set_scratch_folder("");
  EXPECT_TRUE(rt::syncs_to_disk(dir_.file("work/N1.DBF")));
}

}  // namespace
}  // namespace tables
