// Registers sharing one table: N processes (1, 2, 5, 10, 20) append 1,000
// records each to one table with two indexes, all opened shared, as register
// programs on one data folder do. Reported per run:
//   appends_per_s   all the appends over the time from the start signal to
//                   the last process done
//   median_us, p99_us, max_us
//                   the time one append takes (APPEND BLANK, three REPLACEs
//                   and the record written), waits for locks included
//   spread_ms       the last process's finishing time less the first one's
//   sections, handovers, page_reads (each per append)
//                   the locked sections the writes passed, the lock
//                   requests that found the lock taken, and the index pages
//                   read from the files (by an open whose cache holds what it
//                   read: past the first, pages another register changed)
// After each run the table is checked: every record there once and both
// indexes holding exactly the table's keys.
//
// BM_SharedAppendsByTries: the same with the wait by tries alone (no
// sleep in the kernel), the wait the engine had before, side by side.
//
// BM_SharedAppendsWithWork: the same with about 20 µs of other work between
// two appends of a register (the sale's own work), 1, 5 and 10 registers.
//
// BM_SharedAppendsBesideSqlite: the same registers (1, 5 and 10) appending
// the same records, against sqlite3 from C as the anchor, in one benchmark:
// runs of the engine and of sqlite3 alternate (three each), and the ratios
// engine / sqlite3 are reported (p99_ratio, max_ratio, rate_ratio; below 1
// the engine is ahead on the first two, above 1 on the rate), with each
// side's figures and its failed appends. sqlite3 as a shop would set it
// for several processes: WAL, synchronous=NORMAL, one INSERT a
// transaction, a busy timeout of 10 s, a table with the same two indexes.
// Built only where sqlite3's library was found (libsqlite3-dev).
//
// BM_SharedAppendCalls counts the system calls of an append, 1 and 5
// registers, with and without the 20 µs of work. kernel_calls: the registers
// run once untimed while the kernel's system-call tracepoint counts each
// one's calls from the start signal to its end, all its threads included.
// Where that count cannot be had (the kernel's trace file system is not
// mounted, or the run is not root's), kernel_calls is left out and the
// benchmark's label and a line on the error output say why. The trace
// folder is /sys/kernel/tracing or /sys/kernel/debug/tracing, or the one
// KASA_TRACING_DIR names. Then they run once
// more under a tracer of this program (ptrace, which slows every call down: the
// registers meet more often at the locks than in the timed runs), and
// syscalls is the calls of all the registers' threads from their first
// append to their last, per append, with the counts above, and the same
// by kind of call (calls_pwrite, calls_fcntl and so on).
//
// BM_LockHandOver measures the table lock alone: N processes take the
// append lock of one file in turn (wait_lock), hold it for one small write
// and let it go, 2,000 times each. Reported: handover_us median, p99 and
// max, the time from one holder's release to the next holder's acquire,
// and spread_ms as above (the fairness).
//
//   build/bin/shared_append_benchmark [--benchmark_filter=/10]
#include <fcntl.h>
#include <linux/perf_event.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#ifdef KASA_HAVE_SQLITE3
#include <sqlite3.h>
#endif

#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/orders_walk_fixture.h"
#include "platform/tables/work_area.h"
#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "testing/status_checks.h"

namespace {

using namespace tables;
using Clock = std::chrono::steady_clock;

constexpr int kPerProcess = 1000;
constexpr int kMaxProcesses = 20;

// An append's work that the engine counts, in one process.
struct Counts {
  uint64_t sections = 0, handovers = 0, page_reads = 0;

