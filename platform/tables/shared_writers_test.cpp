// Registers on one data folder: several processes append to one table with
// two indexes while others walk the indexes and change keys, all through
// shared opens. Afterwards every appended record is there once, none is
// blank, and both indexes agree with the table (tools/ntx_oracle.py); while
// they ran, every walk ended. (A record appended goes in with its keys: a
// walk meets it under the blank record's keys until its writer fills it.)
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <new>
#include <random>

#include <gtest/gtest.h>

#include "platform/tables/files/file_io.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

constexpr int kSeeded = 40;
constexpr int kWriters = 5;
constexpr int kPerWriter = 150;
constexpr int kReaders = 2;
constexpr int kChangers = 2;

// Shared with the child processes.
struct Board {
  std::atomic<bool> keep_writing;  // the writers go on past kPerWriter appends
  std::atomic<int> writers_open;
  std::atomic<int> writers_left;
  std::atomic<int> walks[kReaders];
  std::atomic<int> changes[kChangers];
  char failure[kWriters + kReaders + kChangers][160];
};

std::string writer_code(int w, int i) {
  char code[16];
  std::snprintf(code, sizeof code, "W%d%04d", w, i);
  return code;
}

UseOptions shared() { return {.exclusive = false, .indexes = {"ROBA_S", "ROBA_N"}}; }

// Each child reports the first thing that went wrong in its line of the board.
class Children {
 public:
  explicit Children(Board& board) : board_(board) {}
  ~Children() { wait(); }
  void start(int line, const std::function<std::string()>& work) {
    lines_.push_back(line);
    children_.emplace_back([this, line, &work] {
      // A child that hangs ends here, before the test runner's own time
      // limit, so the report names it. Walks have their own bound: this
      // stops only a hang, far beyond the slowest run seen (about 8 s with
      // the sanitizers, four runs at once on two cores).
      ::alarm(240);
      std::string failure = work();
      EXPECT_OK(close_all());
      std::snprintf(board_.failure[line], sizeof board_.failure[line], "%s", failure.c_str());
      return failure.empty() ? 0 : 1;
    });
  }
  // Waits for every child; the lines that failed, with their messages.
  std::string wait() {
    std::string out;
    for (size_t i = 0; i < children_.size(); ++i) {
      const int ended = children_[i].wait();
      const int line = lines_[i];
      if (ended != 0)
        out += "process " + std::to_string(line) + ": " +
               (ended < 0 ? "killed by signal " + std::to_string(-ended) : board_.failure[line]) + "\n";
    }
    children_.clear();
    lines_.clear();
    return out;
  }

 private:
  Board& board_;
  std::vector<int> lines_;
  std::vector<testkit::ForkedChild> children_;
};

std::string writer(int w, Board& board) {
  std::string failure;
  if (Status st = use("ROBA", shared()); !st.ok()) failure = st.message();
  board.writers_open.fetch_add(1);
  for (int i = 0; failure.empty() && (i < kPerWriter || board.keep_writing.load()); ++i) {
    Status st = append_blank();
    if (st.ok()) st = replace("ROBS_", writer_code(w, i));
    if (st.ok()) st = replace("ROBN_", "NEW " + std::to_string(i * 7 % 100) + " " + std::to_string(w));
    if (st.ok()) st = skip(0);
    if (!st.ok()) failure = "append " + std::to_string(i) + ": " + st.message();
  }
  board.writers_left.fetch_sub(1);
  return failure;
}

// Walks one order from the top while the writers run.
std::string reader(int r, Board& board) {
  if (Status st = use("ROBA", shared()); !st.ok()) return st.message();
  EXPECT_OK(set_order(r + 1));
  const size_t bound = 3 * (kSeeded + kWriters * kPerWriter);
  do {
    size_t steps = 0;
    for (Status st = go_top(); !eof(); st = skip(1)) {
      if (!st.ok()) return "walk: " + st.message();
      if (++steps > bound) return "the walk does not end";
    }
    board.walks[r].fetch_add(1);
  } while (board.writers_left.load() > 0);
  return "";
}

