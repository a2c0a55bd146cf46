// A shop of five registers writing sale lines into one shared table with
// two indexes (each register keeps the table open all day, as the sales
// screen does), first for a while with none of them dying, then as long
// again with one of them killed inside an update every ten seconds (at a
// point chosen at random among the update's steps) and started again at
// once, as a register whose power button is pressed would be.
//
// A line: an APPEND BLANK, three REPLACEs and the record written; every
// fifth line also changes the code of an earlier line of the register (a
// key change) and finds it again by SEEK. Between two lines a register
// works for 2 to 10 ms. Reported:
//   lines               the lines written by the registers that did not die
//   refused_lines       lines (or their SEEKs) that failed, all registers
//   refused_opens       opens of the table that failed (the one that died
//                       opens it again each time)
//   deaths
//   longest_quiet_us    the longest line of the registers that did not die,
//                       while none died
//   longest_near_death_us
//                       the longest line of those registers that began from
//                       100 ms before a death to a second after it
//   near_death_ratio    the second over the first (goal: at most 2)
// After the run every record is there once, each index holds the table's
// keys, and no index is left marked; else the run fails.
//
//   KASA_SHOP_SECONDS   the length of each half (default 60; at least 10)
//   build/bin/shop_deaths_benchmark
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/orders_walk_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "testing/status_checks.h"

namespace {

using namespace tables;
using Clock = std::chrono::steady_clock;

constexpr int kRegisters = 5;
constexpr int kMostLines = 1 << 17;  // a register's lines in one run, at most
constexpr int kMostDeaths = 1024;
constexpr auto kBetweenDeaths = std::chrono::seconds(10);
const std::vector<std::string> kIndexes = {"STAV_B", "STAV_N"};

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// What the registers hand back, in memory shared with them.
struct Board {
  std::atomic<int> stop;
  std::atomic<int> die;  // the dying register dies at its next update's step
  std::atomic<int> refused_lines, refused_opens;
  std::atomic<int> lines[kRegisters];
  int64_t line_began_ns[kRegisters][kMostLines];
  int64_t line_ns[kRegisters][kMostLines];
  int deaths;
  int64_t death_ns[kMostDeaths];
  int64_t deaths_from_ns;  // when the half with deaths began
};

// Memory shared with the registers the benchmark forks.
class SharedBoard {
 public:
  SharedBoard() {
    void* mem = ::mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem != MAP_FAILED) board_ = static_cast<Board*>(mem);
  }
  ~SharedBoard() {
    if (board_) ::munmap(board_, sizeof(Board));
  }
  SharedBoard(const SharedBoard&) = delete;
  SharedBoard& operator=(const SharedBoard&) = delete;
  Board* get() const { return board_; }

 private:
  Board* board_ = nullptr;
};

void fresh_table() {
  testkit::must(close_all());
  testkit::must(dbcreate("STAVKE", {{"BRJ0_", 'C', 10, 0}, {"ROBN_", 'C', 30, 0}, {"KOLI_", 'N', 12, 3}}));
  testkit::must(use("STAVKE"));
  testkit::must(index_on("BRJ0_", "STAV_B"));
  testkit::must(index_on("ROBN_", "STAV_N"));
  testkit::must(close_all());
}

// One register's day: lines until told to stop. The one that dies (who 0)
// is killed at a step of an update once told to.
int register_day(int who, Board& board) {
  if (who == 0) {
    static std::mt19937 pick(static_cast<unsigned>(::getpid()));
    ntx::set_update_crash_hook([&board](std::string_view) {
      if (board.die.load(std::memory_order_acquire) && pick() % 3 == 0) ::raise(SIGKILL);
    });
  }
  if (Status st = use("STAVKE", {.exclusive = false, .indexes = kIndexes}); !st.ok()) {
    board.refused_opens.fetch_add(1);
    std::fprintf(stderr, "register %d: %s\n", who, st.message().c_str());
    return 1;
  }
  std::mt19937 rng(static_cast<unsigned>(::getpid()) * 7919u + static_cast<unsigned>(who));
  std::vector<uint32_t> mine;
  char code[16], name[40];
  for (int line = 0; !board.stop.load(std::memory_order_acquire); ++line) {
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 8000));
    const int at = board.lines[who].fetch_add(1);
    std::snprintf(code, sizeof code, "%d%08d", who, at);
    std::snprintf(name, sizeof name, "ARTIKAL %06u/%d", static_cast<unsigned>(rng() % 1000000), who);
    const int64_t began = now_ns();
    Status st = append_blank();
    if (st.ok()) st = replace("BRJ0_", std::string(code));
    if (st.ok()) st = replace("ROBN_", std::string(name));
    if (st.ok()) st = replace("KOLI_", 1.0 + line % 7);
    if (st.ok()) st = skip(0);
    if (st.ok()) mine.push_back(recno());
    if (st.ok() && line % 5 == 4 && !mine.empty()) {
      // The code of an earlier line corrected, and found again by it.
      const uint32_t earlier = mine[rng() % mine.size()];
      std::snprintf(code, sizeof code, "%dK%07d", who, at);
      st = go_to(earlier);
      if (st.ok()) st = replace("BRJ0_", std::string(code));
      if (st.ok()) st = set_order(1);
      if (st.ok()) st = seek(rt::Value(std::string(code)));
      if (st.ok() && (!found() || recno() != earlier)) st = Status::corruption("STAVKE.DBF: the corrected line not found");
    }
    if (at < kMostLines) {
      board.line_began_ns[who][at] = began;
      board.line_ns[who][at] = now_ns() - began;
    }
    if (!st.ok()) {
      board.refused_lines.fetch_add(1);
      std::fprintf(stderr, "register %d, line %d: %s\n", who, at, st.message().c_str());
    }
  }
  if (Status st = close_all(); !st.ok()) {
    std::fprintf(stderr, "register %d: %s\n", who, st.message().c_str());
    return 1;
  }
  return 0;
}

