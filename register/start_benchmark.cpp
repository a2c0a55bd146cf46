// A register start on the data folder of a working shop. One start is the
// host's start-up steps 1-3 (KASA_INIT_INI, KASA, KASA_INIT) and the opening
// of the sales screen's two tables (the articles shared under ARTIKLI with
// their four indexes, the current receipt exclusively). It fails when a step
// leaves a box or a table does not open with its records.
//
// BM_RegisterStart: starts in a row, in this process, on 10,000 articles and
// 50,000 item rows.
//
// BM_StartAsTheShopGrows: what years of sales do to the start. A shop of
// 1,000 articles and 10,000 item rows and one of 100,000 articles and
// 1,000,000 item rows (each formed by a child process, so that this one
// never holds their tables), each started by the host (`kasa run` of the
// start-up steps) in a process of its own, the small and the large shop in
// turn, KASA_START_PAIRS pairs (9 unless said). Counters: the medians of
// each shop's CPU and wall time and peak memory, the large start's CPU over
// the small one's pair by pair (cpu_ratio, with its least and most), and of
// the large shop's start steps, run once more untimed where the table
// engine counts them, the index pages read, the lock calls (lock and
// unlock requests made of the kernel) and the index pages read per lock
// call.
//
// BM_StartOnLivedIndexes: the start on the large shop after a year of its
// life with no index built again, against the same data's start after a
// rebuild (below).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/front_end.h"
#include "platform/ui/scripted_front_end.h"
#include "register/database_check.h"
#include "register/database_forming.h"
#include "register/table_names.h"
#include "runtime/date.h"
#include "runtime/exports.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/status_checks.h"

namespace {

struct ShopSize {
  int articles;
  int item_rows;
};

void fill(const char* table, int rows, const std::function<void(int)>& row) {
  testkit::must(tables::use(table, {.exclusive = true, .new_area = true}));
  for (int i = 0; i < rows; ++i) {
    testkit::must(tables::append_blank());
    row(i);
  }
  testkit::must(tables::close_area());
}

void article(int i, int articles) {
  char code[16], name[32];
  std::snprintf(code, sizeof code, "%05d", i + 1);
  std::snprintf(name, sizeof name, "ARTIKAL %05d", static_cast<int>((i * 7919LL) % articles));
  testkit::must(tables::replace("ROBS_", code));
  testkit::must(tables::replace("ROBN_", name));
  testkit::must(tables::replace("ROBK_", std::string("860") + code));
  testkit::must(tables::replace("CENA_MPR_", 10.0 + i % 500));
  testkit::must(tables::replace("PPUP_", 20.0));
}

void item(int i, int articles) {
  char number[16], code[16];
  std::snprintf(number, sizeof number, "%08d", i / 5 + 1);
  std::snprintf(code, sizeof code, "%05d", i % articles + 1);
  testkit::must(tables::replace("BRJ0_", number));
  testkit::must(tables::replace("DAT0_", rt::Date::from_ymd(2024, 1 + i % 12, 1 + i % 28)));
  testkit::must(tables::replace("ROBS_", code));
  testkit::must(tables::replace("KOLI_", 1.0 + i % 3));
}

// Points this process at the shop in root (data/ and program/), with a
// front end that has no answer: from here on every box is a fault.
void enter_shop(const std::string& root) {
  testkit::must(rt::set_data_dir(root + "/data"), "the data folder");
  rt::set_program_dir(root + "/program");
  ui::set_front_end(std::make_unique<ui::ScriptedFrontEnd>());
  rt::use_throwing_program_end();
}

// Forms the default database in root, fills it and builds its indexes.
void form_shop(const std::string& root, ShopSize size) {
  std::filesystem::create_directories(root + "/data");
  std::filesystem::create_directories(root + "/program");
  testkit::must(rt::set_data_dir(root + "/data"), "the data folder");
  rt::set_program_dir(root + "/program");
  ui::set_front_end(std::make_unique<ui::ScriptedFrontEnd>(std::vector<std::string>{"1"}));
  rt::use_throwing_program_end();
  rt::invoke(&settings::store::KASA_INIT_INI, {});
  try {
    rt::invoke(&mostran::KASA, {});
  } catch (const rt::ProgramEnd&) {
  }
  fill("KROBA_11.DBF", size.articles, [&](int i) { article(i, size.articles); });
  fill("KASA_11.DBF", size.item_rows, [&](int i) { item(i, size.articles); });
  rt::invoke(&mostran::KASA_NTX, {});
  testkit::must(tables::close_all());
}

// One start; empty when it went through, else what went wrong.
std::string start_register(int articles) {
  rt::invoke(&settings::store::KASA_INIT_INI, {});
  rt::invoke(&mostran::KASA, {});
  rt::invoke(&settings::store::KASA_INIT, {});
  tables::Status listed = tables::use(
      rt::vars::get("SPISAK_ROBE").text_or(""),
      {.alias = "ARTIKLI",
       .exclusive = false,
       .new_area = true,
       .indexes = {rt::vars::get("SPISAK_ROBE_NAZIV").text_or(""), rt::vars::get("SPISAK_ROBE_SIFRA").text_or(""),
                   rt::vars::get("SPISAK_ROBE_BARCOD").text_or(""), rt::vars::get("SPISAK_ROBE_KATBR").text_or("")}});
  tables::Status receipt =
      tables::use(rt::vars::get("KASA_BON").text_or(""), {.alias = "RACUN", .exclusive = true, .new_area = true});
  if (!listed.ok() || !receipt.ok()) return listed.message() + " " + receipt.message();
  tables::select_alias("ARTIKLI");
  if (tables::reccount() != static_cast<uint32_t>(articles)) return "the articles are not all there";
  testkit::must(tables::close_all());
  return {};
}

// A shop in a folder of its own, formed by a child process so that this one
// never holds its tables in memory.
class ShopFolder {
 public:
  explicit ShopFolder(ShopSize size) : size_(size) {
    pid_t pid = ::fork();
    if (pid == 0) {
      form_shop(root(), size);
      ::_exit(0);
    }
    int status = 0;
    testkit::must(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                  "forming the shop");
  }
  const std::string& root() const { return folder_.path(); }
  ShopSize size() const { return size_; }

