// INI files on disk: fresh reads, case-insensitive names, refused writes, and
// a writer killed in the middle of its write.
#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/cp1250.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "testing/files.h"
#include "testing/forked_child.h"
#include "testing/shared_file.h"
#include "testing/status_checks.h"

namespace ini {
namespace {

using rt::testing::TestFolder;

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  EXPECT_EQ(read_value(file, "A", "x"), std::nullopt);
  EXPECT_EQ(read_int(file, "A", "x", 7), 7);
  EXPECT_TRUE(read_section_names(file).empty());
  EXPECT_TRUE(read_key_names(file, "A").empty());
  EXPECT_TRUE(read_key_lines(file, "A").empty());
  dir.write("KASA.INI", "[A]\r\nx=1\r\nblank=\r\n");
  EXPECT_EQ(read_value(file, "B", "x"), std::nullopt);
  EXPECT_EQ(read_value(file, "A", "y"), std::nullopt);
  EXPECT_EQ(read_int(file, "A", "y", 7), 7);
  EXPECT_EQ(read_int(file, "A", "blank", 7), 7);  // an empty value counts as missing
  EXPECT_EQ(read_int(file, "A", "x", 7), 1);
}

// A file saved as UTF-8 with its mark: read in Windows-1250; a change
// stores it so, without the mark, after a copy of its bytes, and tells the
// notice once; a write that changes nothing leaves it as it is. One with a
// line that is not UTF-8 is not changed key by key (that line would be
// lost), only replaced whole.
TEST(IniFile, AFileSavedAsUtf8IsStoredBackInWindows1250AfterACopy) {
  static std::vector<std::pair<std::string, std::string>> told;
  told.clear();
  set_unmarked_notice([](const std::string& file, const std::string& copy) { told.emplace_back(file, copy); });
  TestFolder dir;
  const std::string file = dir.file("LIST.INI");
  const std::string utf8 = "\xEF\xBB\xBF[A]\r\nx=Čačak\r\n";
  dir.write("LIST.INI", utf8);
  EXPECT_EQ(read_value(file, "A", "x"), "Čačak"_w);
  EXPECT_OK(write_value(file, "A", "x", "Čačak"_w));
  EXPECT_EQ(dir.read("LIST.INI"), utf8);
  EXPECT_TRUE(told.empty());

  EXPECT_OK(write_value(file, "A", "y", "1"));
  EXPECT_EQ(dir.read("LIST.INI"), "[A]\r\nx="_w + "Čačak"_w + "\r\ny=1\r\n");
  EXPECT_EQ(dir.read("LIST.INI.bak"), utf8);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::make_pair(file, dir.file("LIST.INI.bak")));
  EXPECT_OK(write_value(file, "A", "y", "2"));
  EXPECT_EQ(told.size(), 1u);

  const std::string bad = "\xEF\xBB\xBF[A]\r\nx=\x8A\r\n";
  dir.write("LIST.INI", bad);
  const Status refused = write_value(file, "A", "y", "3");
  EXPECT_EQ(refused.message(), file + ": begins with the UTF-8 mark, but line 2 is not UTF-8");
  EXPECT_EQ(dir.read("LIST.INI"), bad);
  EXPECT_OK(write_text(file, "[A]\r\ny=3\r\n"));
  EXPECT_EQ(dir.read("LIST.INI"), "[A]\r\ny=3\r\n");
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(dir.listing(), "LIST.INI LIST.INI.bak");
  set_unmarked_notice(nullptr);
}