  static Counts now() {
    return {tables::shared_write_sections(), tables::lock_waits(), tables::ntx::shared_pages_read()};
  }
  Counts since(const Counts& then) const {
    return {sections - then.sections, handovers - then.handovers, page_reads - then.page_reads};
  }
  void add(const Counts& c) {
    sections += c.sections;
    handovers += c.handovers;
    page_reads += c.page_reads;
  }
};

// What the processes hand back, in memory shared with them.
struct Results {
  int64_t append_ns[kMaxProcesses][kPerProcess];
  int64_t done_ns[kMaxProcesses];  // since the start signal
  Counts counts[kMaxProcesses];    // over the appends
};

// A T in memory shared with the processes a benchmark forks.
template <class T>
class Shared {
 public:
  Shared() {
    void* mem = ::mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem != MAP_FAILED) t_ = static_cast<T*>(mem);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
  ~Shared() {
    if (t_) ::munmap(t_, sizeof(T));
  }
  T* get() const { return t_; }

 private:
  T* t_ = nullptr;
};

// A folder of its own, the current folder while it lives; the tables are
// closed before it goes.
struct Folder : rt::testing::TestFolder {
  Folder() : rt::testing::TestFolder("tables") {}
  ~Folder() { testkit::must(close_all()); }
  rt::testing::CurrentFolder cwd{path()};
};

void fresh_table() {
  testkit::must(close_all());
  testkit::must(dbcreate("KASA", {{"BRJ0_", 'C', 8, 0}, {"ROBN_", 'C', 25, 0}, {"CENA_", 'N', 12, 2}}));
  testkit::must(use("KASA"));
  testkit::must(index_on("BRJ0_", "KASA_B"));
  testkit::must(index_on("ROBN_", "KASA_N"));
  testkit::must(close_all());
}

// The median (under median_name), p99 and max of times in nanoseconds, in
// microseconds, and the spread in milliseconds.
void report_times(benchmark::State& state, std::vector<int64_t> ns, const char* median_name, double spread_ms) {
  std::sort(ns.begin(), ns.end());
  auto at = [&](double q) { return static_cast<double>(ns[static_cast<size_t>(q * (ns.size() - 1))]) / 1e3; };
  state.counters[median_name] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = at(1.0);
  state.counters["spread_ms"] = spread_ms;
}

// The last process's finishing time less the first one's, in milliseconds.
double spread_ms(const int64_t (&done_ns)[kMaxProcesses], int processes) {
  auto [first, last] = std::minmax_element(done_ns, done_ns + processes);
  return static_cast<double>(*last - *first) / 1e6;
}

// How a run of processes went: whether it started (a pipe for the start
// signal), whether every process succeeded, and the time from the start
// signal to the last one's end.
struct Run {
  bool started = false;
  bool all_ok = false;
  double wall_s = 0;
  std::optional<uint64_t> calls;  // of all the processes, where counted
  std::string uncounted;          // why not, where the calls were to be counted
};

// The system calls a process makes from now on, its threads included, as
// the kernel's tracepoint counts them: entries into any call.
class KernelCalls {
 public:
  explicit KernelCalls(pid_t pid) {
    static const int id = tracepoint_id();
    if (id < 0) {
      why_not_ =
          "no " + std::string(kTracepoint) + " in " + tracing_dirs() +
          ": the kernel's trace file system is not mounted there (as root: mount -t tracefs nodev /sys/kernel/tracing)";
      return;
    }
    struct perf_event_attr attr {};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_TRACEPOINT;
    attr.config = static_cast<uint64_t>(id);
    attr.inherit = 1;  // the threads it starts, whose counts join at their end
    fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, pid, -1, -1, 0));
    if (fd_ < 0) why_not_ = std::string("the kernel refused to count (perf_event_open: ") + std::strerror(errno) + ")";
  }
  KernelCalls(const KernelCalls&) = delete;
  KernelCalls& operator=(const KernelCalls&) = delete;
  ~KernelCalls() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The count once the process has ended; none where it could not be had.
  std::optional<uint64_t> count() {
    uint64_t n = 0;
    if (fd_ < 0) return std::nullopt;
    if (::read(fd_, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
      why_not_ = "the kernel's count could not be read";
      return std::nullopt;
    }
    return n;
  }
  // Why count() has none.
  const std::string& why_not() const { return why_not_; }

 private:
  static constexpr const char* kTracepoint = "events/raw_syscalls/sys_enter/id";

  // The trace folders looked in: KASA_TRACING_DIR alone where it is set.
  static std::vector<std::string> tracing_roots() {
    if (const char* dir = std::getenv("KASA_TRACING_DIR")) return {dir};
    return {"/sys/kernel/tracing", "/sys/kernel/debug/tracing"};
  }
  static std::string tracing_dirs() {
    std::string names;
    for (const std::string& root : tracing_roots()) names += (names.empty() ? "" : " or ") + root;
    return names;
  }
  static int tracepoint_id() {
    for (const std::string& root : tracing_roots()) {
      std::ifstream in(root + "/" + kTracepoint);
      int id = -1;
      if (in >> id) return id;
    }
    return -1;
  }
  int fd_ = -1;
  std::string why_not_;
};

