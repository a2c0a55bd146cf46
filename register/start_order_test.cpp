// The register's whole start order run by the host against the device
// simulator, from empty folders: the settings and the device choice, the
// default database, then a start (settings, database, KASA.DBF, device on
// line, operator and title, start record, the sales screen's two tables),
// a move of the running register to another store, and a start in that store.
//
// The host keeps running between statements (they come one by one on its
// standard input), so the test sees which tables it holds open, as another
// program of the package would.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini/typed_ini.h"
#include "platform/tables/dbf/table.h"
#include "platform/tables/work_areas.h"
#include "register/register_fixture.h"
#include "testing/test_helpers.h"
#include "testing/status_checks.h"

namespace mostran {
namespace {

// A kasa process fed one statement at a time.
class KasaSession {
 public:
  KasaSession(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
              const std::string& err_file) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      for (int fd : {in[0], in[1], out[0], out[1], err}) ::close(fd);
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~KasaSession() {
    if (pid_ > 0 && !finished_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (to_ >= 0) ::close(to_);
    if (from_ >= 0) ::close(from_);
  }

  // Sends one statement and returns the line the host printed for it; empty
  // when it printed none within 30 s (it ended or is stuck).
  std::string call(const std::string& statement) {
    const std::string line = statement + "\n";
    if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
    for (;;) {
      const size_t nl = pending_.find('\n');
      if (nl != std::string::npos) {
        std::string result = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return result;
      }
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, 30000) <= 0) return {};
      char buf[4096];
      const ssize_t n = ::read(from_, buf, sizeof buf);
      if (n <= 0) return {};
      pending_.append(buf, static_cast<size_t>(n));
    }
  }

  // Ends the input and waits: the host's exit status.
  int finish() {
    ::close(to_);
    to_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    finished_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string pending_;
  bool finished_ = false;
};

class StartOrder : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    ASSERT_TRUE(device_.ok()) << device_.error();
    other_program_ = root_ + "/program-07";
    std::filesystem::create_directories(other_program_);
  }

  std::vector<std::string> env(const std::string& program_dir) const {
    const char* lib = std::getenv("KASA_LIB");
    return {"KASA_PROGRAM_DIR=" + program_dir, std::string("KASA_LIB=") + (lib ? lib : ""),
            "KASA_COM1=" + device_.pty_path(), "USER=kasir1"};
  }
  std::vector<std::string> argv(const std::string& answers, const std::string& input) const {
    const char* bin = std::getenv("KASA_BIN");
    tables::ntx::testing::write_bytes(root_ + "/answers.txt", answers);
    return {std::string(bin ? bin : ".") + "/kasa",
            "--ui",
            "script:" + root_ + "/answers.txt",
            "--set",
            "APLIKACIJA=\"KASA\"",
            "--set",
            "KASAIME=\"KASA\"",
            "--set",
            "DB_adresa=\"" + data_ + "\"",
            "run",
            input};
  }
  // One run of a whole script; its exit status.
  int run_script(const std::string& program_dir, const std::string& script, const std::string& answers) {
    tables::ntx::testing::write_bytes(root_ + "/script.prg", script);
    KasaSession kasa(argv(answers, root_ + "/script.prg"), env(program_dir), data_, root_ + "/err.txt");
    return kasa.finish();
  }
  std::string shown() const { return tables::ntx::testing::read_bytes(root_ + "/err.txt"); }
  // The window title set last.
  std::string title() const {
    const std::string err = shown();
    const size_t at = err.rfind("ui: title \"");
    if (at == std::string::npos) return {};
    const size_t start = at + 11;
    return err.substr(start, err.find('\n', start) - 1 - start);
  }

  // How another program finds a table: shared open possible, exclusive open
  // possible.
  struct Held {
    bool shared_open, exclusive_open;
  };
  Held probe(const std::string& table) const {
    Held h{};
    ::tables::dbf::Table t;
    h.shared_open = t.open(data_file(table), {.exclusive = false}).ok();
    if (h.shared_open) EXPECT_OK(t.close());
    h.exclusive_open = t.open(data_file(table), {.exclusive = true}).ok();
    if (h.exclusive_open) EXPECT_OK(t.close());
    return h;
  }
  // The sales screen's tables as the running register holds them: the
  // articles shared, the current receipt exclusively.
  void expect_sales_screen_of(const std::string& code) const {
    const Held articles = probe("KROBA_" + code + ".DBF");
    EXPECT_TRUE(articles.shared_open) << code;
    EXPECT_FALSE(articles.exclusive_open) << code;
    const Held receipt = probe("KBON_" + code + ".DBF");
    EXPECT_FALSE(receipt.shared_open) << code;
  }
  void expect_free(const std::string& table) const { EXPECT_TRUE(probe(table).exclusive_open) << table; }

  // Steps 1 to 7 of the start; the sales screen's tables come from the
  // restart, the host having none of its own.
  void start(KasaSession& kasa, const std::string& code) {
    EXPECT_EQ(kasa.call("KASA_INIT_INI()"), "NIL");
    EXPECT_EQ(kasa.call("KASA()"), "NIL");
    EXPECT_EQ(kasa.call("KASA_INIT()"), "NIL");
    EXPECT_EQ(kasa.call("PRINTER_NA_LINIJI()"), ".T.");
    EXPECT_EQ(kasa.call("XKASIR()"), "\"KASA BROJ " + code + " | Kasir: KASIR Br.01\"");
    EXPECT_EQ(kasa.call("PRGSTART()"), "NIL");
    EXPECT_EQ(kasa.call("RESTART_KASE()"), "NIL") << shown();
    EXPECT_EQ(title(), "KASA | KASA BROJ " + code + " | Kasir: KASIR Br.01 | GALEB FP550 fiskalni printer | JB123456");
    EXPECT_EQ(tables::ntx::testing::read_bytes(program_ + "/USER.TMP"), "01|KASIR|1");
  }