 private:
  rt::testing::TestFolder folder_{"register-bench"};
  ShopSize size_;
};

void BM_RegisterStart(benchmark::State& state) {
  constexpr ShopSize kShop{10000, 50000};
  ShopFolder shop(kShop);
  enter_shop(shop.root());
  for (auto _ : state) {
    if (std::string why = start_register(kShop.articles); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
  }
  testkit::must(tables::close_all());
}
BENCHMARK(BM_RegisterStart)->Unit(benchmark::kMillisecond);

// What one start cost; cpu_ms stays negative when the start failed.
struct StartFigures {
  double cpu_ms = -1, wall_ms = 0, peak_mb = 0;
};

double ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// The host's start (`kasa run` of the start-up steps) in the shop's data
// folder, as a register is started: a process of its own from exec to exit.
StartFigures host_start(const std::string& root) {
  StartFigures figures;
  const char* bin = std::getenv("KASA_BIN");
  const std::string kasa = std::string(bin ? bin : ".") + "/kasa";
  const std::string script = "script:" + root + "/no-answers.txt", steps = root + "/start.prg";
  std::ofstream(root + "/no-answers.txt").flush();
  std::ofstream(steps) << "KASA_INIT_INI()\nKASA()\nKASA_INIT()\n";
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, 1) < 0 || ::chdir((root + "/data").c_str()) != 0 ||
        ::setenv("KASA_PROGRAM_DIR", (root + "/program").c_str(), 1) != 0)
      ::_exit(127);
    ::execl(kasa.c_str(), "kasa", "--ui", script.c_str(), "run", steps.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage ru{};
  if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid) return figures;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the start in %s ended with %d\n", root.c_str(), status);
    return figures;
  }
  figures.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  figures.cpu_ms = ms(ru.ru_utime) + ms(ru.ru_stime);
  figures.peak_mb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  return figures;
}

// The index pages the start's steps read and the lock calls they made,
// counted by the table engine in a process made by fork for them (the
// counts of the host's start, which runs the same steps).
struct StartCounts {
  double index_pages = -1, lock_calls = 0;
};