// Forks processes children, each doing work(who, start_fd) and exiting with
// its result. A child waits for the start signal by reading start_fd, which
// ends when the parent closes the pipe: all start at once.
template <class Work>
Run run_together(int processes, Work work, bool count_calls = false) {
  int start[2];
  if (::pipe(start) != 0) return {};
  std::vector<pid_t> pids;
  for (int who = 0; who < processes; ++who) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      ::_exit(work(who, start[0]) ? 0 : 1);
    }
    pids.push_back(pid);
  }
  // Every process has done its preparations (opened its table or file) by
  // the time the signal comes.
  ::usleep(200000);
  // Counting slows every call a little: only a run that reports the count
  // does it, never a timed one.
  std::vector<std::unique_ptr<KernelCalls>> counted;
  if (count_calls)
    for (pid_t pid : pids) counted.push_back(std::make_unique<KernelCalls>(pid));
  auto t0 = Clock::now();
  ::close(start[1]);
  Run run{.started = true,
          .all_ok = true,
          .calls = count_calls ? std::optional<uint64_t>(0) : std::nullopt,
          .uncounted = {}};
  for (pid_t pid : pids) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    run.all_ok = run.all_ok && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  run.wall_s = std::chrono::duration<double>(Clock::now() - t0).count();
  for (const auto& c : counted) {
    std::optional<uint64_t> n = c->count();
    if (!n && run.uncounted.empty()) run.uncounted = c->why_not();
    run.calls = n && run.calls ? std::optional<uint64_t>(*run.calls + *n) : std::nullopt;
  }
  ::close(start[0]);
  return run;
}

// One timed iteration of run_together: its time goes to the benchmark, and
// a run that did not start or in which a process failed stops the benchmark
// with an error naming `failure`. Its time in seconds; none when the
// benchmark must stop.
template <class Work>
std::optional<double> timed_run(benchmark::State& state, int processes, Work work, const char* failure) {
  Run run = run_together(processes, work);
  if (!run.started) {
    state.SkipWithError("no pipe");
    return std::nullopt;
  }
  state.SetIterationTime(run.wall_s);
  if (!run.all_ok) {
    state.SkipWithError(failure);
    return std::nullopt;
  }
  return run.wall_s;
}

// Waits for the start signal asleep (the end of the pipe), taking no
// processor from the registers that start first: true when it came.
bool wait_for_start(int start_fd) {
  char go;
  ssize_t n;
  while ((n = ::read(start_fd, &go, 1)) < 0 && errno == EINTR) {
  }
  return n == 0;
}

// About `us` microseconds of work on the processor (none for 0).
void work_for(int us) {
  for (const auto until = Clock::now() + std::chrono::microseconds(us); Clock::now() < until;) {
  }
}

// The marks a traced register makes around its appends: the tracer counts
// the calls between them.
void mark_for_tracer() { ::syscall(SYS_getppid); }