// A value in quotes reads without them, one pair of the same quote only;
// every read of a value goes so (the typed and private-profile reads too).
TEST(IniFile, OnePairOfSurroundingQuotesIsTakenOff) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  dir.write("KASA.INI",
            "[A]\r\nd=\"trgovacki mod rada\"\r\ns='x y'\r\ntwo=\"\"a\"\"\r\nmixed=\"a'\r\nopen=\"a\r\n"
            "inner=a \"b\" c\r\nempty=\"\"\r\none=\"\r\nspaced=  ' padded '  \r\nn=\"12\"\r\n");
  const std::pair<const char*, const char*> cases[] = {
      {"d", "trgovacki mod rada"}, {"s", "x y"},  {"two", "\"a\""},         {"mixed", "\"a'"}, {"open", "\"a"},
      {"inner", "a \"b\" c"},      {"empty", ""},   {"one", "\""},         {"spaced", " padded "}};
  for (const auto& [key, want] : cases) EXPECT_EQ(read_value(file, "A", key), want) << key;
  EXPECT_EQ(read_int(file, "A", "n", 0), 12);
}

TEST(IniFile, WriteCreatesTheFileWithCrLfLines) {
  TestFolder dir;
  std::string file = dir.file("ComPort.INI");
  ASSERT_TRUE(write_value(file, "FP", "cfp", "POST").ok());
  ASSERT_TRUE(write_value(file, "POST", "nComPort", "1").ok());
  ASSERT_TRUE(write_value(file, "FP", "cfp", "DP35").ok());
  EXPECT_EQ(dir.read("ComPort.INI"), "[FP]\r\ncfp=DP35\r\n[POST]\r\nnComPort=1\r\n");
  EXPECT_EQ(dir.listing(), "ComPort.INI");  // no temporary file left behind
}

TEST(IniFile, NamesThatDifferOnlyInCaseAreOneFile) {
  TestFolder dir;
  ASSERT_TRUE(write_value(dir.file("ComPort.ini"), "FP", "cfp", "POST").ok());
  EXPECT_EQ(read_value(dir.file("ComPort.INI"), "FP", "cfp"), "POST");
  ASSERT_TRUE(write_value(dir.file("COMPORT.INI"), "FP", "cfp", "GP550").ok());
  EXPECT_EQ(read_value(dir.file("comport.ini"), "fp", "CFP"), "GP550");
  EXPECT_EQ(dir.listing(), "ComPort.ini");  // the first writer's spelling stays
  // A "\" built by the system separates folders.
  EXPECT_EQ(read_value(dir.path() + "\\COMPORT.INI", "FP", "cfp"), "GP550");
}

TEST(IniFile, EveryReadSeesTheFileAsItIsNow) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  dir.write("KASA.INI", "[A]\r\nx=1\r\n");
  EXPECT_EQ(read_value(file, "A", "x"), "1");
  dir.write("KASA.INI", "[A]\r\nx=2\r\n");  // changed behind the engine's back
  EXPECT_EQ(read_value(file, "A", "x"), "2");
  ASSERT_TRUE(delete_key(file, "A", "x").ok());
  EXPECT_EQ(read_value(file, "A", "x"), std::nullopt);
}

TEST(IniFile, Windows1250BytesPassThrough) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  const std::string value = "\x8A\x9A\xC8\xE8\xC6\xE6\x8E\x9E\xD0\xF0 \x80";
  ASSERT_TRUE(write_value(file, "KASA_CFG", "naziv", value).ok());
  EXPECT_EQ(read_value(file, "KASA_CFG", "naziv"), value);
  EXPECT_EQ(dir.read("KASA.INI"), "[KASA_CFG]\r\nnaziv=" + value + "\r\n");
}

TEST(IniFile, ValueCutAtLineBreakAndUnsafeNamesRefused) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  ASSERT_TRUE(write_value(file, "A", "x", "safe\r\n[A]\r\nx=injected").ok());
  EXPECT_EQ(dir.read("KASA.INI"), "[A]\r\nx=safe\r\n");
  for (const char* name : {"B]\r\n[C", "B=C", "B\nC", "[B"}) {
    Status s = write_value(file, name, "x", "1");
    EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument) << name;
    s = write_value(file, "A", name, "1");
    EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument) << name;
  }
  EXPECT_EQ(write_value(file, "A", ";x", "1").kind(), Status::Kind::InvalidArgument);
  EXPECT_EQ(dir.read("KASA.INI"), "[A]\r\nx=safe\r\n");
}

