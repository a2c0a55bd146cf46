#include "runtime/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

#include "runtime/leftovers.h"
#include "runtime/folder_fixture.h"
#include "testing/forked_child.h"
#include "testing/shared_file.h"
#include "testing/process_state.h"
#include "testing/status_checks.h"

namespace rt {
namespace {

class Folders : public ::testing::Test {
 protected:
  void touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir_ + "/" + name) << text; }
  testkit::ProcessStateGuard state_;
  testing::TestFolder folder_{"kasa-folders"};
  std::string dir_ = folder_.path();
};

TEST_F(Folders, NamesResolveIgnoringCase) {
  ::mkdir((dir_ + "/Sub").c_str(), 0755);
  touch("ComPort.INI");
  touch("Sub/kasa_11.dbf");
  EXPECT_EQ(resolve_in(dir_, "comport.ini"), dir_ + "/ComPort.INI");
  EXPECT_EQ(resolve_in(dir_, "SUB\\KASA_11.DBF"), dir_ + "/Sub/kasa_11.dbf");
  // A missing file keeps the caller's spelling, in a folder spelled exactly
  // or not.
  EXPECT_EQ(resolve_in(dir_, "sub/KROBA_11.DBF"), dir_ + "/Sub/KROBA_11.DBF");
  EXPECT_EQ(resolve_in(dir_, "Sub/Kroba_12.dbf"), dir_ + "/Sub/Kroba_12.dbf");
  EXPECT_EQ(resolve_in(dir_, "Sub/KASA_11.dbf"), dir_ + "/Sub/kasa_11.dbf");
  EXPECT_TRUE(file_exists(dir_ + "/COMPORT.ini"));
  EXPECT_FALSE(file_exists(dir_ + "/LIST.INI"));
  // The same through a folder spelled in another case.
  EXPECT_TRUE(file_exists(dir_ + "/SUB/Kasa_11.DBF"));
  EXPECT_FALSE(file_exists(dir_ + "/SUB/KROBA_11.DBF"));
  EXPECT_FALSE(file_exists(dir_ + "/NONE/KASA_11.DBF"));
}

// A folder is listed once for look-ups in mixed case; names made or removed
// afterwards, by this process or another program, are still found or not.
TEST_F(Folders, LookUpsFollowTheFolderAfterItWasListed) {
  touch("Kasa_Mix.ini");
  EXPECT_EQ(resolve_in(dir_, "kasa_mix.INI"), dir_ + "/Kasa_Mix.ini");  // listed here

  ASSERT_TRUE(write_file_atomic(dir_ + "/Nova_Tabela.dbf", "x").ok());
  EXPECT_EQ(resolve_in(dir_, "NOVA_tabela.DBF"), dir_ + "/Nova_Tabela.dbf");

  // Another program: in capitals at once, in mixed case a moment later.
  touch("DRUGI.DBF");
  EXPECT_EQ(resolve_in(dir_, "drugi.dbf"), dir_ + "/DRUGI.DBF");
  ::usleep(20000);
  touch("Treca_Datoteka.txt");
  EXPECT_EQ(resolve_in(dir_, "treca_DATOTEKA.TXT"), dir_ + "/Treca_Datoteka.txt");

  ::unlink((dir_ + "/Kasa_Mix.ini").c_str());
  EXPECT_EQ(resolve_in(dir_, "kasa_mix.INI"), dir_ + "/kasa_mix.INI");
  ASSERT_TRUE(erase_file(dir_ + "/nova_TABELA.dbf"));
  EXPECT_FALSE(file_exists(dir_ + "/NOVA_tabela.DBF"));
}

TEST_F(Folders, ProgramFolderFollowsTheOverride) {
  set_program_dir(dir_);
  touch("KASA.INI");
  EXPECT_EQ(in_program_dir("kasa.ini"), dir_ + "/KASA.INI");
}