// Gives records new names (the key of ROBA_N) while the writers run: the
// first changer anywhere in the table, the others the newest record, which
// may be one a writer has only just appended.
std::string changer(int c, Board& board) {
  if (Status st = use("ROBA", shared()); !st.ok()) return st.message();
  std::mt19937 rng(static_cast<unsigned>(c + 1));
  int n = 0;
  do {
    uint32_t target = c == 0 ? 1 + rng() % reccount() : reccount();
    Status st = go_to(target);
    if (st.ok()) st = replace("ROBN_", "CHANGED " + std::to_string(c) + " " + std::to_string(n));
    if (st.ok()) st = skip(0);
    if (!st.ok()) return "change of record " + std::to_string(target) + ": " + st.message();
    board.changes[c].fetch_add(1);
  } while (++n < 50 || board.writers_left.load() > 0);
  return "";
}

class SharedWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dbcreate("ROBA", {{"ROBS_", 'C', 6, 0}, {"ROBN_", 'C', 20, 0}, {"CENA_", 'N', 10, 2}}).ok());
    ASSERT_TRUE(use("ROBA").ok());
    for (int i = 0; i < kSeeded; ++i) {
      ASSERT_TRUE(append_blank().ok());
      ASSERT_TRUE(replace("ROBS_", "S" + std::to_string(100 + i)).ok());
      ASSERT_TRUE(replace("ROBN_", "OLD " + std::to_string(i)).ok());
    }
    ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
    ASSERT_TRUE(index_on("ROBN_", "ROBA_N").ok());
    ASSERT_TRUE(close_all().ok());
    void* mem = ::mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    board_ = new (mem) Board{};
    board_->writers_left = kWriters;
  }
  void TearDown() override {
    if (board_) ::munmap(board_, sizeof(Board));
  }
  testing::TestFolder dir_;
  Board* board_ = nullptr;
};

TEST_F(SharedWriters, AppendsWalksAndKeyChangesAtOnce) {
  if (const char* missing = testing::missing_readers()) GTEST_SKIP() << missing;
  Board& board = *board_;
  Children children(board);
  for (int r = 0; r < kReaders; ++r) children.start(kWriters + r, [&, r] { return reader(r, board); });
  for (int c = 0; c < kChangers; ++c) children.start(kWriters + kReaders + c, [&, c] { return changer(c, board); });
  for (int w = 0; w < kWriters; ++w) children.start(w, [&, w] { return writer(w, board); });
  EXPECT_EQ(children.wait(), "");
  for (int r = 0; r < kReaders; ++r) EXPECT_GT(board.walks[r].load(), 0);
  for (int c = 0; c < kChangers; ++c) EXPECT_GE(board.changes[c].load(), 50);

  // Every appended record once, none blank.
  ASSERT_TRUE(use("ROBA").ok());
  EXPECT_EQ(reccount(), static_cast<uint32_t>(kSeeded + kWriters * kPerWriter));
  std::map<std::string, int> seen;
  for (uint32_t n = 1; n <= reccount(); ++n) {
    ASSERT_TRUE(go_to(n).ok());
    ++seen[field_get("ROBS_").as_text()];
  }
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kPerWriter; ++i) EXPECT_EQ(seen[writer_code(w, i)], 1) << writer_code(w, i);
  EXPECT_EQ(seen.size(), static_cast<size_t>(kSeeded + kWriters * kPerWriter));
  EXPECT_OK(close_all());

  for (const char* index : {"ROBA_S.NTX", "ROBA_N.NTX"}) {
    testkit::RunResult oracle = testkit::ntx_oracle(dir_.file("ROBA.DBF"), dir_.file(index));
    EXPECT_EQ(oracle.status, 0) << index << "\n" << oracle.out << oracle.err;
  }
}