TEST(IniFile, DeleteAndEraseOnMissingThingsWriteNothing) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  EXPECT_TRUE(delete_key(file, "A", "x").ok());
  EXPECT_TRUE(erase_section(file, "A").ok());
  EXPECT_EQ(dir.listing(), "");  // no file was created
  dir.write("KASA.INI", "[A]\nx=1\n");
  struct stat before;
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  EXPECT_TRUE(delete_key(file, "A", "y").ok());
  EXPECT_TRUE(erase_section(file, "B").ok());
  struct stat after;
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not rewritten
  EXPECT_TRUE(erase_section(file, "a").ok());
  EXPECT_EQ(dir.read("KASA.INI"), "");
}

TEST(IniFile, RefusedWritesLeaveEverythingAsItWas) {
  TestFolder dir;
  // A missing folder, named as such.
  Status s = write_value(dir.file("nosuch/KASA.INI"), "A", "x", "1");
  EXPECT_EQ(s.kind(), Status::Kind::IOError);
  EXPECT_EQ(s.message(), dir.file("nosuch") + ": no such folder");
  // A read-only file (refused for root too).
  std::string file = dir.file("KASA.INI");
  dir.write("KASA.INI", "[A]\r\nx=1\r\n");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  s = write_value(file, "A", "x", "2");
  EXPECT_EQ(s.kind(), Status::Kind::IOError);
  EXPECT_NE(s.message().find("read-only"), std::string::npos) << s.message();
  EXPECT_FALSE(delete_key(file, "A", "x").ok());
  EXPECT_EQ(dir.read("KASA.INI"), "[A]\r\nx=1\r\n");
  // A folder where the file should be.
  ASSERT_EQ(::mkdir(dir.file("DIR.INI").c_str(), 0755), 0);
  EXPECT_EQ(write_value(dir.file("dir.ini"), "A", "x", "1").kind(), Status::Kind::IOError);
}

// The names in a folder, sorted, separated by blanks.
std::string listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// A file several registers share through a link: every kind of change goes
// to the file the link leads to, by the same replace in that file's own
// folder, keeping its mode and group; the link stays. The shared file's
// bytes of before are kept beside it once, before this process's first
// change (a change that changes nothing copies nothing).
TEST(IniFile, ALinkedFileIsChangedWhereTheLinkLeads) {
  TestFolder dir;
  dir.write("KASA.INI", "[A]\r\nx=1\r\n");
  const testkit::SharedFile shared = testkit::share_through_link(dir.file("KASA.INI"), dir.file("shared"));
  ASSERT_EQ(::chmod(shared.target.c_str(), 0640), 0);
  if (const std::optional<gid_t> group = testkit::other_group()) {
    ASSERT_EQ(::chown(shared.target.c_str(), static_cast<uid_t>(-1), *group), 0);
  }
  const testkit::Owner before = testkit::owner_of(shared.target);
  const std::string file = dir.file("kasa.ini");  // names resolve case-blind, links too

  EXPECT_OK(write_value(file, "A", "x", "1"));
  EXPECT_EQ(listing(dir.file("shared")), "KASA.INI") << "nothing changed, nothing copied";
  EXPECT_OK(write_value(file, "A", "x", "2"));
  EXPECT_OK(write_value(file, "A", "y", "3"));
  EXPECT_OK(delete_key(file, "A", "y"));
  EXPECT_OK(write_value(file, "B", "z", "4"));
  EXPECT_OK(erase_section(file, "B"));
  EXPECT_EQ(read_value(file, "A", "x"), "2");
  EXPECT_TRUE(std::filesystem::is_symlink(shared.link));
  EXPECT_EQ(testkit::slurp(shared.target), "[A]\r\nx=2\r\n");
  EXPECT_EQ(testkit::owner_of(shared.target), before);
  EXPECT_EQ(listing(dir.file("shared")), "KASA.INI KASA.INI.bak") << "one copy for the process's changes";
  EXPECT_EQ(testkit::slurp(dir.file("shared/KASA.INI.bak")), "[A]\r\nx=1\r\n");
  EXPECT_EQ(testkit::owner_of(dir.file("shared/KASA.INI.bak")), before) << "the copy as open as its original";
  EXPECT_EQ(dir.listing(), "KASA.INI shared");

  // A whole new text goes the same way.
  EXPECT_OK(write_text(file, "[C]\r\n"));
  EXPECT_TRUE(std::filesystem::is_symlink(shared.link));
  EXPECT_EQ(testkit::slurp(shared.target), "[C]\r\n");
  EXPECT_EQ(testkit::owner_of(shared.target), before);
  EXPECT_EQ(listing(dir.file("shared")), "KASA.INI KASA.INI.bak");
}