// One register's work: waits for the start signal, then appends, with
// work_us of other work before each append; false when something failed.
bool append_records(int who, int start_fd, Results& out, int work_us = 0) {
  if (!use("KASA", {.exclusive = false, .indexes = {"KASA_B", "KASA_N"}}).ok()) return false;
  if (!wait_for_start(start_fd)) return false;
  mark_for_tracer();
  const auto started = Clock::now();
  const Counts before = Counts::now();
  char code[32], name[64];
  for (int i = 0; i < kPerProcess; ++i) {
    work_for(work_us);
    std::snprintf(code, sizeof code, "%02d%06d", who, i);
    std::snprintf(name, sizeof name, "ARTICLE %06d/%02d", (i * 7919 + who * 104729) % 1000000, who);
    auto t0 = Clock::now();
    if (!append_blank().ok() || !replace("BRJ0_", std::string(code)).ok() ||
        !replace("ROBN_", std::string(name)).ok() || !replace("CENA_", 10.0 + i).ok() || !skip(0).ok())
      return false;
    out.append_ns[who][i] = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
  }
  out.done_ns[who] = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started).count();
  out.counts[who] = Counts::now().since(before);
  mark_for_tracer();
  return close_all().ok();
}

// Every record once, each code once, and each index's walk the table's
// records in key order.
bool table_sound(int processes) {
  if (!use("KASA", {.indexes = {"KASA_B", "KASA_N"}}).ok()) return false;
  bool sound = reccount() == static_cast<uint32_t>(processes * kPerProcess) &&
               tables::testing::orders_walk_the_table({"BRJ0_", "ROBN_"});
  std::vector<std::string> codes;
  for (uint32_t n = 1; sound && n <= reccount(); ++n) {
    testkit::must(go_to(n));
    codes.push_back(field_get("BRJ0_").as_text());
  }
  std::sort(codes.begin(), codes.end());
  sound = sound && std::adjacent_find(codes.begin(), codes.end()) == codes.end();
  return close_all().ok() && sound;
}

// The table after a run: false, with the benchmark stopped, when a record
// or a key went missing.
bool sound_after_run(benchmark::State& state, int processes) {
  if (table_sound(processes)) return true;
  state.SkipWithError("the table or an index is wrong after the run");
  return false;
}

// The engine's counts of a run, per append, as counters.
void report_counts(benchmark::State& state, const Results& results, int processes) {
  Counts all;
  for (int who = 0; who < processes; ++who) all.add(results.counts[who]);
  const double appends = processes * kPerProcess;
  state.counters["sections"] = static_cast<double>(all.sections) / appends;
  state.counters["handovers"] = static_cast<double>(all.handovers) / appends;
  state.counters["page_reads"] = static_cast<double>(all.page_reads) / appends;
}

void shared_appends(benchmark::State& state, int work_us) {
  const int processes = static_cast<int>(state.range(0));
  Folder folder;
  Shared<Results> shared;
  if (!shared.get()) {
    state.SkipWithError("no shared memory");
    return;
  }
  auto& results = *shared.get();
  std::vector<int64_t> waits;
  double rate = 0, spread = 0;
  for (auto _ : state) {
    fresh_table();
    auto append = [&](int who, int start_fd) { return append_records(who, start_fd, results, work_us); };
    std::optional<double> wall_s = timed_run(state, processes, append, "a process failed to append");
    if (!wall_s) break;
    if (!sound_after_run(state, processes)) break;
    rate = processes * kPerProcess / *wall_s;
    for (int who = 0; who < processes; ++who)
      waits.insert(waits.end(), results.append_ns[who], results.append_ns[who] + kPerProcess);
    spread = spread_ms(results.done_ns, processes);
  }
  if (waits.empty()) return;
  state.counters["appends_per_s"] = rate;
  report_times(state, waits, "median_us", spread);
  report_counts(state, results, processes);
}