// An installed host's program folder is still KASA_PROGRAM_DIR or the
// current folder, never its install; the install gives the report engine
// (only there) and REPORT/ when the program folder has none of its own.
TEST_F(Folders, ProgramFilesOfAnInstalledHost) {
  ::unsetenv("KASA_PROGRAM_DIR");
  for (const char* sub : {"/share", "/share/REPORT", "/lib", "/work"}) ::mkdir((dir_ + sub).c_str(), 0755);
  ASSERT_TRUE(set_data_dir(dir_ + "/work"));
  touch("share/REPORT/FAKTURA.FR3");

  // Not installed: everything from the program folder.
  EXPECT_EQ(program_library("VALMERIX9.DLL"), dir_ + "/work/VALMERIX9.DLL");
  EXPECT_EQ(program_file("REPORT/FAKTURA.FR3"), dir_ + "/work/REPORT/FAKTURA.FR3");

  set_installed_files({dir_ + "/share/", dir_ + "/lib"});
  EXPECT_EQ(program_dir(), dir_ + "/work");
  // An engine in the program folder is never taken.
  touch("work/VALMERIX9.DLL");
  EXPECT_EQ(program_library("valmerix9.dll"), dir_ + "/lib/valmerix9.dll");
  EXPECT_EQ(program_file("REPORT/faktura.fr3"), dir_ + "/share/REPORT/FAKTURA.FR3");
  EXPECT_EQ(program_file("KASA.INI"), dir_ + "/work/KASA.INI");
  // A REPORT folder of the program folder is taken whole, even without the
  // template asked for.
  ::mkdir((dir_ + "/work/report").c_str(), 0755);
  EXPECT_EQ(program_file("REPORT/FAKTURA.FR3"), dir_ + "/work/report/FAKTURA.FR3");
  ::setenv("KASA_PROGRAM_DIR", (dir_ + "/share").c_str(), 1);
  EXPECT_EQ(program_file("REPORT/FAKTURA.FR3"), dir_ + "/share/REPORT/FAKTURA.FR3");
  set_installed_files({});
}

// The temporaries that killed writers of a file left beside it go with the
// next write of that file; one a live writer holds, those of other files and
// other hidden files stay. Once per process: a writer that dies later leaves
// its file to the next program.
TEST_F(Folders, AtomicWriteSweepsItsFilesLeftTemporariesOnce) {
  std::string held_name;
  const int held = create_temporary(dir_ + "/KASA.INI", held_name);
  ASSERT_GE(held, 0);
  EXPECT_EQ(held_name, dir_ + "/.KASA.INI.tmp0");
  testkit::ForkedChild writer([] {  // the live writer is another process
    ::pause();
    return 0;
  });
  ::close(held);
  touch(".KASA.INI.tmp3", "half");
  touch(".KASA.INI.tmp15", "half");
  touch(".FS_20_B.NTX.tmp0", "half");
  touch(".skriveno", "own");
  ASSERT_TRUE(write_file_atomic(dir_ + "/KASA.INI", "[A]\r\n").ok());
  EXPECT_EQ(folder_.listing(), ".FS_20_B.NTX.tmp0 .KASA.INI.tmp0 .skriveno KASA.INI");

  touch(".KASA.INI.tmp7", "half");
  ASSERT_TRUE(write_file_atomic(dir_ + "/KASA.INI", "[B]\r\n").ok());
  EXPECT_EQ(folder_.listing(), ".FS_20_B.NTX.tmp0 .KASA.INI.tmp0 .KASA.INI.tmp7 .skriveno KASA.INI");
  testkit::ForkedChild next([&] { return write_file_atomic(dir_ + "/KASA.INI", "[C]\r\n").ok() ? 0 : 1; });
  EXPECT_EQ(next.wait(), 0);
  EXPECT_EQ(folder_.listing(), ".FS_20_B.NTX.tmp0 .KASA.INI.tmp0 .skriveno KASA.INI");
  writer.kill();
}

// With every temporary name of a file held by a live writer the next write
// fails and says so; the file stays as it was.
TEST_F(Folders, AtomicWriteWithEveryTemporaryNameHeldFails) {
  ASSERT_TRUE(write_file_atomic(dir_ + "/KASA.INI", "[A]\r\n").ok());
  std::vector<int> held;
  std::string name;
  for (int fd; (fd = create_temporary(dir_ + "/KASA.INI", name)) >= 0;) held.push_back(fd);
  EXPECT_EQ(errno, EBUSY);
  EXPECT_EQ(held.size(), static_cast<size_t>(kTemporarySlots));
  EXPECT_FALSE(write_file_atomic(dir_ + "/KASA.INI", "[B]\r\n").ok());
  for (int fd : held) ::close(fd);
  std::string bytes;
  ASSERT_TRUE(read_file(dir_ + "/KASA.INI", bytes).ok());
  EXPECT_EQ(bytes, "[A]\r\n");
}