StartCounts counted_start(const std::string& root) {
  StartCounts counts;
  int out[2];
  if (::pipe(out) != 0) return counts;
  pid_t pid = ::fork();
  if (pid == 0) {
    enter_shop(root);
    StartCounts mine;
    const uint64_t pages = tables::ntx::shared_pages_read(), calls = tables::lock_calls();
    try {
      rt::invoke(&settings::store::KASA_INIT_INI, {});
      rt::invoke(&mostran::KASA, {});
      rt::invoke(&settings::store::KASA_INIT, {});
      mine.index_pages = static_cast<double>(tables::ntx::shared_pages_read() - pages);
      mine.lock_calls = static_cast<double>(tables::lock_calls() - calls);
    } catch (const rt::ProgramEnd&) {
    }
    ::_exit(::write(out[1], &mine, sizeof mine) == sizeof mine ? 0 : 1);
  }
  ::close(out[1]);
  if (pid < 0 || ::read(out[0], &counts, sizeof counts) != sizeof counts) counts = StartCounts{};
  ::close(out[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return counts;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int pairs_wanted() {
  const char* env = std::getenv("KASA_START_PAIRS");
  const int pairs = env ? std::atoi(env) : 9;
  return std::max(pairs, 1);
}

void BM_StartAsTheShopGrows(benchmark::State& state) {
  ShopFolder small({1000, 10000}), large({100000, 1000000});
  std::vector<StartFigures> smalls, larges;
  std::vector<double> ratios;
  for (auto _ : state) {
    for (int pair = 0; pair < pairs_wanted(); ++pair) {
      // Which shop goes first alternates, so that neither always finds the
      // machine as the other left it.
      StartFigures s, l;
      if (pair % 2 == 0) {
        s = host_start(small.root());
        l = host_start(large.root());
      } else {
        l = host_start(large.root());
        s = host_start(small.root());
      }
      if (s.cpu_ms < 0 || l.cpu_ms < 0) {
        state.SkipWithError("a start failed");
        return;
      }
      smalls.push_back(s);
      larges.push_back(l);
      ratios.push_back(l.cpu_ms / s.cpu_ms);
    }
  }
  auto each = [](const std::vector<StartFigures>& runs, double StartFigures::*field) {
    std::vector<double> v;
    for (const StartFigures& r : runs) v.push_back(r.*field);
    return median(v);
  };
  state.counters["small_cpu_ms"] = each(smalls, &StartFigures::cpu_ms);
  state.counters["large_cpu_ms"] = each(larges, &StartFigures::cpu_ms);
  state.counters["cpu_ratio"] = median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["small_wall_ms"] = each(smalls, &StartFigures::wall_ms);
  state.counters["large_wall_ms"] = each(larges, &StartFigures::wall_ms);
  state.counters["small_peak_MB"] = each(smalls, &StartFigures::peak_mb);
  state.counters["large_peak_MB"] = each(larges, &StartFigures::peak_mb);
  const StartCounts counts = counted_start(large.root());
  if (counts.index_pages < 0) {
    state.SkipWithError("the counted start failed");
    return;
  }
  state.counters["large_index_pages"] = counts.index_pages;
  state.counters["large_lock_calls"] = counts.lock_calls;
  state.counters["pages_per_lock_call"] = counts.lock_calls > 0 ? counts.index_pages / counts.lock_calls : 0;
}
BENCHMARK(BM_StartAsTheShopGrows)->Unit(benchmark::kMillisecond)->Iterations(1);

// A year of a shop's life on its tables, with no index built again since:
// sales appended to the items in order (receipt numbers and dates
// growing), and articles changed at random places (a code, a name or a
// barcode each time), `changes` in all, half each. In a child process, so
// that this one never holds the tables.
void live(const ShopFolder& shop, int changes) {
  const std::string root = shop.root();
  const int articles = shop.size().articles;
  pid_t pid = ::fork();
  if (pid == 0) {
    enter_shop(root);
    std::mt19937 rng(5);
    testkit::must(tables::use("KASA_11.DBF", {.exclusive = true, .indexes = {"KASAB_11", "KASAD_11"}}));
    const int first = static_cast<int>(tables::reccount());
    for (int i = 0; i < changes / 2; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%08d", (first + i) / 5 + 1);
      testkit::must(tables::append_blank());
      testkit::must(tables::replace("BRJ0_", std::string(number)));
      testkit::must(tables::replace("DAT0_", rt::Date{rt::Date::from_ymd(2025, 1, 1).jdn + i / 2740}));
      testkit::must(tables::replace("ROBS_", std::to_string(1 + i % articles)));
      testkit::must(tables::replace("KOLI_", 1.0));
    }
    testkit::must(tables::close_all());
    testkit::must(tables::use(
        "KROBA_11.DBF", {.exclusive = true, .indexes = {"KROBA_11_S", "KROBA_11_N", "KROBA_11_B", "KROBA_11_K"}}));
    for (int i = 0; i < changes / 2; ++i) {
      char text[32];
      testkit::must(tables::go_to(1 + rng() % static_cast<uint32_t>(articles)));
      const unsigned value = rng() % 100000;
      if (i % 3 == 0) {
        std::snprintf(text, sizeof text, "%05u", value);
        testkit::must(tables::replace("ROBS_", std::string(text)));
      } else if (i % 3 == 1) {
        std::snprintf(text, sizeof text, "ARTIKAL %05u", value);
        testkit::must(tables::replace("ROBN_", std::string(text)));
      } else {
        std::snprintf(text, sizeof text, "860%05u", value);
        testkit::must(tables::replace("ROBK_", std::string(text)));
      }
    }
    testkit::must(tables::close_all());
    ::_exit(0);
  }
  int status = 0;
  testkit::must(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                "the shop's year");
}

// The same shop in another folder (a copy of its program and data
// folders), its indexes built again (KASA_NTX, as after a rebuild).
class RebuiltTwin {
 public:
  explicit RebuiltTwin(const ShopFolder& shop) {
    std::filesystem::copy(shop.root(), folder_.path(), std::filesystem::copy_options::recursive);
    pid_t pid = ::fork();
    if (pid == 0) {
      enter_shop(folder_.path());
      rt::invoke(&settings::store::KASA_INIT_INI, {});
      rt::invoke(&mostran::KASA_DBF_NAZIV, {});
      rt::invoke(&mostran::KASA_NTX, {});
      ::_exit(tables::close_all().ok() ? 0 : 1);
    }
    int status = 0;
    testkit::must(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                  "the indexes built again");
  }
  const std::string& root() const { return folder_.path(); }

 private:
  rt::testing::TestFolder folder_{"register-bench-twin"};
};

// The index files of a data folder, each with its inode (a file built
// again is another) and its pages.
std::map<std::string, std::pair<uint64_t, uint64_t>> index_files(const std::string& root) {
  std::map<std::string, std::pair<uint64_t, uint64_t>> out;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/data")) {
    if (entry.path().extension() != ".NTX") continue;
    struct stat st {};
    if (::stat(entry.path().c_str(), &st) == 0)
      out[entry.path().filename().string()] = {st.st_ino, static_cast<uint64_t>(st.st_size) / 1024 - 1};
  }
  return out;
}

// BM_StartOnLivedIndexes: the host's start on the large shop after a year
// of its life (1,000,000 changes, no index built again), against the start
// of the same data with its indexes built again, KASA_START_PAIRS pairs in
// turn (9 unless said). Counters: the medians of each side's CPU and of
// the ratio pair by pair (cpu_ratio), and of the lived start, counted by
// the table engine, the index pages read against the pages of the index
// files (read_ratio) and the lock calls it made (pages_per_lock_call). It
// fails when a start built an index of the lived shop again: then it would
// not measure the check.
void BM_StartOnLivedIndexes(benchmark::State& state) {
  ShopFolder lived({100000, 1000000});
  live(lived, 1000000);
  RebuiltTwin rebuilt(lived);
  const auto files = index_files(lived.root());
  std::vector<double> lived_cpu, rebuilt_cpu, ratios;
  for (auto _ : state) {
    for (int pair = 0; pair < pairs_wanted(); ++pair) {
      StartFigures l, r;
      if (pair % 2 == 0) {
        l = host_start(lived.root());
        r = host_start(rebuilt.root());
      } else {
        r = host_start(rebuilt.root());
        l = host_start(lived.root());
      }
      if (l.cpu_ms < 0 || r.cpu_ms < 0) {
        state.SkipWithError("a start failed");
        return;
      }
      lived_cpu.push_back(l.cpu_ms);
      rebuilt_cpu.push_back(r.cpu_ms);
      ratios.push_back(l.cpu_ms / r.cpu_ms);
    }
  }
  const StartCounts counts = counted_start(lived.root());
  if (counts.index_pages < 0 || index_files(lived.root()) != files) {
    state.SkipWithError("the start built an index of the lived shop again");
    return;
  }
  double pages = 0;
  for (const auto& [name, file] : files) pages += static_cast<double>(file.second);
  state.counters["lived_cpu_ms"] = median(lived_cpu);
  state.counters["rebuilt_cpu_ms"] = median(rebuilt_cpu);
  state.counters["cpu_ratio"] = median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["index_file_pages"] = pages;
  state.counters["index_pages_read"] = counts.index_pages;
  state.counters["read_ratio"] = counts.index_pages / pages;
  state.counters["lock_calls"] = counts.lock_calls;
  state.counters["pages_per_lock_call"] = counts.lock_calls > 0 ? counts.index_pages / counts.lock_calls : 0;
}
BENCHMARK(BM_StartOnLivedIndexes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