void BM_SharedAppends(benchmark::State& state) { shared_appends(state, 0); }
BENCHMARK(BM_SharedAppends)
    ->ArgName("processes")
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same with the wait by tries alone that the blocking wait replaced,
// to be run beside BM_SharedAppends.
void BM_SharedAppendsByTries(benchmark::State& state) {
  tables::set_wait_style(tables::WaitStyle::Trying);
  shared_appends(state, 0);
  tables::set_wait_style(tables::WaitStyle::Blocking);
}
BENCHMARK(BM_SharedAppendsByTries)
    ->ArgName("processes")
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SharedAppendsWithWork(benchmark::State& state) { shared_appends(state, 20); }
BENCHMARK(BM_SharedAppendsWithWork)
    ->ArgName("processes")
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- sqlite3 beside the engine ----

// One side's figures over its runs: every append's time, and the appends
// per second of each run.
struct SideFigures {
  std::vector<int64_t> append_ns;
  std::vector<double> rates;
  int failed = 0;  // appends that failed (a run whose register failed counts all its appends)

  double p99_us() const { return quantile_us(0.99); }
  double max_us() const { return quantile_us(1.0); }
  double median_rate() const {
    std::vector<double> r = rates;
    std::sort(r.begin(), r.end());
    return r.empty() ? 0 : r[r.size() / 2];
  }
  double quantile_us(double q) const {
    if (append_ns.empty()) return 0;
    std::vector<int64_t> ns = append_ns;
    std::sort(ns.begin(), ns.end());
    return static_cast<double>(ns[static_cast<size_t>(q * static_cast<double>(ns.size() - 1))]) / 1e3;
  }
};

// Adds a run's figures: its appends' times and rate, or its failure.
void add_run(SideFigures& side, const Run& run, const Results& results, int processes) {
  if (!run.started || !run.all_ok) {
    side.failed += processes * kPerProcess;
    return;
  }
  side.rates.push_back(processes * kPerProcess / run.wall_s);
  for (int who = 0; who < processes; ++who)
    side.append_ns.insert(side.append_ns.end(), results.append_ns[who], results.append_ns[who] + kPerProcess);
}

#ifdef KASA_HAVE_SQLITE3

constexpr const char* kSqliteFile = "KASA.db";

// A fresh database with the engine's table: the same fields and two
// indexes, in WAL mode (kept in the file).
bool fresh_sqlite() {
  for (const char* f : {"KASA.db", "KASA.db-wal", "KASA.db-shm"}) ::unlink(f);
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(kSqliteFile, &db) == SQLITE_OK &&
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE kasa(brj0 TEXT, robn TEXT, cena REAL);"
                         "CREATE INDEX kasa_b ON kasa(brj0);"
                         "CREATE INDEX kasa_n ON kasa(robn);",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// One register's appends to sqlite3, as append_records() makes them to the
// engine: the same records, each INSERT a transaction of its own.
bool sqlite_append_records(int who, int start_fd, Results& out) {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_open(kSqliteFile, &db) == SQLITE_OK && sqlite3_busy_timeout(db, 10000) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "INSERT INTO kasa(brj0, robn, cena) VALUES(?1, ?2, ?3)", -1, &insert, nullptr) ==
                SQLITE_OK;
  ok = ok && wait_for_start(start_fd);
  const auto started = Clock::now();
  char code[32], name[64];
  for (int i = 0; ok && i < kPerProcess; ++i) {
    std::snprintf(code, sizeof code, "%02d%06d", who, i);
    std::snprintf(name, sizeof name, "ARTICLE %06d/%02d", (i * 7919 + who * 104729) % 1000000, who);
    auto t0 = Clock::now();
    sqlite3_bind_text(insert, 1, code, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, name, -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 3, 10.0 + i);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    out.append_ns[who][i] = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
  }
  out.done_ns[who] = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started).count();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return ok;
}