// Where the shared file's folder cannot be written, or the link leads
// nowhere, the write fails naming why, and nothing changes: no file of its
// own in the link's place, no copy, the shared file as it was.
TEST(IniFile, ALinkedFileThatCannotBeChangedThereIsLeftAsItIs) {
  TestFolder dir;
  dir.write("ComPort.INI", "[FP]\r\ncfp=FP550\r\n");
  const testkit::SharedFile shared = testkit::share_through_link(dir.file("ComPort.INI"), dir.file("shared"));
  const std::string file = shared.link.string();
  const std::string folder = dir.file("shared");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);  // refused for root too
  const Status refused = write_value(file, "FP", "cfp", "DP35");
  EXPECT_EQ(refused.kind(), Status::Kind::IOError);
  EXPECT_EQ(refused.message(), std::filesystem::canonical(folder).string() + ": the folder is read-only");
  EXPECT_EQ(last_failure(file).message(), refused.message());
  EXPECT_FALSE(write_text(file, "[FP]\r\n").ok());
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(shared.link));
  EXPECT_EQ(testkit::slurp(shared.target), "[FP]\r\ncfp=FP550\r\n");
  EXPECT_EQ(listing(folder), "ComPort.INI");
  EXPECT_EQ(dir.listing(), "ComPort.INI shared");

  EXPECT_OK(write_value(file, "FP", "cfp", "DP35"));
  EXPECT_OK(last_failure(file));  // a write that went through clears the failure

  std::filesystem::remove(shared.target);
  const Status nowhere = write_value(file, "FP", "cfp", "GP550");
  EXPECT_EQ(nowhere.message(), file + ": a link to a file that does not exist");
  EXPECT_TRUE(std::filesystem::is_symlink(shared.link));
  EXPECT_FALSE(std::filesystem::exists(shared.target));
}

