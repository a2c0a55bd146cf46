#include "platform/base/access_code.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/ini/ini_file.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/folders.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"

namespace base {
namespace {

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class AccessCodeTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::set_program_dir(dir_); }
  ui::ScriptedFrontEnd& script(std::vector<std::string> lines) { return ui::install_script(std::move(lines)); }
  void store(int level, const std::string& code) {
    ASSERT_TRUE(
        ini::write_value(access_code_file(), "SIFRE", "nivo" + std::to_string(level), hash_access_code(code)).ok());
  }
  testkit::ProcessStateGuard state_;
  rt::testing::TestFolder folder_{"kasa-access-code"};
  std::string dir_ = folder_.path();
};

TEST_F(AccessCodeTest, HashesAreSaltedSha512) {
  std::string a = hash_access_code("tajna");
  std::string b = hash_access_code("tajna");
  EXPECT_EQ(a.substr(0, 3), "$6$");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("tajna"), std::string::npos);
  EXPECT_TRUE(access_code_matches("tajna", a));
  EXPECT_TRUE(access_code_matches("tajna", b));
  EXPECT_FALSE(access_code_matches("tajnA", a));
  EXPECT_FALSE(access_code_matches("", a));
  // Only SHA-512 hashes count: a code written in the clear is no code.
  EXPECT_FALSE(access_code_matches("tajna", "tajna"));
}

TEST_F(AccessCodeTest, LevelWithoutCodeIsRefusedWithoutPrompt) {
  ui::ScriptedFrontEnd& fe = script({"1"});
  EXPECT_FALSE(C__SIFRA(7));
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].detail, "error");
  EXPECT_NE(fe.transcript().find("kasa access-code 7"), std::string::npos);
}

// A SIFRE.INI that cannot be read (another system user's; here a folder in
// its place, which root cannot read as a file either) is told as such,
// with the reason, and asks no code.
TEST_F(AccessCodeTest, UnreadableCodesAreToldAsSuch) {
  ::mkdir((dir_ + "/SIFRE.INI").c_str(), 0700);
  ui::ScriptedFrontEnd& fe = script({"1"});
  EXPECT_FALSE(C__SIFRA(9));
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].detail, "error");
  EXPECT_NE(fe.transcript().find("se ne mogu pro"), std::string::npos) << fe.transcript();
  EXPECT_NE(fe.transcript().find(dir_ + "/SIFRE.INI: to je folder, a ne datoteka"), std::string::npos) << fe.transcript();
  EXPECT_EQ(fe.transcript().find("nije zadata"), std::string::npos);
}

TEST_F(AccessCodeTest, RightWrongAndCancelled) {
  store(3, "1234");
  store(9, "abcd");
  struct Case {
    int level;
    std::vector<std::string> script;
    bool want;
    size_t boxes;  // error boxes shown
  };
  const Case cases[] = {
      {3, {"1234"}, true, 0}, {3, {"abcd", "1"}, false, 1},                        // another level's code
      {9, {"abcd"}, true, 0}, {9, {"key ESC"}, false, 0},   {7, {"1"}, false, 1},  // not set
  };
  for (const Case& c : cases) {
    ui::ScriptedFrontEnd& fe = script(c.script);
    EXPECT_EQ(C__SIFRA(c.level), c.want) << c.level << " " << c.script[0];
    size_t boxes = 0;
    for (const ui::LogEntry& e : fe.log())
      if (e.kind == ui::LogEntry::Kind::Box) ++boxes;
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(fe.transcript().find("1234"), std::string::npos);
    EXPECT_EQ(fe.remaining(), 0u);
  }
}

// Reads from the pty master until `needle` arrived; false after a minute
// (a bound for a loaded machine, never reached when the text comes).
bool read_until(int fd, const std::string& needle, std::string& seen) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (seen.find(needle) != std::string::npos) return true;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return seen.find(needle) != std::string::npos;
    seen.append(buf, static_cast<size_t>(n));
  }
  return seen.find(needle) != std::string::npos;
}

using Environment = std::vector<std::pair<std::string, std::string>>;