// A folder is swept once per process for each maker: a leftover that turns
// up later waits for the next process, and one maker's sweep does not stand
// for another's.
TEST_F(Folders, EachMakerSweepsAFolderOncePerProcess) {
  auto left = [](std::string_view name) { return name.starts_with("left"); };
  touch("left1");
  sweep_leftovers_once("one maker", dir_, left);
  touch("left2");
  sweep_leftovers_once("one maker", dir_, left);
  EXPECT_EQ(folder_.listing(), "left2");
  sweep_leftovers_once("another maker", dir_, left);
  EXPECT_EQ(folder_.listing(), "");
}

TEST_F(Folders, AtomicWriteReplacesWholeOrNothing) {
  std::string path = dir_ + "/KASA.INI";
  ASSERT_TRUE(write_file_atomic(path, "prvi\r\n").ok());
  ASSERT_TRUE(write_file_atomic(path, "drugi\r\n").ok());
  std::string bytes;
  ASSERT_TRUE(read_file(path, bytes).ok());
  EXPECT_EQ(bytes, "drugi\r\n");
  EXPECT_FALSE(write_file_atomic(dir_ + "/no/such/folder/X.INI", "x").ok());

  // A writer killed before its rename leaves the old file as it was.
  testkit::ForkedChild child([&] {
    std::string big(50 << 20, 'z');
    EXPECT_OK(write_file_atomic(path, big));
    return 0;
  });
  child.kill_after(std::chrono::microseconds(2000));
  ASSERT_TRUE(read_file(path, bytes).ok());
  EXPECT_TRUE(bytes == "drugi\r\n" || bytes.size() == (50u << 20));
}

// A whole file put in another's place: the target is the new file; a
// replacement that cannot happen leaves the target as it was and names it.
TEST_F(Folders, ReplaceFilePutsTheNewFileInPlaceOrNothing) {
  const std::string target = dir_ + "/KASA_BLOK.DBF", fresh = dir_ + "/KASA_BLOK.NEW";
  ASSERT_OK(write_file_atomic(target, "stara"));
  ASSERT_OK(write_file_atomic(fresh, "nova"));
  ASSERT_OK(replace_file(fresh, target));
  std::string bytes;
  ASSERT_OK(read_file(target, bytes));
  EXPECT_EQ(bytes, "nova");
  EXPECT_FALSE(std::filesystem::exists(fresh));

  const Status missing = replace_file(fresh, target);
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("KASA_BLOK.NEW"), std::string::npos) << missing.message();
  ASSERT_OK(write_file_atomic(fresh, "nova"));
  const Status no_folder = replace_file(fresh, dir_ + "/no/such/folder/KASA_BLOK.DBF");
  EXPECT_NE(no_folder.message().find("no/such/folder/KASA_BLOK.DBF"), std::string::npos) << no_folder.message();
  ASSERT_OK(read_file(target, bytes));
  EXPECT_EQ(bytes, "nova");
  EXPECT_TRUE(std::filesystem::exists(fresh));
}

// A failed read or write says which file and why, so a box can show it.
TEST_F(Folders, FailuresNameTheFileAndTheCause) {
  std::string bytes;
  Status missing = read_file(dir_ + "/NEMA.INI", bytes);
  EXPECT_EQ(missing.kind(), Status::Kind::NotFound);
  EXPECT_EQ(missing.message(), dir_ + "/NEMA.INI: No such file or directory");

  // A missing folder is named, not the file in it.
  Status no_folder = write_file_atomic(dir_ + "/no/such/folder/X.INI", "x");
  EXPECT_EQ(no_folder.kind(), Status::Kind::NotFound);
  EXPECT_EQ(no_folder.message(), dir_ + "/no/such/folder: no such folder");
  touch("plain");
  Status not_folder = write_file_atomic(dir_ + "/plain/X.INI", "x");
  EXPECT_EQ(not_folder.message(), dir_ + "/plain: Not a directory");
  EXPECT_EQ(read_file(dir_ + "/plain/sub/X.INI", bytes).message(), dir_ + "/plain: Not a directory");
  EXPECT_EQ(read_file(dir_ + "/no/X.INI", bytes).message(), dir_ + "/no: no such folder");

  ::mkdir((dir_ + "/ro").c_str(), 0555);
  if (::geteuid() != 0) {
    Status refused = write_file_atomic(dir_ + "/ro/KASA.INI", "x");
    EXPECT_EQ(refused.kind(), Status::Kind::IOError);
    EXPECT_EQ(refused.message(), dir_ + "/ro/KASA.INI: Permission denied");
  }
  Status a_folder = read_file(dir_ + "/ro", bytes);
  EXPECT_EQ(a_folder.kind(), Status::Kind::IOError);
  EXPECT_EQ(a_folder.message(), dir_ + "/ro: Is a directory");
}

