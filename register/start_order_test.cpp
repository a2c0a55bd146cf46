// The register's whole start order run by the host against the device
// simulator, from empty folders: the settings and the device choice, the
// default database, then a start (settings, database, KASA.DBF, device on
// line, operator and title, start record, the sales screen's two tables),
// a move of the running register to another store, and a start in that store.
//
// The host keeps running between statements (they come one by one on its
// standard input), so the test sees which tables it holds open, as another
// program of the package would.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ini/typed_ini.h"
#include "platform/tables/dbf/table.h"
#include "platform/tables/work_areas.h"
#include "register/register_fixture.h"
#include "runtime/lock_limit.h"
#include "testing/run_program.h"
#include "testing/status_checks.h"
#include "testing/test_helpers.h"

namespace mostran {
namespace {

class StartOrder : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    ASSERT_TRUE(device_.ok()) << device_.error();
    other_program_ = root_ + "/program-07";
    std::filesystem::create_directories(other_program_);
    // The probes below look at tables kasa holds, as another program would:
    // a short wait for them.
    rt::set_lock_limit_ms(50);
  }

  // kasa started with these answers, its statements from `input` ("-": one
  // at a time through call()), its folders those of the shop.
  void start_kasa(const std::string& program_dir, const std::string& answers, const std::string& input) {
    const char* bin = std::getenv("KASA_BIN");
    tables::ntx::testing::write_bytes(root_ + "/answers.txt", answers);
    const std::vector<std::string> argv = {std::string(bin ? bin : ".") + "/kasa",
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
    kasa_ = std::make_unique<testkit::Session>(
        argv, testkit::RunOptions{.env = {"KASA_PROGRAM_DIR=" + program_dir, "KASA_COM1=" + device_.pty_path(),
                                          "USER=kasir1"},
                                  .working_dir = data_});
    ASSERT_TRUE(kasa_->started());
  }
  // Sends one statement to the running kasa: the line it printed for it;
  // empty when it printed none (it ended or is stuck).
  std::string call(const std::string& statement) {
    if (!kasa_->send(statement + "\n")) return {};
    return kasa_->next_line();
  }
  // Ends kasa's input and waits: its exit status.
  int finish() { return kasa_->finish(); }
  // One run of a whole script; its exit status.
  int run_script(const std::string& program_dir, const std::string& script, const std::string& answers) {
    tables::ntx::testing::write_bytes(root_ + "/script.prg", script);
    start_kasa(program_dir, answers, root_ + "/script.prg");
    return finish();
  }
  // What kasa's front end showed (its standard error).
  std::string shown() const { return kasa_ ? kasa_->err() : ""; }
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
  void start(const std::string& code) {
    EXPECT_EQ(call("KASA_INIT_INI()"), "NIL");
    EXPECT_EQ(call("KASA()"), "NIL");
    EXPECT_EQ(call("KASA_INIT()"), "NIL");
    EXPECT_EQ(call("PRINTER_NA_LINIJI()"), ".T.");
    EXPECT_EQ(call("XKASIR()"), "\"KASA BROJ " + code + " | Kasir: KASIR Br.01\"");
    EXPECT_EQ(call("PRGSTART()"), "NIL");
    EXPECT_EQ(call("RESTART_KASE()"), "NIL") << shown();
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
  std::unique_ptr<testkit::Session> kasa_;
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
  // From here on the test's own time-out, the longest the file takes: a
  // loaded machine that holds fpsim back loses no answer.
  ASSERT_TRUE(ini::INI_WRITE("N", "FP550", "tajming", rt::Value(999), program_ + "/ComPort.INI"));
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
    start_kasa(program_, "1\npick objekti 1\n1\n", "-");
    start("11");
    expect_sales_screen_of("11");
    EXPECT_EQ(start_records(), 1u);
    EXPECT_EQ(bytes_of("PROGRAM.LOG").rfind("\r\n  ---", 0), 0u);  // the header first

    EXPECT_EQ(call("PROMENA_OBJEKAT_BROJKASE(NIL, 2)"), ".T.") << shown();
    EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", "cObjekat_Kase", program_ + "/KASA.INI").text_or(""), "07");
    EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", "cBroj_Kase", program_ + "/KASA.INI").text_or(""), "07");
    EXPECT_EQ(tables::ntx::testing::read_bytes(program_ + "/kasir1/KASAOBJEKAT.CFG"),
              "07 Novi Beograd" + std::string(13, ' ') + " R0");
    EXPECT_EQ(title(), "KASA | KASA BROJ 07 | Kasir: KASIR Br.01 | GALEB FP550 fiskalni printer | JB123456");
    expect_sales_screen_of("07");
    expect_free("KROBA_11.DBF");
    expect_free("KBON_11.DBF");
    EXPECT_EQ(start_records(), 1u);  // a restart is no start
    EXPECT_EQ(finish(), 0) << shown();
  }

  // The next start comes up in store 07.
  start_kasa(program_, "1\n", "-");
  start("07");
  expect_sales_screen_of("07");
  EXPECT_EQ(start_records(), 2u);
  EXPECT_EQ(finish(), 0) << shown();

  // Each start asked the device for its fiscal-memory number.
  size_t asked = 0;
  for (const std::string& frame : device_.received())
    if (frame.size() > 3 && static_cast<unsigned char>(frame[3]) == 0x5A) ++asked;
  EXPECT_EQ(asked, 2u);
}

}  // namespace
}  // namespace mostran