// The command at a terminal of the locale `env` names (UTF-8 by default).
int run_set_access_code(const std::string& dir, int level, const std::string& first, const std::string& second,
                        std::string& seen, const Environment& env = {{"LC_ALL", "C.UTF-8"}}) {
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    rt::set_program_dir(dir);
    ::_exit(set_access_code(level));
  }
  if (pid < 0) return -1;
  if (read_until(master, "nivo", seen)) {
    std::string line = first + "\r";
    (void)!::write(master, line.data(), line.size());
    if (read_until(master, "Ponovite", seen)) {
      line = second + "\r";
      (void)!::write(master, line.data(), line.size());
    }
  }
  read_until(master, "\x01never", seen);  // drain until the child closes
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AccessCodeTest, SetFromTerminalTwiceWithoutEcho) {
  std::string seen;
  ASSERT_EQ(run_set_access_code(dir_, 7, "Šifra 7", "Šifra 7", seen), 0) << seen;
  EXPECT_EQ(seen.find("Šifra 7"), std::string::npos) << "echoed: " << seen;
  struct stat st {};
  ASSERT_EQ(::stat(access_code_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::optional<std::string> hash = ini::read_value(access_code_file(), "SIFRE", "nivo7");
  ASSERT_TRUE(hash.has_value());
  // The UTF-8 typed at the terminal is kept as Windows-1250, as front ends deliver it.
  EXPECT_TRUE(
      access_code_matches("\x8a"
                          "ifra 7",
                          *hash));

  ui::ScriptedFrontEnd& fe =
      script({"\x8a"
              "ifra 7"});
  EXPECT_TRUE(C__SIFRA(7));
  EXPECT_EQ(fe.remaining(), 0u);
}

TEST_F(AccessCodeTest, DifferentEntriesOrBadLevelChangeNothing) {
  std::string seen;
  EXPECT_EQ(run_set_access_code(dir_, 3, "1111", "2222", seen), 1);
  EXPECT_FALSE(rt::file_exists(access_code_file()) &&
               ini::read_value(access_code_file(), "SIFRE", "nivo3").has_value());
  seen.clear();
  EXPECT_EQ(run_set_access_code(dir_, 3, "", "", seen), 1);
  EXPECT_EQ(set_access_code(5), 2);
}

// What a member of the program folder's group may plant in SIFRE.INI's
// place: a link to another file, a link to nowhere, a FIFO, a folder. The
// command says so, asks nothing, follows nothing and changes nothing.
TEST_F(AccessCodeTest, OnlyARegularFileOfItsOwnIsChanged) {
  const std::string file = access_code_file();
  const std::string target = dir_ + "/other.ini";
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"link to a file", [&] { ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0); }},
      {"link to nowhere", [&] { ASSERT_EQ(::symlink((dir_ + "/nowhere.ini").c_str(), file.c_str()), 0); }},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
      {"folder", [&] { ASSERT_EQ(::mkdir(file.c_str(), 0755), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(file);
    std::filesystem::remove(dir_ + "/nowhere.ini");
    std::ofstream(target) << "[SIFRE]\r\nnivo7=drugo\r\n";
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    c.plant();
    struct stat before {};
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);

    std::string seen;
    EXPECT_EQ(run_set_access_code(dir_, 7, "1234", "1234", seen), 1) << seen;
    EXPECT_EQ(seen.find("Nova "), std::string::npos) << "asked for a code: " << seen;
    EXPECT_NE(seen.find("SIFRE.INI"), std::string::npos) << seen;
    EXPECT_NE(seen.find("ništa nije promenjeno"), std::string::npos) << seen;
    struct stat after {};
    ASSERT_EQ(::lstat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(file_bytes(target), "[SIFRE]\r\nnivo7=drugo\r\n");
    struct stat target_st {};
    ASSERT_EQ(::stat(target.c_str(), &target_st), 0);
    EXPECT_EQ(target_st.st_mode & 0777, 0644u);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/nowhere.ini"));
  }
}

// A file of its own is replaced whole, not written in place: the other
// levels' codes stay, and the file becomes the owner's alone.
TEST_F(AccessCodeTest, TheFileIsReplacedThroughARename) {
  store(3, "1234");
  const std::string file = access_code_file();
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  std::string seen;
  ASSERT_EQ(run_set_access_code(dir_, 9, "abcd", "abcd", seen), 0) << seen;
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0600u);
  EXPECT_TRUE(access_code_matches("1234", ini::read_value(file, "SIFRE", "nivo3").value_or("")));
  EXPECT_TRUE(access_code_matches("abcd", ini::read_value(file, "SIFRE", "nivo9").value_or("")));
}

// An ISO-8859-2 locale for a terminal that speaks it, compiled into the
// test's folder from the system's locale sources (no root needed).
std::optional<Environment> latin2_terminal(const std::string& folder) {
  const std::string made = folder + "/locales";
  std::filesystem::create_directories(made);
  const std::string command = "localedef -i hr_HR -f ISO-8859-2 " + made + "/hr_HR.ISO-8859-2 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 && !std::filesystem::is_directory(made + "/hr_HR.ISO-8859-2"))
    return std::nullopt;
  return Environment{{"LC_ALL", "hr_HR.ISO-8859-2"}, {"LOCPATH", made}};
}

// The command is a dialog at the terminal: its prompts and the line that
// tells how it ended are Serbian, in the character set the terminal's
// locale names, the one the code is read in (the C locale's terminal as
// UTF-8, as its input).
TEST_F(AccessCodeTest, TheDialogIsSerbianInTheTerminalsCharacterSet) {
  const std::optional<Environment> latin2 = latin2_terminal(dir_);
  if (!latin2) GTEST_SKIP() << "localedef could not make hr_HR.ISO-8859-2 (are the locales package's sources there?)";
  struct Case {
    const char* name;
    Environment env;
    std::string sh;  // "š" in the terminal's character set
  };
  const Case cases[] = {
      {"ISO-8859-2", *latin2, "\xb9"},
      {"UTF-8", {{"LC_ALL", "C.UTF-8"}}, "\xc5\xa1"},
      {"C", {{"LC_ALL", "C"}}, "\xc5\xa1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen;
    ASSERT_EQ(run_set_access_code(dir_, 9, "abcd", "abcd", seen, c.env), 0) << seen;
    EXPECT_NE(seen.find("Nova " + c.sh + "ifra za nivo 9: "), std::string::npos) << seen;
    EXPECT_NE(seen.find("Ponovite " + c.sh + "ifru: "), std::string::npos) << seen;
    EXPECT_NE(seen.find(access_code_file() + ": upisana je " + c.sh + "ifra za nivo 9"), std::string::npos) << seen;
    seen.clear();
    EXPECT_EQ(run_set_access_code(dir_, 9, "abcd", "abce", seen, c.env), 1) << seen;
    EXPECT_NE(seen.find("dva unosa se razlikuju; ni" + c.sh + "ta nije promenjeno"), std::string::npos) << seen;
    if (c.sh.size() == 1) {
      EXPECT_EQ(seen.find("\xc5"), std::string::npos) << "UTF-8 on a Latin-2 terminal: " << seen;
    }
  }
}

// A code is stored as the letters typed, whatever the terminal's character
// set, so that it is the same code at every terminal; what cannot be stored
// so is refused and nothing is stored.
TEST_F(AccessCodeTest, TheCodeIsTheLettersTypedInAnyCharacterSet) {
  const std::string cp1250_code = "\x8a"
                                  "ifra \x9e"
                                  "uta";  // "Šifra žuta"
  std::string seen;
  ASSERT_EQ(run_set_access_code(dir_, 7, "Šifra žuta", "Šifra žuta", seen), 0) << seen;
  EXPECT_TRUE(access_code_matches(cp1250_code, ini::read_value(access_code_file(), "SIFRE", "nivo7").value_or("")));

  const std::optional<Environment> latin2 = latin2_terminal(dir_);
  if (latin2) {
    const std::string typed = "\xa9"
                              "ifra \xbe"
                              "uta";  // the same in ISO-8859-2
    seen.clear();
    ASSERT_EQ(run_set_access_code(dir_, 9, typed, typed, seen, *latin2), 0) << seen;
    EXPECT_TRUE(
        access_code_matches(cp1250_code, ini::read_value(access_code_file(), "SIFRE", "nivo9").value_or("")));
  }

  struct Refused {
    const char* name;
    std::string typed;
  };
  const Refused refused[] = {
      {"not UTF-8", "ab\xff"
                    "cd"},
      {"no Windows-1250 byte", "ab\xd0\x96"},  // U+0416
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    const std::string before = file_bytes(access_code_file());
    seen.clear();
    EXPECT_EQ(run_set_access_code(dir_, 3, r.typed, r.typed, seen), 1) << seen;
    EXPECT_NE(seen.find("ništa nije promenjeno"), std::string::npos) << seen;
    EXPECT_EQ(file_bytes(access_code_file()), before);
  }
}

}  // namespace
}  // namespace base