// A file is read only when it is a regular file after its links, and only
// whole: what stands in its place is named and never opened (a FIFO would
// wait for a writer, a device never ends), a file past the limit is not
// read at all.
TEST_F(Folders, ReadsOnlyWholeRegularFiles) {
  touch("KASA.INI", "0123456789");
  std::filesystem::create_symlink(dir_ + "/KASA.INI", dir_ + "/link");
  std::filesystem::create_symlink(dir_ + "/nowhere", dir_ + "/dangling");
  std::filesystem::create_symlink("/dev/zero", dir_ + "/zero");
  std::filesystem::create_directory(dir_ + "/folder");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0644), 0);
  struct Case {
    const char* name;
    size_t limit;
    Status::Kind kind;
    std::string message;  // after the path and ": "
  } cases[] = {
      {"KASA.INI", kNoReadLimit, Status::Kind::Ok, ""},
      {"KASA.INI", 10, Status::Kind::Ok, ""},
      {"KASA.INI", 9, Status::Kind::IOError, "larger than 9 bytes"},
      {"link", 10, Status::Kind::Ok, ""},
      {"dangling", kNoReadLimit, Status::Kind::NotFound, "a link to a file that does not exist"},
      {"zero", kNoReadLimit, Status::Kind::IOError, "a device, not a regular file"},
      {"fifo", kNoReadLimit, Status::Kind::IOError, "a FIFO, not a regular file"},
      {"folder", kNoReadLimit, Status::Kind::IOError, std::strerror(EISDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
    std::string bytes = "old";
    Status read = read_file(dir_ + "/" + c.name, bytes, c.limit);
    EXPECT_EQ(read.kind(), c.kind);
    if (c.kind == Status::Kind::Ok) {
      EXPECT_EQ(bytes, "0123456789");
      continue;
    }
    EXPECT_EQ(read.message(), dir_ + "/" + c.name + ": " + c.message);
    EXPECT_EQ(bytes, "");
  }
  std::string bytes;
  EXPECT_EQ(read_file("/dev/zero", bytes, kSettingsFileLimit).message(), "/dev/zero: a device, not a regular file");
}

// A reader that keeps what it read learns of every change this process made
// to the file, whatever the file system's clock says.
// Every file written whole goes through a temporary of its own beside it.
// A link put at the file's name before is replaced, not written through;
// the temporary's name given to a link once the temporary is made (in one
// step, as another user's program watching the folder could) is seen
// before the rename: the write fails naming it, and neither the file nor
// what the link leads to changes.
TEST_F(Folders, AWholeWriteNeverGoesThroughALink) {
  const std::string file = dir_ + "/USER.TMP", victim = dir_ + "/profile";
  touch("profile", "operator's own");
  std::filesystem::create_symlink(victim, file);
  EXPECT_OK(write_file_atomic(file, "first"));
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(folder_.read("USER.TMP"), "first");

  set_made_file_hook([&](const std::string& made) {
    const std::string link = dir_ + "/planted";
    std::filesystem::create_symlink(victim, link);
    ASSERT_EQ(::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, made.c_str(), RENAME_EXCHANGE), 0);
  });
  const Status swapped = write_file_atomic(file, "second");
  set_made_file_hook(nullptr);
  EXPECT_FALSE(swapped.ok());
  EXPECT_NE(swapped.message().find(std::string(": ") + kNotTheFileMade), std::string::npos) << swapped.message();
  EXPECT_EQ(folder_.read("USER.TMP"), "first");
  EXPECT_EQ(folder_.read("profile"), "operator's own");
}