pid_t start_register(int who, Board& board) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(register_day(who, board));
  return pid;
}

// Every record once, each index holding the table's keys in order, no
// index marked.
bool shop_sound() {
  for (const std::string& idx : kIndexes)
    if (index_state("STAVKE", idx) != IndexState::Fits) return false;
  if (!use("STAVKE", {.indexes = kIndexes}).ok()) return false;
  const bool walks = tables::testing::orders_walk_the_table({"BRJ0_", "ROBN_"});
  return close_all().ok() && walks;
}

void BM_ShopWithDeaths(benchmark::State& state) {
  const char* seconds_env = std::getenv("KASA_SHOP_SECONDS");
  const auto half = std::chrono::seconds(std::max(10, seconds_env ? std::atoi(seconds_env) : 60));
  rt::testing::TestFolder folder("shop");
  rt::testing::CurrentFolder cwd{folder.path()};
  SharedBoard shared;
  if (!shared.get()) {
    state.SkipWithError("no shared memory");
    return;
  }
  Board& board = *shared.get();
  for (auto _ : state) {
    fresh_table();
    std::vector<pid_t> registers;
    for (int who = 0; who < kRegisters; ++who) registers.push_back(start_register(who, board));
    std::this_thread::sleep_for(half);
    board.deaths_from_ns = now_ns();
    for (auto until = Clock::now() + half; Clock::now() < until && board.deaths < kMostDeaths;) {
      std::this_thread::sleep_for(std::min<Clock::duration>(kBetweenDeaths, until - Clock::now()));
      if (Clock::now() >= until) break;
      board.die.store(1, std::memory_order_release);
      int how = 0;
      ::waitpid(registers[0], &how, 0);
      board.die.store(0, std::memory_order_release);
      board.death_ns[board.deaths++] = now_ns();
      if (!WIFSIGNALED(how)) {  // it ended otherwise: something failed
        board.refused_lines.fetch_add(1);
        std::fprintf(stderr, "the dying register ended with %d instead\n", WEXITSTATUS(how));
      }
      registers[0] = start_register(0, board);
    }
    board.stop.store(1, std::memory_order_release);
    for (pid_t pid : registers) {
      int how = 0;
      ::waitpid(pid, &how, 0);
      if (!WIFEXITED(how) || WEXITSTATUS(how) != 0) {
        board.refused_lines.fetch_add(1);
        std::fprintf(stderr, "a register ended with %d (signal %d)\n", WIFEXITED(how) ? WEXITSTATUS(how) : -1,
                     WIFSIGNALED(how) ? WTERMSIG(how) : 0);
      }
    }
    if (!shop_sound()) {
      state.SkipWithError("a record or a key is wrong after the run, or an index is left marked");
      return;
    }
  }
  int64_t longest_quiet = 0, longest_near = 0;
  int lines = 0;
  for (int who = 1; who < kRegisters; ++who) {
    const int n = std::min(board.lines[who].load(), kMostLines);
    lines += n;
    for (int i = 0; i < n; ++i) {
      const int64_t began = board.line_began_ns[who][i], took = board.line_ns[who][i];
      if (began < board.deaths_from_ns) {
        longest_quiet = std::max(longest_quiet, took);
        continue;
      }
      for (int d = 0; d < board.deaths; ++d)
        if (began >= board.death_ns[d] - 100'000'000 && began <= board.death_ns[d] + 1'000'000'000)
          longest_near = std::max(longest_near, took);
    }
  }
  state.counters["lines"] = lines;
  state.counters["refused_lines"] = board.refused_lines.load();
  state.counters["refused_opens"] = board.refused_opens.load();
  state.counters["deaths"] = board.deaths;
  state.counters["longest_quiet_us"] = static_cast<double>(longest_quiet) / 1e3;
  state.counters["longest_near_death_us"] = static_cast<double>(longest_near) / 1e3;
  if (longest_quiet > 0)
    state.counters["near_death_ratio"] = static_cast<double>(longest_near) / static_cast<double>(longest_quiet);
  if (board.refused_lines.load() > 0 || board.refused_opens.load() > 0)
    state.SkipWithError("a line or an open was refused");
}
BENCHMARK(BM_ShopWithDeaths)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
