// Speed of the table engine on an article table of 100,000 records:
// appending them (beside a loop writing the same records with one write(2)
// each, and the ratio of the two), INDEX ON ROBS_, 10,000 random SEEKs, a full scan in index
// order and PACK with a tenth deleted (also of a file of two names, packed in
// the file itself: linked:1), COPY TO over another table (also over a file
// of two names, written in the file itself: linked:1); SEEK and the scan through an exclusive
// and a shared open (shared:1), on that table and on one of 1,000,000 records
// (records:1000000) that no cache holds whole, with the bytes read from the
// files per run as "read_MB", and a first (cold) pass of the SEEKs beside the
// shared one. Peak memory is reported as the counter
// "peak_rss_MB" beside "table_MB". Besides: a shared open and close of a
// small table with its index in a folder holding 0 to 100,000 other files,
// named as stored or in another case (other_case:1), whose cost should not
// grow with the folder; an open and close of a table of 100 records beside
// the same done plainly; and the first writable open of a fresh process in a
// folder of 100,000 files against one in an empty folder.
//
//   build/bin/tables_benchmark [--benchmark_filter=Seek]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/package/article_record.h"
#include "platform/tables/files/file_lock.h"
#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "runtime/cp1250.h"
#include "testing/files.h"
#include "testing/status_checks.h"

namespace {

using namespace tables;

constexpr int kRecords = 100000;

const std::vector<FieldInfo>& kArticle = package::article_record();

// A folder of its own, the current folder while it lives; the tables are
// closed before it goes.
struct Folder : rt::testing::TestFolder {
  Folder() : rt::testing::TestFolder("tables") {}
  ~Folder() { testkit::must(close_all()); }
  rt::testing::CurrentFolder cwd{path()};
};

Folder& folder() {
  static Folder f;
  return f;
}

// The article codes "00000".."99999" in a shuffled order.
const std::vector<std::string>& codes() {
  static std::vector<std::string> c = [] {
    std::vector<std::string> v;
    char buf[8];
    for (int i = 0; i < kRecords; ++i) {
      std::snprintf(buf, sizeof buf, "%05d", i);
      v.emplace_back(buf);
    }
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
  }();
  return c;
}

// Creates the article table anew (closing every area first); false when
// that fails.
bool create(const char* table) { return close_all().ok() && dbcreate(table, kArticle).ok(); }

// Appends count articles to the table just created (the codes again and
// again past 100,000), writing every field by name as a REPLACE would, and
// closes it; false unless every step succeeded and all are there.
bool append_articles(const char* table, int count = kRecords) {
  if (!use(table).ok()) return false;
  const std::string name = "ARTIKAL ŠEĆER KOCKA "_w;
  rt::Date date = rt::Date::from_ymd(2024, 3, 15);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    const std::string& code = codes()[static_cast<size_t>(i % kRecords)];
    ok = ok && append_blank().ok();
    ok = ok && replace("GRUP_", std::string("01")).ok();
    ok = ok && replace("ROBS_", code).ok();
    ok = ok && replace("ROBN_", name + code).ok();
    ok = ok && replace("ROBK_", "860" + code).ok();
    ok = ok && replace("MERA_", std::string("KOM")).ok();
    ok = ok && replace("TARI_", "Đ"_w).ok();
    ok = ok && replace("PPUP_", 20.0).ok();
    ok = ok && replace("PPAP_", 0.0).ok();
    ok = ok && replace("CENA_FAK_", 100.0 + i % 1000).ok();
    ok = ok && replace("CENA_NAB_", 90.5).ok();
    ok = ok && replace("CENA_VPR_", 110.25).ok();
    ok = ok && replace("CENA_MPR_", 132.3).ok();
    ok = ok && replace("CENA_DEV_", 1.13).ok();
    ok = ok && replace("ZALI_", 12.5 + i % 7).ok();
    ok = ok && replace("DAT0_", date).ok();
    ok = ok && replace("MAGS_", std::string("11")).ok();
    ok = ok && replace("ZNAK_", std::string(" ")).ok();
    ok = ok && replace("FLAG_", std::string(" ")).ok();
    ok = ok && replace("STAT_", std::string(" ")).ok();
    ok = ok && replace("CENA_PRO_", 0.0).ok();
    ok = ok && replace("OSNO_AKC_", 0.0).ok();
    ok = ok && replace("ROK_", 0.0).ok();
    ok = ok && replace("DOBS_", std::string("0001")).ok();
    ok = ok && replace("DOBK_", code).ok();
    ok = ok && replace("VEZA_", std::string("")).ok();
  }
  ok = ok && reccount() == static_cast<uint32_t>(count);
  return close_all().ok() && ok;
}