  // SP_OB.DBF of the firm's bookkeeping: stores 07 and 11 may take a
  // register, 09 is a warehouse.
  void make_store_register() {
    ASSERT_TRUE(
        ::tables::dbcreate("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}}).ok());
    add_rows("SP_OB.DBF", {{{"SIFRA_", "11"}, {"NAZIV1_", "Centar"}, {"OZNAK_", "R0"}},
                           {{"SIFRA_", "09"}, {"NAZIV1_", "Magacin"}, {"OZNAK_", "M1"}},
                           {{"SIFRA_", "07"}, {"NAZIV1_", "Novi Beograd"}, {"OZNAK_", "R0"}}});
    ::tables::KeepSelection keep;
    ASSERT_TRUE(::tables::use("SP_OB.DBF", {.new_area = true}).ok());
    ASSERT_TRUE(::tables::index_on("SIFRA_", "SP_OB_S.NTX").ok());
    EXPECT_OK(::tables::close_area());
  }

  size_t start_records() const {
    const std::string log = bytes_of("PROGRAM.LOG");
    size_t n = 0;
    for (size_t at = 0; (at = log.find(" - KASIR ( kasa ) \r\n", at)) != std::string::npos; ++at) ++n;
    return n;
  }

  fpsim::Harness device_;
  std::string other_program_;
};

TEST_F(StartOrder, FromEmptyFoldersThroughAStoreChange) {
  // First start: factory settings, the fiscal printer FP550 chosen (its
  // read time-out set to the dialog's longest, 200 ms, for a busy machine),
  // the default database formed; the program ends so that the user starts it
  // again.
  ASSERT_EQ(run_script(program_, "KASA_INIT_INI()\nKASA_RADI_SA_PRINTEROM()\nKASA()\n",
                       "key ALT+3\nset g7 200\nkey ESC\npress OK\n1\n"),
            3)
      << shown();
  EXPECT_EQ(ini::INI_READ("C", "PRINTER_CFG", "cFP", program_ + "/KASA.INI").text_or(""), "FP550");
  EXPECT_EQ(ini::INI_READ("C", "FP", "cfp", program_ + "/ComPort.INI").text_or(""), "FP550");
  EXPECT_EQ(ini::INI_READ("C", "FP550", "tajming", program_ + "/ComPort.INI").text_or(""), "200");
  ASSERT_TRUE(has_file("KROBA_11.DBF"));

  // Store 07 and its register 07 were set up on another computer sharing
  // the data folder.
  ASSERT_EQ(run_script(other_program_, "KASA_INIT_INI()\n", ""), 0) << shown();
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", "07", other_program_ + "/KASA.INI"));
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", "07", other_program_ + "/KASA.INI"));
  ASSERT_EQ(run_script(other_program_, "FORMIRAJ_DBF_NTX_KASE()\n", "1\n1\n"), 3) << shown();
  ASSERT_TRUE(has_file("KROBA_07.DBF") && has_file("KBON_07.DBF"));
  make_store_register();

  {
    // The start in store 11, then the move of the running register to store
    // 07: KASA.INI follows, the sales screen reopens on store 07's tables.
    KasaSession kasa(argv("1\npick objekti 1\n1\n", "-"), env(program_), data_, root_ + "/err.txt");
    start(kasa, "11");
    expect_sales_screen_of("11");
    EXPECT_EQ(start_records(), 1u);
    EXPECT_EQ(bytes_of("PROGRAM.LOG").rfind("\r\n  ---", 0), 0u);  // the header first

    EXPECT_EQ(kasa.call("PROMENA_OBJEKAT_BROJKASE(NIL, 2)"), ".T.") << shown();
    EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", "cObjekat_Kase", program_ + "/KASA.INI").text_or(""), "07");
    EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", "cBroj_Kase", program_ + "/KASA.INI").text_or(""), "07");
    EXPECT_EQ(tables::ntx::testing::read_bytes(program_ + "/kasir1/KASAOBJEKAT.CFG"),
              "07 Novi Beograd" + std::string(13, ' ') + " R0");
    EXPECT_EQ(title(), "KASA | KASA BROJ 07 | Kasir: KASIR Br.01 | GALEB FP550 fiskalni printer | JB123456");
    expect_sales_screen_of("07");
    expect_free("KROBA_11.DBF");
    expect_free("KBON_11.DBF");
    EXPECT_EQ(start_records(), 1u);  // a restart is no start
    EXPECT_EQ(kasa.finish(), 0) << shown();
  }

  // The next start comes up in store 07.
  KasaSession kasa(argv("1\n", "-"), env(program_), data_, root_ + "/err.txt");
  start(kasa, "07");
  expect_sales_screen_of("07");
  EXPECT_EQ(start_records(), 2u);
  EXPECT_EQ(kasa.finish(), 0) << shown();

  // Each start asked the device for its fiscal-memory number.
  size_t asked = 0;
  for (const std::string& frame : device_.received())
    if (frame.size() > 3 && static_cast<unsigned char>(frame[3]) == 0x5A) ++asked;
  EXPECT_EQ(asked, 2u);
}

}  // namespace
}  // namespace mostran