// Every record there once.
bool sqlite_sound(int processes) {
  sqlite3* db = nullptr;
  sqlite3_stmt* count = nullptr;
  bool ok = sqlite3_open(kSqliteFile, &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT count(*), count(DISTINCT brj0) FROM kasa", -1, &count, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == processes * kPerProcess &&
            sqlite3_column_int(count, 1) == processes * kPerProcess;
  sqlite3_finalize(count);
  sqlite3_close(db);
  return ok;
}

void BM_SharedAppendsBesideSqlite(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  Folder folder;
  Shared<Results> shared;
  if (!shared.get()) {
    state.SkipWithError("no shared memory");
    return;
  }
  auto& results = *shared.get();
  SideFigures engine, sqlite;
  constexpr int kRunsEach = 3;
  for (auto _ : state) {
    double wall_s = 0;
    for (int run = 0; run < 2 * kRunsEach; ++run) {
      // Which side goes first alternates, so neither always meets the
      // machine as the other left it.
      const bool engine_side = (run % 2 == 0) == (run / 2 % 2 == 0);
      if (engine_side) {
        fresh_table();
        Run r = run_together(processes, [&](int who, int start_fd) {
          return append_records(who, start_fd, results);
        });
        if (r.all_ok && !table_sound(processes)) r.all_ok = false;
        add_run(engine, r, results, processes);
        wall_s += r.wall_s;
      } else {
        if (!fresh_sqlite()) {
          state.SkipWithError("sqlite3 could not make its database");
          return;
        }
        Run r = run_together(processes, [&](int who, int start_fd) { return sqlite_append_records(who, start_fd, results); });
        if (r.all_ok && !sqlite_sound(processes)) r.all_ok = false;
        add_run(sqlite, r, results, processes);
        wall_s += r.wall_s;
      }
    }
    state.SetIterationTime(wall_s);
  }
  if (engine.failed > 0) state.SkipWithError("an append of the engine failed");
  state.counters["p99_us"] = engine.p99_us();
  state.counters["max_us"] = engine.max_us();
  state.counters["appends_per_s"] = engine.median_rate();
  state.counters["failed"] = engine.failed;
  state.counters["sqlite_p99_us"] = sqlite.p99_us();
  state.counters["sqlite_max_us"] = sqlite.max_us();
  state.counters["sqlite_appends_per_s"] = sqlite.median_rate();
  state.counters["sqlite_failed"] = sqlite.failed;
  if (sqlite.p99_us() > 0) {
    state.counters["p99_ratio"] = engine.p99_us() / sqlite.p99_us();
    state.counters["max_ratio"] = engine.max_us() / sqlite.max_us();
    state.counters["rate_ratio"] = engine.median_rate() / sqlite.median_rate();
  }
}
BENCHMARK(BM_SharedAppendsBesideSqlite)
    ->ArgName("processes")
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#endif  // KASA_HAVE_SQLITE3

// The system calls of traced processes: every thread's, counted for its
// process between the process's two marks.
class CallCounter {
 public:
  explicit CallCounter(const std::vector<pid_t>& processes) {
    for (pid_t p : processes) process_of_[p] = p;
  }

  // Follows the processes (stopped at their start, each by SIGSTOP) and
  // their threads until every process has ended: false when one failed.
  bool follow() {
    bool all_ok = true;
    size_t running = process_of_.size();
    for (auto [p, _] : process_of_) {
      int st = 0;
      if (::waitpid(p, &st, __WALL) != p || !WIFSTOPPED(st)) return false;
      ::ptrace(PTRACE_SETOPTIONS, p, nullptr,
               PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
      ::ptrace(PTRACE_SYSCALL, p, nullptr, nullptr);
    }
    while (running > 0) {
      int st = 0;
      pid_t tid = ::waitpid(-1, &st, __WALL);
      if (tid < 0) return false;
      if (WIFEXITED(st) || WIFSIGNALED(st)) {
        if (auto it = process_of_.find(tid); it != process_of_.end() && it->second == tid) {
          all_ok = all_ok && WIFEXITED(st) && WEXITSTATUS(st) == 0;
          --running;
        }
        continue;
      }
      if (!WIFSTOPPED(st)) continue;
      int sig = 0;
      if (WSTOPSIG(st) == (SIGTRAP | 0x80)) {
        count(tid);
      } else if (st >> 16 == PTRACE_EVENT_CLONE) {
        unsigned long child = 0;
        ::ptrace(PTRACE_GETEVENTMSG, tid, nullptr, &child);
        process_of_[static_cast<pid_t>(child)] = process(tid);
      } else if (WSTOPSIG(st) != SIGSTOP && WSTOPSIG(st) != SIGTRAP) {
        sig = WSTOPSIG(st);  // the process's own signal goes on to it
      }
      ::ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(sig)));
    }
    return all_ok;
  }

  // The calls counted, all processes together.
  uint64_t calls() const {
    uint64_t n = 0;
    for (auto& [_, c] : calls_) n += c;
    return n;
  }
  // ... by the call's number.
  const std::map<long, uint64_t>& calls_by_kind() const { return by_kind_; }

 private:
  pid_t process(pid_t tid) {
    auto it = process_of_.find(tid);
    return it == process_of_.end() ? tid : it->second;
  }

  // At a stop on entering or leaving a call: counts entries between the
  // process's marks.
  void count(pid_t tid) {
    struct __ptrace_syscall_info info {};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, tid, sizeof info, &info) <= 0) return;
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) return;
    pid_t p = process(tid);
    if (info.entry.nr == SYS_getppid) {
      counting_[p] = !counting_[p];
      return;
    }
    if (counting_[p]) {
      ++calls_[p];
      ++by_kind_[static_cast<long>(info.entry.nr)];
    }
  }

  std::map<pid_t, pid_t> process_of_;  // thread → its process
  std::map<pid_t, bool> counting_;
  std::map<pid_t, uint64_t> calls_;
  std::map<long, uint64_t> by_kind_;
};

