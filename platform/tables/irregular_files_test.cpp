// A FIFO, or a link to a FIFO or a device, where a table or an index should
// be: no open of the table engine waits on it or opens it at all. The table
// is refused as no table; the index is found unreadable, and building it
// again puts a regular file in the name's place (a link itself is replaced),
// its target untouched. Each case runs in a child with an alarm, so that an
// open that waits fails the test instead of hanging it.
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/tables/dbf/table.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

constexpr unsigned kBoundSeconds = 60;  // a hang detector, not a timing

// Every open of the file at a watched path: the kernel reports it whatever
// process makes it, and a look at the name (stat) is none.
class OpenWatch {
 public:
  OpenWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenWatch() { ::close(fd_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool watch(const std::string& path) {
    return ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY) >= 0;
  }
  // Whether any watched file was opened, read or written since the last
  // call (a removal's own event is none of these).
  bool seen() const {
    alignas(inotify_event) char buf[4096];
    bool any = false;
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        any = any || (e->mask & (IN_OPEN | IN_ACCESS | IN_MODIFY)) != 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    return any;
  }

 private:
  int fd_;
};

bool is_kind(const std::string& path, mode_t kind, bool follow = false) {
  struct stat st {};
  return (follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0 && (st.st_mode & S_IFMT) == kind;
}

// In the child: a failed check says what and ends it with status 1.
void check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what.c_str());
  ::_exit(1);
}

bool says(const Status& st, Status::Kind kind, const std::string& text) {
  return st.kind() == kind && st.message().find(text) != std::string::npos;
}

TEST(SpecialFiles, AreNeverOpenedAsATableOrAnIndex) {
  testing::TestFolder folder;
  ASSERT_OK(dbcreate("KUP", {{"KUDS_", 'C', 4, 0}}));
  ASSERT_OK(use("KUP"));
  for (const char* k : {"0002", "0001"}) ASSERT_OK(append_record({{"KUDS_", k}}));
  ASSERT_OK(index_on("KUDS_", "KUP_S"));
  ASSERT_OK(close_all());
  const std::string table = folder.file("KUP.DBF"), index = folder.file("KUP_S.NTX");
  const std::string table_bytes = testing::slurp(table), index_bytes = testing::slurp(index);
  const std::string fifo = folder.file("elsewhere.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  OpenWatch opened;
  ASSERT_TRUE(opened.watch(fifo));

  struct Shape {
    const char* name;
    std::function<void(const std::string& at)> make;
    std::string target;  // what the name leads to, left as it is
  } shapes[] = {
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, ""},
      {"a link to a FIFO", [&](const std::string& at) { ASSERT_EQ(::symlink(fifo.c_str(), at.c_str()), 0); }, fifo},
      {"a link to /dev/null", [](const std::string& at) { ASSERT_EQ(::symlink("/dev/null", at.c_str()), 0); },
       "/dev/null"},
  };
  for (const Shape& shape : shapes) {
    for (const bool at_table : {true, false}) {
      SCOPED_TRACE(std::string(shape.name) + (at_table ? " at the table's name" : " at the index's name"));
      testing::spit(table, table_bytes);
      testing::spit(index, index_bytes);
      const std::string at = at_table ? table : index;
      std::remove(at.c_str());
      shape.make(at);
      if (shape.target.empty()) {
        ASSERT_TRUE(opened.watch(at));
      }

      testkit::ForkedChild child([&] {
        ::alarm(kBoundSeconds);
        if (at_table) {
          for (const bool exclusive : {true, false})
            for (const bool read_only : {true, false}) {
              dbf::Table t;
              check(says(t.open(table, {.exclusive = exclusive, .read_only = read_only}), Status::Kind::Corruption,
                         "KUP.DBF: not a DBF table (not a regular file)"),
                    "a table open");
            }
          uint64_t generation = 0;
          check(says(dbf::read_generation(table, generation), Status::Kind::Corruption, "not a regular file"),
                "the table's generation");
          check(index_state("KUP", "KUP_S") == IndexState::TableUnreadable, "the index's state");
          return 0;
        }
        check(index_state("KUP", "KUP_S") == IndexState::Unreadable, "the index's state");
        for (const bool exclusive : {true, false}) {
          check(says(use("KUP", {.exclusive = exclusive, .read_only = !exclusive, .indexes = {"KUP_S"}}),
                     Status::Kind::Corruption, "KUP_S.NTX: not an NTX index (not a regular file)"),
                "an index open");
        }
        check(use("KUP").ok() && index_on("KUDS_", "KUP_S").ok() && close_all().ok(), "the index built again");
        return 0;
      });
      EXPECT_EQ(child.wait(), 0) << "-" << SIGALRM << ": an open waited";
      if (!at_table) {
        EXPECT_TRUE(is_kind(index, S_IFREG)) << "the name holds a regular file now";
        EXPECT_TRUE(index_agrees("KUP", "KUP_S"));
      } else {
        EXPECT_FALSE(is_kind(table, S_IFREG));
      }
      if (!shape.target.empty()) {
        EXPECT_FALSE(is_kind(shape.target, S_IFREG, true)) << "the link's target";
        if (shape.target == "/dev/null") {
          EXPECT_TRUE(is_kind(shape.target, S_IFCHR));
        }
      }
      EXPECT_TRUE(is_kind(fifo, S_IFIFO));
      EXPECT_FALSE(opened.seen()) << "a FIFO was opened";
      std::remove(at.c_str());
    }
  }
}

}  // namespace
}  // namespace tables