// A shared file is changed through a link only when every link on the
// way is the running user's or root's: another member of the group who
// can write the program folder, or the shared folder, could otherwise
// point the change at a file of this user's, which the change would
// replace. Such a change is refused naming the link; nothing is written,
// copied or replaced.
TEST(IniFile, AChangeNeverGoesThroughAnotherUsersLink) {
  struct Case {
    const char* name;
    bool shared_file_replaced;  // the shared file's own name given to another's link
  } cases[] = {{"the link at the name is another's", false}, {"the shared file is another's link", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder dir;
    dir.write("KASA.INI", "[A]\r\nx=1\r\n");
    const testkit::SharedFile shared = testkit::share_through_link(dir.file("KASA.INI"), dir.file("shared"));
    dir.write("private.ini", "[OWN]\r\nsecret=1\r\n");
    std::filesystem::path foreign = shared.link;
    if (c.shared_file_replaced) {
      std::filesystem::remove(shared.target);
      std::filesystem::create_symlink(dir.file("private.ini"), shared.target);
      foreign = shared.target;
    }
    const testkit::AnotherUsersLink theirs(foreign);
    const Status refused = write_value(shared.link.string(), "A", "x", "2");
    EXPECT_EQ(refused.kind(), Status::Kind::IOError);
    EXPECT_NE(refused.message().find(": a link of another user"), std::string::npos) << refused.message();
    EXPECT_EQ(last_failure(shared.link.string()).message(), refused.message());
    EXPECT_FALSE(write_text(shared.link.string(), "[B]\r\n").ok());
    EXPECT_EQ(dir.read("private.ini"), "[OWN]\r\nsecret=1\r\n");
    EXPECT_EQ(listing(dir.file("shared")), "KASA.INI") << "no copy, no new file";
    EXPECT_TRUE(std::filesystem::is_symlink(shared.link));
    if (!c.shared_file_replaced) {
      EXPECT_EQ(testkit::slurp(shared.target), "[A]\r\nx=1\r\n");
    }
  }
}

TEST(IniFile, WriteKeepsTheFileMode) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  dir.write("KASA.INI", "[A]\r\n");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(write_value(file, "A", "x", "1").ok());
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The writer process dies in the middle of writing the new text: its file-size
// limit is below the size of that text, so the kernel kills it with SIGXFSZ
// inside write(). The file keeps its old bytes, whole.
TEST(IniFile, KilledWriterLeavesTheOldFileWhole) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  std::string old = "[KASA_CFG]\r\ncFP=POST\r\n";
  for (int i = 0; i < 4000; ++i) old += "; komentar " + std::to_string(i) + " .........................\r\n";
  ASSERT_GT(old.size(), 128u * 1024);
  dir.write("KASA.INI", old);

  testkit::ForkedChild writer([&] {
    rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_OK(write_value(file, "KASA_CFG", "cFP", "FP550"));
    return 0;  // not reached when the limit works
  });
  ASSERT_TRUE(writer.started());
  EXPECT_EQ(writer.wait(), -SIGXFSZ) << "the writer was not killed by the size limit";

  EXPECT_EQ(dir.read("KASA.INI"), old);
  EXPECT_EQ(read_value(file, "KASA_CFG", "cFP"), "POST");
  // The next writer goes ahead over the dead one's leftover temporary file.
  ASSERT_TRUE(write_value(file, "KASA_CFG", "cFP", "FP550").ok());
  EXPECT_EQ(read_value(file, "KASA_CFG", "cFP"), "FP550");
}

// A file saved as UTF-8 whose first change cannot be written (here the
// writer's file-size limit, SIGXFSZ ignored, lets the small copy through
// but not the new text): it is refused, the file keeps its bytes, and the
// copy made for that change is gone with it, so failed writes leave no
// copies behind under the next free names.
TEST(IniFile, AChangeThatCannotBeWrittenLeavesNoCopy) {
  TestFolder dir;
  const std::string file = dir.file("LIST.INI");
  const std::string utf8 = "\xEF\xBB\xBF[A]\r\nx=1\r\n";
  dir.write("LIST.INI", utf8);
  testkit::ForkedChild writer([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return write_value(file, "A", "y", std::string(4096, 'y')).ok() ? 1 : 0;
  });
  ASSERT_TRUE(writer.started());
  EXPECT_EQ(writer.wait(), 0) << "the change was taken as written";
  EXPECT_EQ(dir.read("LIST.INI"), utf8);
  EXPECT_EQ(dir.listing(), "LIST.INI");
}

}  // namespace
}  // namespace ini