bool fill(const char* table, int count = kRecords) { return create(table) && append_articles(table, count); }

// The article table the reading benchmarks share, made once; ARTIKLI_1M
// holds a million records.
void prepare(benchmark::State& state, int records = kRecords) {
  folder();
  const std::string table = records == kRecords ? "ARTIKLI" : "ARTIKLI_1M";
  if (!std::filesystem::exists(table + ".DBF") && !fill(table.c_str(), records))
    state.SkipWithError("the articles were not written");
}

// Opens the table of that many records with its ROBS_ order (built once).
void use_indexed(benchmark::State& state, bool exclusive, int records = kRecords) {
  prepare(state, records);
  const std::string table = records == kRecords ? "ARTIKLI" : "ARTIKLI_1M", index = table + "_S";
  if (!std::filesystem::exists(index + ".NTX") &&
      (!use(table).ok() || !index_on("ROBS_", index).ok() || !close_all().ok()))
    state.SkipWithError("the index was not built");
  if (!use(table, {.exclusive = exclusive, .indexes = {index}}).ok()) state.SkipWithError("the table did not open");
}

// Bytes this process has read from files so far (rchar of /proc/self/io).
double bytes_read() {
  std::ifstream io("/proc/self/io");
  std::string key;
  double value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

void report_memory(benchmark::State& state, const std::string& table = "ARTIKLI.DBF") {
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
  state.counters["table_MB"] =
      static_cast<double>(std::filesystem::file_size(folder().file(table))) / (1024.0 * 1024.0);
}

// The anchor of the appends: as many bytes as the table holds written with
// one write(2) per record to a new file (its header, then its first record
// again and again: the kernel's cost does not depend on the bytes), in
// seconds; -1 when a write fails.
double write_loop_seconds(const std::string& table) {
  char head[32];
  int in = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0 && ::pread(in, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
  const size_t header = static_cast<unsigned char>(head[8]) | static_cast<unsigned char>(head[9]) << 8;
  const size_t length = static_cast<unsigned char>(head[10]) | static_cast<unsigned char>(head[11]) << 8;
  std::string bytes(header + length, '\0');
  ok = ok && ::pread(in, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  if (in >= 0) ::close(in);
  int fd = ::open("ANCHOR.DBF", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  auto t0 = std::chrono::steady_clock::now();
  ok = ok && ::write(fd, bytes.data(), header) == static_cast<ssize_t>(header);
  for (int i = 0; ok && i < kRecords; ++i)
    ok = ::write(fd, bytes.data() + header, length) == static_cast<ssize_t>(length);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (fd >= 0) ::close(fd);
  return ok ? seconds : -1;
}

// Reported beside the time: "write_loop_ms", the anchor's median over the
// runs, and "ratio", the appends' median over it. As the anchor's file, the
// table is created (and the last run's file gone) before the clock starts:
// the creation's sync would otherwise wait for the last run's bytes to
// reach the disk.
void BM_Append100k(benchmark::State& state) {
  folder();
  std::vector<double> appends, anchors;
  for (auto _ : state) {
    state.PauseTiming();
    const bool created = create("APPENDED");
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    if (!created || !append_articles("APPENDED")) {
      state.SkipWithError("the appends failed");
      break;
    }
    appends.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    state.PauseTiming();
    anchors.push_back(write_loop_seconds("APPENDED.DBF"));
    state.ResumeTiming();
  }
  if (!appends.empty()) {
    std::sort(appends.begin(), appends.end());
    std::sort(anchors.begin(), anchors.end());
    const double anchor = anchors[anchors.size() / 2];
    if (anchor <= 0) state.SkipWithError("the write loop failed");
    state.counters["write_loop_ms"] = anchor * 1000;
    state.counters["ratio"] = appends[appends.size() / 2] / anchor;
  }
  prepare(state);
  report_memory(state);
}
BENCHMARK(BM_Append100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IndexOnRobs(benchmark::State& state) {
  prepare(state);
  if (!use("ARTIKLI").ok()) state.SkipWithError("the table did not open");
  for (auto _ : state) {
    if (!index_on("ROBS_", "ARTIKLI_S").ok()) {
      state.SkipWithError("the index was not built");
      break;
    }
  }
  testkit::must(close_all());
  report_memory(state);
}
BENCHMARK(BM_IndexOnRobs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Seek10k(benchmark::State& state) {
  use_indexed(state, state.range(0) == 0, static_cast<int>(state.range(1)));
  std::mt19937 rng(11);
  std::vector<std::string> wanted;
  for (int i = 0; i < 10000; ++i) wanted.push_back(codes()[rng() % kRecords]);
  int found_count = 0;
  const double read_before = bytes_read();
  for (auto _ : state) {
    for (const std::string& code : wanted) {
      testkit::must(seek(code));
      found_count += found();
    }
  }
  state.counters["read_MB"] = (bytes_read() - read_before) / 1e6 / static_cast<double>(state.iterations());
  if (found_count != 10000 * static_cast<int>(state.iterations())) state.SkipWithError("a SEEK missed");
  testkit::must(close_all());
  report_memory(state, state.range(1) == kRecords ? "ARTIKLI.DBF" : "ARTIKLI_1M.DBF");
}
BENCHMARK(BM_Seek10k)
    ->ArgNames({"shared", "records"})
    ->ArgsProduct({{0, 1}, {kRecords, 10 * kRecords}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One pass of 10,000 random SEEKs right after the open, in a process of its
// own (made by fork) that has read nothing yet, as a program that opens the
// table and seeks does: through an exclusive open and through a shared one
// in turn, eleven times (the repeated passes above hide the first). Counters:
// the medians of each kind's pass, of the exclusive pass over the shared one
// pair by pair, and the megabytes each pass read.
void BM_Seek10kColdPass(benchmark::State& state) {
  constexpr int kPairs = 11;
  use_indexed(state, true);
  testkit::must(close_all());
  std::mt19937 rng(13);
  std::vector<std::string> wanted;
  for (int i = 0; i < 10000; ++i) wanted.push_back(codes()[rng() % kRecords]);
  struct Pass {
    double ms = -1, read_mb = 0;
  };
  // The pass of a child; ms stays negative when a SEEK missed.
  auto pass = [&](bool exclusive) {
    Pass p;
    int out[2];
    if (::pipe(out) != 0) return p;
    pid_t pid = ::fork();
    if (pid == 0) {
      Pass mine;
      if (use("ARTIKLI", {.exclusive = exclusive, .indexes = {"ARTIKLI_S"}}).ok()) {
        const double read_before = bytes_read();
        const auto started = std::chrono::steady_clock::now();
        int found_count = 0;
        for (const std::string& code : wanted) found_count += seek(code).ok() && found();
        const auto ended = std::chrono::steady_clock::now();
        mine.read_mb = (bytes_read() - read_before) / 1e6;
        if (found_count == 10000) mine.ms = std::chrono::duration<double, std::milli>(ended - started).count();
      }
      ::_exit(::write(out[1], &mine, sizeof mine) == sizeof mine ? 0 : 1);
    }
    ::close(out[1]);
    if (pid < 0 || ::read(out[0], &p, sizeof p) != sizeof p) p = Pass{};
    ::close(out[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return p;
  };
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> exclusive_ms, shared_ms, ratios;
  double exclusive_mb = 0, shared_mb = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      const Pass e = pass(true), s = pass(false);
      if (e.ms < 0 || s.ms < 0) {
        state.SkipWithError("a SEEK missed");
        return;
      }
      exclusive_ms.push_back(e.ms);
      shared_ms.push_back(s.ms);
      ratios.push_back(e.ms / s.ms);
      exclusive_mb = e.read_mb;
      shared_mb = s.read_mb;
    }
  }
  state.counters["exclusive_ms"] = median(exclusive_ms);
  state.counters["shared_ms"] = median(shared_ms);
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["exclusive_read_MB"] = exclusive_mb;
  state.counters["shared_read_MB"] = shared_mb;
}
BENCHMARK(BM_Seek10kColdPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScanInIndexOrder(benchmark::State& state) {
  const int records = static_cast<int>(state.range(1));
  use_indexed(state, state.range(0) == 0, records);
  double sum = 0;
  const double read_before = bytes_read();
  for (auto _ : state) {
    int n = 0;
    for (testkit::must(go_top()); !eof(); testkit::must(skip())) {
      sum += field_get(12).as_number();
      ++n;
    }
    if (n != records) {
      state.SkipWithError("the scan missed records");
      break;
    }
  }
  state.counters["read_MB"] = (bytes_read() - read_before) / 1e6 / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(sum);
  testkit::must(close_all());
  report_memory(state, records == kRecords ? "ARTIKLI.DBF" : "ARTIKLI_1M.DBF");
}
BENCHMARK(BM_ScanInIndexOrder)
    ->ArgNames({"shared", "records"})
    ->ArgsProduct({{0, 1}, {kRecords, 10 * kRecords}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// linked:1 packs a file of two names (a hard link, as two registers share
// a table): in the file itself, after a copy of it.
void BM_PackTenthDeleted(benchmark::State& state) {
  prepare(state);
  const bool linked = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    testkit::must(close_all());
    for (const char* f : {"PACKED.DBF", "PACKED_LINK.DBF", "PACKED.BAK"}) std::filesystem::remove(f);
    std::filesystem::copy_file("ARTIKLI.DBF", "PACKED.DBF", std::filesystem::copy_options::overwrite_existing);
    if (linked) std::filesystem::create_hard_link("PACKED.DBF", "PACKED_LINK.DBF");
    testkit::must(use("PACKED"));
    testkit::must(index_on("ROBS_", "PACKED_S"));
    for (uint32_t n = 1; n <= kRecords; n += 10) {
      testkit::must(go_to(n));
      testkit::must(delete_record());
    }
    testkit::must(go_top());
    state.ResumeTiming();
    if (!pack().ok() || reccount() != kRecords - kRecords / 10) {
      state.SkipWithError("PACK kept the wrong records");
      break;
    }
  }
  testkit::must(close_all());
  report_memory(state);
}
BENCHMARK(BM_PackTenthDeleted)->ArgNames({"linked"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// COPY TO of the article table over another table of its layout (the work
// list's refill of the register's article table): a new file renamed into
// place, or, with linked:1, a file of two names written in place, every
// record from the first.
void BM_CopyOverTable(benchmark::State& state) {
  prepare(state);
  const bool linked = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    testkit::must(close_all());
    for (const char* f : {"REFILLED.DBF", "REFILLED_LINK.DBF"}) std::filesystem::remove(f);
    testkit::must(dbcreate("REFILLED", kArticle));
    if (linked) std::filesystem::create_hard_link("REFILLED.DBF", "REFILLED_LINK.DBF");
    testkit::must(use("ARTIKLI", {.exclusive = false, .read_only = true}));
    state.ResumeTiming();
    if (!copy_to("REFILLED").ok()) {
      state.SkipWithError("COPY TO failed");
      break;
    }
  }
  testkit::must(close_all());
  report_memory(state);
}
BENCHMARK(BM_CopyOverTable)->ArgNames({"linked"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// An open and close of a table of 100 articles, exclusive (exclusive:1) and
// shared, its first record read, against the same done plainly in the same
// run, in turn: open(2), the open's lock, a read of the header and of the
// first record, close(2). Counters: the engine's time (open_us) and the
// plain one's (plain_us) per open, and their ratio.
void BM_OpenSmallTable(benchmark::State& state) {
  const bool exclusive = state.range(0) == 1;
  Folder small;
  if (!fill("SMALL", 100)) {
    state.SkipWithError("the table could not be made");
    return;
  }
  const int fields = static_cast<int>(kArticle.size());
  const size_t header_size = 32 + 32 * static_cast<size_t>(fields) + 1;
  std::vector<char> header(header_size), record(512);
  auto plain = [&] {
    const int fd = ::open("SMALL.DBF", O_RDWR | O_CLOEXEC);
    bool ok = fd >= 0 && try_lock(fd, kShareLockOffset, 1, exclusive ? LockMode::Write : LockMode::Read) &&
              ::pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
              ::pread(fd, record.data(), record.size(), static_cast<off_t>(header.size())) > 0;
    if (fd >= 0) ::close(fd);
    return ok;
  };
  auto engine = [&] { return use("SMALL", {.exclusive = exclusive}).ok() && recno() == 1 && close_all().ok(); };
  using Clock = std::chrono::steady_clock;
  constexpr int kTurn = 200;
  double engine_s = 0, plain_s = 0;
  int64_t opens = 0;
  for (auto _ : state) {
    bool ok = true;
    auto t0 = Clock::now();
    for (int i = 0; i < kTurn; ++i) ok = engine() && ok;
    auto t1 = Clock::now();
    for (int i = 0; i < kTurn; ++i) ok = plain() && ok;
    auto t2 = Clock::now();
    if (!ok) {
      state.SkipWithError("an open failed");
      return;
    }
    engine_s += std::chrono::duration<double>(t1 - t0).count();
    plain_s += std::chrono::duration<double>(t2 - t1).count();
    opens += kTurn;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["open_us"] = engine_s / static_cast<double>(opens) * 1e6;
  state.counters["plain_us"] = plain_s / static_cast<double>(opens) * 1e6;
  state.counters["ratio"] = engine_s / plain_s;
}
BENCHMARK(BM_OpenSmallTable)->ArgName("exclusive")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A folder of its own holding a small table KASA.DBF with its index KASA_B.NTX
// and `others` other files.
struct CrowdedFolder : Folder {
  explicit CrowdedFolder(int others) {
    testkit::must(dbcreate("KASA", {{"BRJ0_", 'C', 8, 0}, {"CENA_", 'N', 12, 2}}));
    testkit::must(use("KASA"));
    testkit::must(append_blank());
    testkit::must(replace("BRJ0_", std::string("00000001")));
    testkit::must(index_on("BRJ0_", "KASA_B"));
    testkit::must(close_all());
    char name[32];
    for (int i = 0; i < others; ++i) {
      std::snprintf(name, sizeof name, "R%07d.TXT", i);
      testkit::spit(file(name), "");
    }
  }
};

void BM_OpenCloseAmongOtherFiles(benchmark::State& state) {
  CrowdedFolder crowd(static_cast<int>(state.range(0)));
  const bool other_case = state.range(1) == 1;
  const std::string table = other_case ? "kasa" : "KASA", index = other_case ? "kasa_b" : "KASA_B";
  for (auto _ : state) {
    if (!use(table, {.exclusive = false, .indexes = {index}}).ok() || reccount() != 1 || !close_all().ok()) {
      state.SkipWithError("the table did not open with its record");
      break;
    }
  }
}
BENCHMARK(BM_OpenCloseAmongOtherFiles)
    ->ArgNames({"other_files", "other_case"})
    ->ArgsProduct({{0, 1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The first writable open of a process in a folder holding 100,000 other
// files against the same in an empty folder: pairs of fresh processes (made
// by fork, which start with nothing known of any folder, as a program does),
// one in each folder in turn; the counters are the medians of each child's
// time from fork to its end, on the clock and on the CPU (which the kernel
// counts in ticks), and of the ratios pair by pair.
void BM_FirstOpenOfAProcess(benchmark::State& state) {
  constexpr int kPairs = 25;
  CrowdedFolder empty(0);
  const std::string empty_path = empty.path();
  CrowdedFolder crowded(100000);
  const std::string crowded_path = crowded.path();
  struct Spent {
    double wall_us, cpu_us;
  };
  // What a child that opens KASA in folder for writing and ends spends;
  // false when the open failed.
  auto child = [](const std::string& folder, Spent& spent) {
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
      const bool opened = ::chdir(folder.c_str()) == 0 && use("KASA", {.exclusive = true}).ok() && reccount() == 1;
      ::_exit(opened ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return false;
    spent.wall_us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    spent.cpu_us = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
                   usage.ru_stime.tv_usec;
    return true;
  };
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> empty_wall, crowded_wall, ratios, cpu_ratios;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      Spent e{}, c{};
      if (!child(empty_path, e) || !child(crowded_path, c)) {
        state.SkipWithError("a child could not open the table");
        return;
      }
      empty_wall.push_back(e.wall_us);
      crowded_wall.push_back(c.wall_us);
      ratios.push_back(c.wall_us / e.wall_us);
      cpu_ratios.push_back((c.cpu_us + 1) / (e.cpu_us + 1));
    }
  }
  state.counters["empty_us"] = median(empty_wall);
  state.counters["crowded_us"] = median(crowded_wall);
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["cpu_ratio"] = median(cpu_ratios);
}
BENCHMARK(BM_FirstOpenOfAProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
