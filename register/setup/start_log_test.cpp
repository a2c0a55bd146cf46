// Receipt block numbers, the start log and the deletion lock.
#include "register/setup/start_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "platform/ui/event_log.h"
#include "register/register_fixture.h"
#include "register/setup/block_number.h"
#include "register/setup/deletion_lock.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/leftovers.h"
#include "testing/files.h"
#include "testing/forked_child.h"

namespace mostran::setup {
namespace {

using Kind = ui::LogEntry::Kind;

rt::ClockReading at(int y, int mo, int d, int h, int mi, int s) { return {rt::Date::from_ymd(y, mo, d), h, mi, s, 0}; }

class StartLog : public test::RegisterFolder {
 protected:
  std::string log_text(const std::string& name = "PROGRAM.LOG") const { return bytes_of(name); }
};

const std::string kHeader =
    "\r\n  -------------------------------------------------\r\n"
    "  IZVESTAJ O STARTU PROGRAMA                       \r\n"
    "  -------------------------------------------------\r\n";

TEST_F(StartLog, BlockNumberIsTheClockAndSwitchesTheDateFormat) {
  rt::set_date_format("dd.mm.yy");
  rt::set_clock([] { return at(2024, 3, 5, 7, 8, 9); });
  EXPECT_EQ(rt::invoke(BROJ_KASA_BLOKA, {}), rt::Value("240305070809"));
  EXPECT_EQ(rt::date_format(), "dd.mm.yyyy");
  EXPECT_TRUE(rt::century());
  EXPECT_EQ(rt::dtoc(rt::Date::from_ymd(2024, 3, 5)), "05.03.2024");
}

// Two blocks asked for within one second get two numbers: the second waits
// for the clock to move on.
TEST_F(StartLog, BlockNumberNeverRepeatsTheLastOne) {
  int readings = 0;
  rt::set_clock([&readings] {
    ++readings;
    return at(2025, 12, 31, 23, 59, readings <= 3 ? 58 : 59);
  });
  EXPECT_EQ(rt::invoke(BROJ_KASA_BLOKA, {}), rt::Value("251231235958"));
  EXPECT_EQ(rt::invoke(BROJ_KASA_BLOKA, {}), rt::Value("251231235959"));
  EXPECT_GT(readings, 3);
}

TEST_F(StartLog, FirstStartWritesTheHeaderThenOnlyRecords) {
  rt::set_date_format("dd.mm.yyyy");
  rt::set_clock([] { return at(2024, 3, 5, 7, 8, 9); });
  rt::vars::set_public("KORISNIKIME", "Ana Petrović"_w);
  rt::invoke(PRGSTART, {rt::Value(), "KASA.EXE"});
  const std::string record = "  05.03.2024 - 07:08:09 - " + "Ana Petrović"_w + " ( KASA.EXE ) \r\n";
  EXPECT_EQ(log_text(), kHeader + record);

  rt::invoke(PRGSTART, {rt::Value(), "KASA.EXE"});
  EXPECT_EQ(log_text(), kHeader + record + record);
}

TEST_F(StartLog, UnknownOperatorAndDefaultProgram) {
  rt::set_date_format("dd.mm.yy");
  rt::set_clock([] { return at(2024, 3, 5, 17, 0, 1); });
  rt::invoke(PRGSTART, {});
  EXPECT_EQ(log_text(), kHeader + "  05.03.24 - 17:00:01 - Nepoznati korisnik ( " + running_program_name() + " ) \r\n");
  EXPECT_FALSE(running_program_name().empty());
  // The name lived only during the call.
  EXPECT_FALSE(rt::vars::exists("KORISNIKIME"));
}

TEST_F(StartLog, NamedLogAndProgramGoWhereTheyAreGiven) {
  rt::set_clock([] { return at(2024, 1, 2, 3, 4, 5); });
  rt::vars::set_public("KORISNIKIME", 7);  // not a text: unknown operator
  rt::invoke(PRGSTART, {"START.LOG", "PRODAJA"});
  EXPECT_FALSE(has_file("PROGRAM.LOG"));
  EXPECT_NE(log_text("START.LOG").find(" - Nepoznati korisnik ( PRODAJA ) \r\n"), std::string::npos);
  EXPECT_EQ(log_text("START.LOG").rfind(kHeader, 0), 0u);
}

// Registers that start together on a data folder without a log: one header,
// then every register's record whole. The starters wait on a pipe and are
// let go at once, so they meet in the log's creation.
TEST_F(StartLog, RegistersStartingTogetherKeepEveryRecord) {
  constexpr int kRegisters = 16;
  const int rounds = std::getenv("KASA_START_LOG_ROUNDS") ? std::atoi(std::getenv("KASA_START_LOG_ROUNDS")) : 12;
  rt::set_date_format("dd.mm.yyyy");
  rt::set_clock([] { return at(2024, 3, 5, 7, 8, 9); });
  rt::vars::set_public("KORISNIKIME", "KASIR");
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove(data_file("PROGRAM.LOG"));
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> starters;
    for (int i = 0; i < kRegisters; ++i) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(gate[1]);
        char byte;
        while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
        }
        rt::invoke(PRGSTART, {rt::Value(), "KASA" + std::to_string(i)});
        ::_exit(0);
      }
      starters.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // every starter reads the end of the pipe now
    for (pid_t pid : starters) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string log = log_text();
    ASSERT_EQ(log.rfind(kHeader, 0), 0u) << log;
    std::set<std::string> records;
    std::string rest = log.substr(kHeader.size());
    for (size_t end; (end = rest.find("\r\n")) != std::string::npos; rest.erase(0, end + 2))
      records.insert(rest.substr(0, end));
    EXPECT_EQ(rest, "");
    ASSERT_EQ(records.size(), size_t{kRegisters}) << log;
    for (int i = 0; i < kRegisters; ++i)
      EXPECT_EQ(records.count("  05.03.2024 - 07:08:09 - KASIR ( KASA" + std::to_string(i) + " ) "), 1u) << i;
  }
}