// INDEX ON over an index that other registers hold open and keep writing is
// refused (Locked), from an area that holds the index itself too: built
// anew, it would take the file's place while their keys went on into the
// file it replaced. Afterwards every key of theirs is in both indexes, and
// once they have closed the table the same INDEX ON builds them.
TEST_F(SharedWriters, AnIndexOthersHoldOpenIsNotBuiltAgain) {
  if (const char* missing = testing::missing_readers()) GTEST_SKIP() << missing;
  Board& board = *board_;
  board.keep_writing = true;
  ASSERT_OK(use("ROBA", shared()));
  Children children(board);
  for (int w = 0; w < kWriters; ++w) children.start(w, [&, w] { return writer(w, board); });
  while (board.writers_open.load() < kWriters && board.writers_left.load() == kWriters) ::usleep(1000);
  for (int round = 0; round < 3; ++round) {
    for (auto [key, index] : {std::pair{"ROBS_", "ROBA_S"}, std::pair{"ROBN_", "ROBA_N"}}) {
      const Status st = index_on(key, index);
      EXPECT_EQ(st.kind(), Status::Kind::Locked) << index << ": " << st.message();
    }
  }
  board.keep_writing = false;
  EXPECT_EQ(children.wait(), "");
  for (const char* index : {"ROBA_S.NTX", "ROBA_N.NTX"}) {
    testkit::RunResult oracle = testkit::ntx_oracle(dir_.file("ROBA.DBF"), dir_.file(index));
    EXPECT_EQ(oracle.status, 0) << index << "\n" << oracle.out << oracle.err;
  }
  ASSERT_OK(set_index({"ROBA_S", "ROBA_N"}));
  ASSERT_OK(index_on("ROBN_", "ROBA_N"));
  ASSERT_OK(close_all());
  testkit::RunResult oracle = testkit::ntx_oracle(dir_.file("ROBA.DBF"), dir_.file("ROBA_N.NTX"));
  EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
}

// The writes of one register's shared append, counted where every change
// of the engine passes, into two indexes of one page each (no page splits):
// the blank record's section writes the journal's block, each index's mark,
// the record with the end mark, the count, each index's page and its header
// (9); the first write's section the block, the marks, the record, each
// page once although its blank key goes out and the record's key comes in,
// and the headers (8).
TEST_F(SharedWriters, AnAppendWritesEachChangedPageOncePerSection) {
  ASSERT_OK(dbcreate("KASA", {{"BRJ0_", 'C', 8, 0}, {"ROBN_", 'C', 25, 0}}));
  ASSERT_OK(use("KASA"));
  ASSERT_OK(index_on("BRJ0_", "KASA_B"));
  ASSERT_OK(index_on("ROBN_", "KASA_N"));
  ASSERT_OK(close_all());
  ASSERT_OK(use("KASA", {.exclusive = false, .indexes = {"KASA_B", "KASA_N"}}));
  int writes = 0;
  set_write_hook([&](std::string_view) {
    ++writes;
    return WriteFate::Proceed;
  });
  constexpr int kAppends = 6;
  for (int i = 0; i < kAppends; ++i) {
    const int before = writes;
    ASSERT_OK(append_blank());
    EXPECT_EQ(writes - before, 9) << "the blank record's section of append " << i;
    ASSERT_OK(replace("BRJ0_", std::string("0000000") + std::to_string(i)));
    ASSERT_OK(replace("ROBN_", "ARTICLE " + std::to_string(kAppends - i)));
    ASSERT_OK(skip(0));
    EXPECT_EQ(writes - before, 17) << "append " << i;
  }
  set_write_hook(nullptr);
  ASSERT_OK(close_all());
  if (testing::missing_readers()) return;
  for (const char* index : {"KASA_B.NTX", "KASA_N.NTX"}) {
    testkit::RunResult oracle = testkit::ntx_oracle(dir_.file("KASA.DBF"), dir_.file(index));
    EXPECT_EQ(oracle.status, 0) << index << "\n" << oracle.out << oracle.err;
  }
}

}  // namespace
}  // namespace tables