// The name of a call an append makes, for its counter.
std::string call_name(long nr) {
  switch (nr) {
    case SYS_pread64: return "pread";
    case SYS_pwrite64: return "pwrite";
    case SYS_fcntl: return "fcntl";
    case SYS_futex: return "futex";
    case SYS_fstat: return "fstat";
    case SYS_newfstatat: return "fstatat";
    case SYS_sched_yield: return "sched_yield";
    case SYS_nanosleep: return "nanosleep";
    case SYS_clock_nanosleep: return "clock_nanosleep";
    case SYS_ftruncate: return "ftruncate";
    case SYS_lseek: return "lseek";
    case SYS_mmap: return "mmap";
    case SYS_munmap: return "munmap";
    default: return "nr" + std::to_string(nr);
  }
}

// Runs processes children doing work(who, start_fd) under the tracer: the
// system calls between their marks, or none when a process failed.
template <class Work>
std::optional<std::map<long, uint64_t>> traced_run(int processes, Work work) {
  int start[2];
  if (::pipe(start) != 0) return std::nullopt;
  std::vector<pid_t> pids;
  for (int who = 0; who < processes; ++who) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
      ::raise(SIGSTOP);
      ::_exit(work(who, start[0]) ? 0 : 1);
    }
    pids.push_back(pid);
  }
  CallCounter counter(pids);
  // The signal comes once the tracer follows every process.
  std::thread starter([&] {
    ::usleep(300000);
    ::close(start[1]);
  });
  bool ok = counter.follow();
  starter.join();
  ::close(start[0]);
  if (!ok) return std::nullopt;
  return counter.calls_by_kind();
}