// A fixed name the program writes in place (a lock, a log) is opened only
// as the regular file at that name: a link or a special file there is
// refused (named, told apart from a file that cannot be opened) and what a
// link leads to is never touched; a diagnostic log is appended to the same
// way, silently.
TEST_F(Folders, AFixedNameIsNeverWrittenThroughALink) {
  const std::string name = dir_ + "/X.lock", victim = dir_ + "/profile";
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string refused;  // the status's message after the name; empty: opened
  } cases[] = {
      {"nothing there", [] {}, ""},
      {"a file", [&] { touch("X.lock", "log\n"); }, ""},
      {"a link to a file", [&] { std::filesystem::create_symlink(victim, name); }, ": a link, not a regular file"},
      {"a link to nothing", [&] { std::filesystem::create_symlink(dir_ + "/none", name); },
       ": a link, not a regular file"},
      {"a FIFO", [&] { ::mkfifo(name.c_str(), 0644); }, ": a FIFO, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(name);
    touch("profile", "operator's own");
    c.plant();
    int fd = -1;
    const Status opened = open_fixed_name(name, O_RDWR | O_CREAT, fd);
    if (c.refused.empty()) {
      EXPECT_OK(opened);
      EXPECT_GE(fd, 0);
      ::close(fd);
    } else {
      EXPECT_EQ(opened.message(), name + c.refused);
      EXPECT_TRUE(refused_at_fixed_name(opened));
      EXPECT_EQ(fd, -1);
    }
    const std::string before = c.refused.empty() ? folder_.read("X.lock") : "";
    EXPECT_EQ(append_to_log(name, "line\n"), c.refused.empty());
    if (c.refused.empty()) {
      EXPECT_EQ(folder_.read("X.lock"), before + "line\n");
    }
    EXPECT_EQ(folder_.read("profile"), "operator's own");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/none"));
  }
  int fd = -1;
  const Status missing = open_fixed_name(dir_ + "/no/X.lock", O_RDWR | O_CREAT, fd);
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(refused_at_fixed_name(missing)) << "a file that cannot be opened is no refusal";
}

// A settings change follows links only as far as each belongs to the
// running user or root; any link of another user on the way is named,
// wherever it stands (the name itself, a folder on the way, a link's
// target). Links are followed as the system does (relative to their own
// folder, "..", chains), and a loop ends.
TEST_F(Folders, LinksAreFollowedOnlyThroughTheUsersOwn) {
  ::mkdir((dir_ + "/shared").c_str(), 0755);
  ::mkdir((dir_ + "/program").c_str(), 0755);
  touch("shared/KASA.INI");
  std::filesystem::create_symlink("../shared/KASA.INI", dir_ + "/program/KASA.INI");
  std::filesystem::create_symlink(dir_, dir_ + "/here");
  std::filesystem::create_symlink("here/program/KASA.INI", dir_ + "/chain");
  std::filesystem::create_symlink("loop", dir_ + "/loop");
  std::string target;
  for (const char* name : {"program/KASA.INI", "chain", "here/shared/../program/KASA.INI"}) {
    SCOPED_TRACE(name);
    EXPECT_OK(real_path_through_trusted_links(dir_ + "/" + name, target));
    EXPECT_EQ(target, std::filesystem::canonical(dir_ + "/shared/KASA.INI").string());
  }
  errno = 0;
  EXPECT_FALSE(real_path_through_trusted_links(dir_ + "/loop", target).ok());
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(real_path_through_trusted_links(dir_ + "/program/NONE", target).kind(), Status::Kind::NotFound);

  for (const char* foreign : {"program/KASA.INI", "here"}) {
    SCOPED_TRACE(foreign);
    const testkit::AnotherUsersLink theirs(dir_ + "/" + foreign);
    const Status refused = real_path_through_trusted_links(dir_ + "/chain", target);
    EXPECT_NE(refused.message().find(": a link of another user"), std::string::npos) << refused.message();
    EXPECT_EQ(target, "");
    if (theirs.given()) {
      ASSERT_EQ(::lchown((dir_ + "/" + foreign).c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
    }
  }
}

TEST_F(Folders, ChangesMadeHereAreCountedPerFile) {
  const std::string file = dir_ + "/KASA.INI";
  const std::string other = dir_ + "/ComPort.INI";
  EXPECT_EQ(changes_made_here(file), 0u);
  ASSERT_OK(write_file_atomic(file, "a"));
  ASSERT_OK(write_file_atomic(file, "b"));
  EXPECT_EQ(changes_made_here(file), 2u);
  touch("new", "c");
  ASSERT_OK(replace_file(dir_ + "/new", file));
  EXPECT_EQ(changes_made_here(file), 3u);
  EXPECT_TRUE(erase_file(file));
  EXPECT_EQ(changes_made_here(file), 4u);
  EXPECT_FALSE(write_file_atomic(dir_ + "/none/X", "x").ok());
  EXPECT_EQ(changes_made_here(dir_ + "/none/X"), 0u);
  EXPECT_EQ(changes_made_here(other), 0u);
}

}  // namespace
}  // namespace rt