namespace ini {
namespace {

// Three processes change one file at once, each its own sections: every
// change is there at the end (each one reads, edits and renames under the
// folder's lock, so none writes over another's).
TEST(IniFile, ConcurrentWritersLoseNoChange) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  constexpr int kWriters = 3, kEach = 60;
  std::vector<testkit::ForkedChild> children;
  for (int w = 0; w < kWriters; ++w)
    children.emplace_back([&file, w] {
      for (int i = 0; i < kEach; ++i)
        if (!write_value(file, "W" + std::to_string(w) + "_" + std::to_string(i), "n", std::to_string(i)).ok())
          return 1;
      return 0;
    });
  for (testkit::ForkedChild& child : children) EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(read_section_names(file).size(), static_cast<size_t>(kWriters * kEach));
}

// A read sees a change made in place by another program (same size, same
// second) as well as a replaced file.
TEST(IniFile, ReadsSeeEveryChangeOnDisk) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  dir.write("KASA.INI", "[A]\r\nx=1\r\n");
  EXPECT_EQ(read_value(file, "A", "x"), "1");
  dir.write("KASA.INI", "[A]\r\nx=2\r\n");
  EXPECT_EQ(read_value(file, "A", "x"), "2");
  ASSERT_TRUE(write_value(file, "A", "x", "3").ok());
  EXPECT_EQ(read_value(file, "A", "x"), "3");
  ASSERT_EQ(::unlink(file.c_str()), 0);
  EXPECT_EQ(read_value(file, "A", "x"), std::nullopt);
}

// What is no regular file after its links, or is larger than a settings
// file can be, is never opened or read cut short: it reads as empty, says
// why, and takes no write. A link to a regular file is read through.
TEST(IniFile, OnlyRegularFilesOfAtMostOneMiBAreRead) {
  TestFolder dir;
  dir.write("real.ini", "[A]\r\nx=1\r\n");
  dir.write("big.ini", "[A]\r\nx=1\r\n" + std::string(rt::kSettingsFileLimit, ';'));
  ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.ini").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("real.ini").c_str(), dir.file("link.ini").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("dir.ini").c_str(), 0755), 0);
  for (const char* name : {"big.ini", "fifo.ini", "zero.ini", "dir.ini"}) {
    SCOPED_TRACE(name);
    const std::string file = dir.file(name);
    struct stat before {};
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    EXPECT_EQ(read_value(file, "A", "x"), std::nullopt);
    std::string text = "old";
    Status why = read_text(file, text);
    EXPECT_EQ(why.kind(), Status::Kind::IOError);
    EXPECT_EQ(why.message().rfind(file + ": ", 0), 0u) << why.message();
    EXPECT_EQ(text, "");
    EXPECT_FALSE(write_value(file, "A", "x", "2").ok());
    struct stat after {};
    ASSERT_EQ(::lstat(file.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_size, after.st_size);
  }
  EXPECT_EQ(read_value(dir.file("link.ini"), "A", "x"), "1");
  std::string text;
  EXPECT_EQ(read_text(dir.file("none.ini"), text).kind(), Status::Kind::NotFound);
}

// A file that stays as it is on disk is read once per process, however often
// its keys are read; a change on disk, or this process's own write, is read
// at the next read, also when it keeps the size within one clock tick.
TEST(IniFile, AFileIsReadOnceWhileItStaysTheSame) {
  TestFolder dir;
  const std::string file = dir.file("KASA.INI");
  dir.write("KASA.INI", "[A]\r\nx=1\r\n");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(read_value(file, "A", "x"), "1");
  EXPECT_EQ(read_section_names(file).size(), 1u);
  EXPECT_EQ(times_read(file), 1u);
  dir.write("KASA.INI", "[A]\r\nx=22\r\n");
  EXPECT_EQ(read_value(file, "A", "x"), "22");
  EXPECT_EQ(times_read(file), 2u);
  for (const char* v : {"33", "44", "55"}) {
    ASSERT_TRUE(write_value(file, "A", "x", v).ok());
    EXPECT_EQ(read_value(file, "A", "x"), v);
  }
  EXPECT_EQ(times_read(file), 5u);
}

}  // namespace
}  // namespace ini