void BM_SharedAppendCalls(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  const int work_us = static_cast<int>(state.range(1));
  Folder folder;
  Shared<Results> shared;
  if (!shared.get()) {
    state.SkipWithError("no shared memory");
    return;
  }
  auto& results = *shared.get();
  std::optional<std::map<long, uint64_t>> calls;
  std::optional<uint64_t> kernel_calls;
  std::string uncounted;
  for (auto _ : state) {
    fresh_table();
    auto append = [&](int who, int start_fd) { return append_records(who, start_fd, results, work_us); };
    Run counted = run_together(processes, append, true);
    if (!counted.started || !counted.all_ok) {
      state.SkipWithError("a process failed to append");
      break;
    }
    if (!sound_after_run(state, processes)) break;
    kernel_calls = counted.calls;
    uncounted = counted.uncounted;
    // Said at once, so that a traced run that fails does not hide it.
    if (!kernel_calls)
      std::fprintf(stderr, "BM_SharedAppendCalls/processes:%d/work_us:%d: kernel_calls not counted: %s\n", processes,
                   work_us, uncounted.c_str());
    fresh_table();
    calls = traced_run(processes, append);
    if (!calls) {
      state.SkipWithError("a traced process failed (or could not be traced)");
      break;
    }
    if (!sound_after_run(state, processes)) break;
  }
  if (!calls) return;
  const double appends = processes * kPerProcess;
  uint64_t all = 0;
  for (auto [nr, n] : *calls) {
    all += n;
    state.counters["calls_" + call_name(nr)] = static_cast<double>(n) / appends;
  }
  state.counters["syscalls"] = static_cast<double>(all) / appends;
  if (kernel_calls)
    state.counters["kernel_calls"] = static_cast<double>(*kernel_calls) / appends;
  else
    state.SetLabel("kernel_calls not counted: " + uncounted);
  report_counts(state, results, processes);
}
BENCHMARK(BM_SharedAppendCalls)
    ->ArgNames({"processes", "work_us"})
    ->ArgsProduct({{1, 5}, {0, 20}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

constexpr int kTurns = 2000;

struct Turns {
  int64_t acquired_ns[kMaxProcesses][kTurns];  // steady clock, the same in every process
  int64_t released_ns[kMaxProcesses][kTurns];
  int64_t done_ns[kMaxProcesses];
};

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One process's turns at the lock; false when a lock failed.
bool take_turns(int who, int start_fd, Turns& out) {
  int fd = ::open("LOCKED.DBF", O_RDWR | O_CLOEXEC);
  if (fd < 0 || !wait_for_start(start_fd)) return false;
  const int64_t started = now_ns();
  char record[64] = {};
  for (int i = 0; i < kTurns; ++i) {
    if (!tables::wait_lock(fd, tables::kLockBase, 1, tables::LockMode::Write, 10000, "LOCKED.DBF").ok()) return false;
    out.acquired_ns[who][i] = now_ns();
    if (::pwrite(fd, record, sizeof record, 512 + 64 * (i % 64)) != sizeof record) return false;
    out.released_ns[who][i] = now_ns();
    tables::unlock(fd, tables::kLockBase, 1);
    for (const int64_t until = now_ns() + 5000; now_ns() < until;) {
    }  // the work between two appends: 5 µs
  }
  out.done_ns[who] = now_ns() - started;
  ::close(fd);
  return true;
}

void BM_LockHandOver(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  Folder folder;
  ::close(::open("LOCKED.DBF", O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  Shared<Turns> shared;
  if (!shared.get()) {
    state.SkipWithError("no shared memory");
    return;
  }
  auto& turns = *shared.get();
  std::vector<int64_t> handovers;
  double spread = 0;
  for (auto _ : state) {
    auto take = [&](int who, int start_fd) { return take_turns(who, start_fd, turns); };
    if (!timed_run(state, processes, take, "a process failed to lock")) break;
    // The holds in time order: each must end before the next begins.
    std::vector<std::pair<int64_t, int64_t>> holds;
    for (int who = 0; who < processes; ++who)
      for (int i = 0; i < kTurns; ++i) holds.emplace_back(turns.acquired_ns[who][i], turns.released_ns[who][i]);
    std::sort(holds.begin(), holds.end());
    for (size_t i = 1; i < holds.size(); ++i) {
      if (holds[i].first < holds[i - 1].second) {
        state.SkipWithError("two processes held the lock at once");
        break;
      }
      handovers.push_back(holds[i].first - holds[i - 1].second);
    }
    spread = spread_ms(turns.done_ns, processes);
  }
  if (handovers.empty()) return;
  report_times(state, handovers, "handover_us", spread);
}
BENCHMARK(BM_LockHandOver)
    ->ArgName("processes")
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