TEST_F(StartLog, UnwritableLogIsSilent) {
  std::filesystem::create_directories(data_file("PROGRAM.LOG"));  // a folder in its place
  rt::invoke(PRGSTART, {rt::Value(), "KASA"});
  EXPECT_TRUE(ui_log().empty());
}

// Whatever else someone who can write the data folder puts at the log's
// name (a link to a file of the operator's, a link to nothing, a FIFO with
// no reader or with one, a link put there while the start made the log) is
// never written through and never holds the start up: the start names the
// log in an error box and goes on. Each start runs in a child with an
// alarm, so that a wait fails the test instead of hanging it; the child
// ends with 0 when it showed just that box.
TEST_F(StartLog, WhatIsNoFileAtTheLogsNameIsToldAndNeverWritten) {
  const std::string log = data_file("PROGRAM.LOG");
  const std::string victim = root_ + "/profile";
  const auto link_to_victim = [&] { ASSERT_EQ(::symlink(victim.c_str(), log.c_str()), 0); };
  struct Case {
    const char* name;
    std::function<void()> plant;      // before the start
    bool while_made = false;          // planted as the start makes the log
    bool reader = false;              // a FIFO with a reader at its other end
  };
  const Case cases[] = {
      {"a link to the operator's file", link_to_victim},
      {"a link to nothing", [&] { ASSERT_EQ(::symlink((root_ + "/nothing").c_str(), log.c_str()), 0); }},
      {"a FIFO, no reader", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }},
      {"a FIFO, a reader", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }, false, true},
      {"a link put there while the log is made", link_to_victim, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(log);
    std::filesystem::remove(root_ + "/nothing");
    testkit::spit(victim, "operator's own\n");
    if (!c.while_made) c.plant();
    const int reader = c.reader ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    answers({"1"});
    if (c.while_made) rt::set_made_file_hook([&](const std::string&) { c.plant(); });
    testkit::ForkedChild start([&] {
      ::alarm(60);
      rt::invoke(PRGSTART, {rt::Value(), "KASA"});
      const std::vector<ui::LogEntry>& seen = ui_log();
      return seen.size() == 1 && seen[0].kind == Kind::Box && seen[0].detail.starts_with("error") &&
                     transcript().find(log) != std::string::npos &&
                     transcript().find("Upis u PROGRAM.LOG nije uspeo") != std::string::npos
                 ? 0
                 : 1;
    });
    rt::set_made_file_hook(nullptr);
    EXPECT_EQ(start.wait(), 0) << "-" << SIGALRM << ": the start waited; 1: not the one box naming the log";
    EXPECT_EQ(testkit::slurp(victim), "operator's own\n");
    EXPECT_FALSE(std::filesystem::exists(root_ + "/nothing"));
    if (reader >= 0) {
      char b;
      EXPECT_LE(::read(reader, &b, 1), 0) << "a record went into the FIFO";
      ::close(reader);
    }
  }
}

TEST_F(StartLog, DeletionLockFollowsTheMarkerFile) {
  struct Case {
    const char* name;
    bool marker;
    rt::Args args;
    bool allowed;
    bool box;
  };
  const Case cases[] = {
      {"no marker", false, {}, true, false},
      {"marker, mode 1", true, {}, false, true},
      {"marker, mode 2", true, {2}, false, false},
      {"marker, own text", true, {1, "NE MOŽE"_w, "KASA"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(program_ + "/kasadel.cfg");
    if (c.marker) std::ofstream(program_ + "/kasadel.cfg") << "x";
    auto& fe = answers({"1"});
    EXPECT_EQ(rt::invoke(KASADELCFG, c.args), rt::Value(c.allowed));
    ASSERT_EQ(fe.log().size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(fe.log()[0].kind, Kind::Choice);
      EXPECT_EQ(fe.log()[0].buttons, std::vector<std::string>{"   OK   "});
    }
  }
}

}  // namespace
}  // namespace mostran::setup
