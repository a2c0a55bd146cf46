#include "invoices/documents/invoice_pipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "invoices/documents/documents_fixture.h"
#include "invoices/documents/invoice_listing.h"
#include "invoices/documents/invoice_preview.h"
#include "invoices/documents/invoice_sums.h"
#include "invoices/documents/work_tables.h"
#include "platform/base/temp_names.h"
#include "platform/ini/ini_file.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "runtime/xbase_number.h"
#include "testing/folder_copy.h"
#include "testing/outside_writers.h"
#include "testing/status_checks.h"

namespace invoices::documents {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kVars =
    "broj_fakture,datum_fakture,sifra_kupca,naziv_kupca,pib_kupca,mbr_kupca,mesto_kupca,znak_fakture,"
    "naziv_fakture,oznaka_fakture,naziv_mag,brojac1,brojac2,zbir_fakture,VRED_MPR,VRED_VPR,RABD,PPOD,DKUR,"
    "pro_minus_rabat,pdv_osnovica,kupac_slovima,iznos_slovima,rok_placanja,f_i,xMAF";

class InvoiceRoadTest : public testing::ShopFolders {
 protected:
  void SetUp() override {
    stores({{"05", "R0"}, {"20", "R1"}, {"30", "U1"}, {"40", "P6"}});
    rt::vars::set_public("MAG", "05");
    // Rates 20, 0, 10, 20 in this order; a 10 % discount on the second 20.
    articles({
        {{"ROBS_", "A1"}, {"ROBN_", "Hleb"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_MPR_", 120}, {"ZALI_", 2}},
        {{"ROBS_", "A2"}, {"ROBN_", "Knjiga"}, {"VEZA1_", "0042"}, {"PPUP_", 0}, {"CENA_MPR_", 500}, {"ZALI_", 1}},
        {{"ROBS_", "A3"}, {"ROBN_", "Mleko"}, {"VEZA1_", "0042"}, {"PPUP_", 10}, {"CENA_MPR_", 110}, {"ZALI_", 3}},
        {{"ROBS_", "A4"},
         {"ROBN_", "Sok"},
         {"VEZA1_", "0042"},
         {"PPUP_", 20},
         {"CENA_MPR_", 60},
         {"ZALI_", 1},
         {"PPAP_", 10}},
        {{"ROBS_", "B1"}, {"ROBN_", "Tudje"}, {"VEZA1_", "0001"}, {"PPUP_", 20}, {"CENA_MPR_", 1}, {"ZALI_", 1}},
    });
    buyer_selected();
    ::setenv("KASA_REPORT_VARS", kVars, 1);
  }
  // The newest temporary file whose name starts with prefix.
  std::string newest_temp(const std::string& prefix, const std::string& ext = ".DBF") {
    std::string newest;
    for (const auto& e : std::filesystem::directory_iterator(base::temp_folder())) {
      std::string name = e.path().filename().string();
      std::string upper = rt::upper_ascii(name);
      if (name.rfind(prefix, 0) == 0 && upper.ends_with(ext) && name > newest) newest = name;
    }
    return newest.empty() ? "" : base::temp_folder() + "/" + newest;
  }
  size_t temp_files() { return std::distance(std::filesystem::directory_iterator(base::temp_folder()), {}); }
  void run_invoice() { EXPECT_TRUE(rt::invoke(FAKTURA, {}).is_nil()); }
  // The lines the engine logged for ShowReport: the variables.
  std::map<std::string, std::string> shown_vars(const Lines& log) {
    std::map<std::string, std::string> vars;
    for (const std::string& line : log)
      if (line.rfind("  ", 0) == 0) {
        size_t eq = line.find('=');
        vars[line.substr(2, eq - 2)] = eq == std::string::npos ? "missing" : line.substr(eq + 1);
      }
    return vars;
  }
};

TEST_F(InvoiceRoadTest, WholeInvoiceToThePreview) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  engine.script().add("Y");  // make the store's invoice tables
  engine.script().add("set DATUM 15.03.2024");
  engine.script().add("press Potvrdi");
  engine.script().add("1");  // the box naming the preview's PDF
  run_invoice();

  // The caller's area and record, and nothing of the road left open.
  EXPECT_EQ(tables::current_area(), 3);
  EXPECT_EQ(tables::recno(), 2u);
  for (const char* alias : {"oSPISAK", "NASLOV", "TABELA", "PDV", "SPI", "STA", "RAD", "ROBA"})
    EXPECT_EQ(tables::area_of(alias), 0) << alias;
  for (const char* f : {"FS_05.DBF", "FS_05_B.NTX", "FS_05_D.NTX", "FT_05.DBF", "FT_05_B.NTX"})
    EXPECT_TRUE(rt::file_exists(f)) << f;
  EXPECT_EQ(data.read("FKname.CFG"), "01");

  Lines log = engine.take_log();
  ASSERT_GE(log.size(), 9u);
  EXPECT_EQ(log[0], "InitSyst()");
  EXPECT_EQ(log[1], "SetTitle(\"KIVO\")");
  EXPECT_EQ(log[2].rfind("SetVisualActions(2,0)", 0), 0u);
  EXPECT_EQ(log[3].rfind("SetWorkArea(\"TABELA\",", 0), 0u);
  EXPECT_EQ(log[4].rfind("SetWorkArea(\"PDV\",", 0), 0u);
  EXPECT_EQ(log[5], "LoadFromFile(\"" + engine.folder().file("REPORT/FAKTURA_KNJIGE1.FR3") + "\")");
  EXPECT_EQ(log[6], "ShowReport(0)");
  EXPECT_EQ(log[log.size() - 2], "ClearDataSets()");
  EXPECT_EQ(log.back(), "CloseSyst()");

  // Items: 240 + 500 + 330 + 54 (60 less 10 %) = 1124; VAT 40 + 0 + 30 + 9.
  const std::map<std::string, std::string> want = {
      {"broj_fakture", "\"F05-0042\""},
      {"datum_fakture", "0d20240315"},
      {"sifra_kupca", "\"0042\""},
      {"naziv_kupca", "\"Marko Petrovi\xe6\""},
      {"pib_kupca", "\"0101990710001\""},
      {"mbr_kupca", "\"0101990710001\""},
      {"mesto_kupca", "\"Beograd\""},
      {"znak_fakture", "\"Maloprodaja\""},
      {"naziv_fakture", "\"FAKTURA\""},
      {"oznaka_fakture", "\"01\""},
      {"naziv_mag", "\"Prodavnica 05\""},
      {"brojac1", "1"},
      {"brojac2", "4"},
      {"zbir_fakture", "1124"},
      {"VRED_MPR", "1130"},
      {"RABD", "6"},
      {"PPOD", "79"},
      {"DKUR", "1124"},
      {"pro_minus_rabat", "1124"},
      {"pdv_osnovica", "1045"},
      {"kupac_slovima", "\"Slovima:\""},
      {"rok_placanja",
       "\"Rok pla\xe6"
       "anja: \""},
      {"f_i", "\"VALMERIX - demo.valmerix.local\""},
      {"xMAF", "\"0042\""},
  };
  std::map<std::string, std::string> shown = shown_vars(log);
  for (const auto& [name, value] : want) EXPECT_EQ(shown[name], value) << name;

  // The engine's PDF, read back.
  const ui::LogEntry& preview = engine.script().log().back();
  ASSERT_EQ(preview.title, "PREGLED");
  ASSERT_EQ(preview.lines.size(), 2u);
  auto text = testkit::run({"/usr/bin/pdftotext", "-layout", preview.lines[1], "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (std::string want :
       {"F05-0042", "Marko Petrović", "(1) A1", "Hleb", "Knjiga", "Mleko", "Sok", "TOTAL ZA POSEB PDV STOPU",
        "TOTAL ZA OPŠTU PDV STOPU", "1,124.00", "79.00", "Slovima: hiljadustodvadesetčetiri dinara i 00/100"})
    EXPECT_NE(text.out.find(want), std::string::npos) << want << "\n" << text.out;

  // The VAT summary: one row per rate, ascending, with the totals' names.
  auto pdv = read_table(newest_temp("2"));
  ASSERT_EQ(pdv.size(), 3u);
  EXPECT_EQ(pdv[0].at("PPUP_"), "0.0");
  EXPECT_EQ(pdv[0].at("ROBN_"), "");
  EXPECT_EQ(pdv[0].at("DKUR_"), "500.00");
  EXPECT_EQ(pdv[1].at("PPUP_"), "10.0");
  EXPECT_EQ(pdv[1].at("ROBN_"), "TOTAL ZA POSEB PDV STOPU");
  EXPECT_EQ(pdv[1].at("PPOD_"), "30.00");
  EXPECT_EQ(pdv[2].at("PPUP_"), "20.0");
  EXPECT_EQ(pdv[2].at("ROBN_"), "TOTAL ZA OPŠTU PDV STOPU"_w);
  EXPECT_EQ(pdv[2].at("DKUR_"), "294.00");
  EXPECT_EQ(pdv[2].at("PPOD_"), "49.00");
  EXPECT_EQ(pdv[2].at("RABD_"), "6.00");

  // The items in VAT-rate order, equal rates in their own order, as
  // another program walks the index: records 2 (0 %), 3 (10 %), 1 and 4 (20 %).
  auto walk = testkit::run(
      {"/usr/bin/perl", tables::testing::source_file("tools/ntxwalk.pl"), newest_temp("1", ".NTX"), "C"});
  std::vector<std::string> order;
  std::istringstream lines(walk.out);
  for (std::string line; std::getline(lines, line);) order.push_back(line.substr(line.find('\t') + 1));
  EXPECT_EQ(order, (Lines{"2", "3", "1", "4"})) << walk.out << walk.err;

  // The header row stamped with the title and the store.
  auto header = read_table(newest_temp("f1"));
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header[0].at("OPST_"), "01");
  EXPECT_EQ(header[0].at("MAGS_"), "05");
  EXPECT_EQ(header[0].at("ZBIR_"), "1124.00");
}

TEST_F(InvoiceRoadTest, StoreKindChoosesTemplateAndSums) {
  struct Case {
    const char* store;
    const char* tmpl;
    const char* znak;
    const char* pro_minus_rabat;
  };
  const Case cases[] = {
      {"40", "FAKTURA_KNJIGE1.FR3", "\"Maloprodaja\"", "1124"},  // P6
      // U1: the wholesale price valued as retail, the wholesale sums.
      {"30", "FAKTURA_KNJIGE2.FR3", "\"Maloprodaja\"", "976.06"},
      {"20", "FAKTURA_KNJIGE2.FR3", "\"Veleprodaja\"", "1045"},  // R1
  };
  data.write("FKname.CFG", "P6");
  for (const Case& c : cases) {
    rt::vars::set_public("MAG", c.store);
    engine.script().add("Y");
    engine.script().add("key ENTER");
    engine.script().add("1");
    run_invoice();
    Lines log = engine.take_log();
    ASSERT_GE(log.size(), 6u) << c.store;
    EXPECT_NE(log[5].find(c.tmpl), std::string::npos) << c.store << log[5];
    auto shown = shown_vars(log);
    EXPECT_EQ(shown["znak_fakture"], c.znak) << c.store;
    EXPECT_EQ(shown["pro_minus_rabat"], c.pro_minus_rabat) << c.store;
    EXPECT_EQ(shown["naziv_fakture"], "\"PROFAKTURA\"") << c.store;
  }
}

// Rows marked deleted by another program (the package's programs delete by
// marking and pack later) take no part: an article of the buyer's list is
// not billed, and a store record of the store list decides nothing (here a
// wholesale record of store 05 before its retail one).
TEST_F(InvoiceRoadTest, RowsMarkedDeletedAreNeitherBilledNorDecideTheStoreKind) {
  if (const char* why = testkit::missing_writers()) GTEST_SKIP() << why;
  EXPECT_OK(tables::close_all());
  testing::make_table("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}},
             {{{"SIFRA_", "05"}, {"NAZIV1_", "Stari magacin 05"}, {"OZNAK_", "R1"}},
              {{"SIFRA_", "05"}, {"NAZIV1_", "Prodavnica 05"}, {"OZNAK_", "R0"}}});
  testkit::mark_deleted_elsewhere(data.file("SP_OB.DBF"), {1});
  articles({
      {{"ROBS_", "A1"}, {"ROBN_", "Hleb"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_MPR_", 120}, {"ZALI_", 2}},
      {{"ROBS_", "A7"}, {"ROBN_", "Obrisano"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_MPR_", 450}, {"ZALI_", 1}},
      {{"ROBS_", "A2"}, {"ROBN_", "Knjiga"}, {"VEZA1_", "0042"}, {"PPUP_", 0}, {"CENA_MPR_", 500}, {"ZALI_", 1}},
  });
  testkit::mark_deleted_elsewhere(data.file("CROBA.DBF"), {2});
  buyer_selected();
  engine.script().add("Y");
  engine.script().add("set DATUM 15.03.2024");
  engine.script().add("press Potvrdi");
  engine.script().add("1");
  run_invoice();
  Lines log = engine.take_log();
  ASSERT_GE(log.size(), 6u);
  EXPECT_NE(log[5].find("FAKTURA_KNJIGE1.FR3"), std::string::npos) << "the retail template: " << log[5];
  auto shown = shown_vars(log);
  EXPECT_EQ(shown["znak_fakture"], "\"Maloprodaja\"");
  EXPECT_EQ(shown["naziv_mag"], "\"Prodavnica 05\"");
  EXPECT_EQ(shown["brojac2"], "2");
  EXPECT_EQ(shown["zbir_fakture"], "740");
  const ui::LogEntry& preview = engine.script().log().back();
  ASSERT_EQ(preview.lines.size(), 2u);
  auto text = testkit::run({"/usr/bin/pdftotext", "-layout", preview.lines[1], "-"});
  EXPECT_EQ(text.out.find("Obrisano"), std::string::npos) << text.out;
}

// The README's example invoice (examples/invoice/) with its article 10002
// marked deleted in CROBA.DBF: billed without it.
TEST_F(InvoiceRoadTest, TheExampleInvoiceWithAnArticleMarkedDeleted) {
  if (const char* why = testkit::missing_writers()) GTEST_SKIP() << why;
  EXPECT_OK(tables::close_all());
  auto run_example = [&] {
    for (const char* f : {"CROBA.DBF", "OSOBE.DBF", "SP_OB.DBF", "VALMERIX.INI"})
      std::filesystem::copy_file(tables::testing::source_file(std::string("examples/invoice/") + f), data.file(f),
                                 std::filesystem::copy_options::overwrite_existing);
    for (const char* f : {"FS_05.DBF", "FT_05.DBF", "FS_05_B.NTX", "FS_05_D.NTX", "FT_05_B.NTX"})
      std::filesystem::remove(data.file(f));
  };
  auto invoice = [&] {
    const std::string examples = tables::testing::source_file("examples/invoice");
    auto r = testkit::run({std::string(::getenv("KASA_BIN")) + "/kasa", "--ui", "script:" + examples + "/answers.txt",
                           "run", examples + "/faktura.kasa"},
                          {.env = {"KASA_PROGRAM_DIR=" + engine.folder().path()}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return shown_vars(engine.take_log());
  };
  run_example();
  auto whole = invoice();
  run_example();
  const testkit::TableRead articles = testkit::read_table(data.file("CROBA.DBF"));
  int row_10002 = 0;
  for (size_t i = 0; i < articles.records.size(); ++i)
    if (articles.records[i].values.at(1) == "10002") row_10002 = static_cast<int>(i) + 1;
  ASSERT_GT(row_10002, 0);
  testkit::mark_deleted_elsewhere(data.file("CROBA.DBF"), {row_10002});
  auto without = invoice();
  EXPECT_EQ(rt::val(whole["zbir_fakture"]) - rt::val(without["zbir_fakture"]), 450);
  EXPECT_EQ(rt::val(whole["brojac2"]) - rt::val(without["brojac2"]), 1);
}

// A caller with a private xMAG of its own (another store's code) still gets
// the invoice of the store FAKTURA_DATABASE settled: its number, its header
// row and the sums' template follow the current store, the caller's
// variable keeps its value and the public one names the store.
TEST_F(InvoiceRoadTest, ACallersStoreVariableDoesNotRenameTheInvoice) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  engine.script().add("Y");
  engine.script().add("set DATUM 15.03.2024");
  engine.script().add("press Potvrdi");
  engine.script().add("1");
  {
    rt::vars::PrivateFrame caller;
    rt::vars::declare_private("xMAG", "20");
    run_invoice();
    EXPECT_EQ(rt::vars::get("xMAG"), rt::Value("20"));
  }
  EXPECT_EQ(rt::vars::get("xMAG"), rt::Value("05"));
  EXPECT_TRUE(rt::file_exists("FS_05.DBF"));
  EXPECT_FALSE(rt::file_exists("FS_20.DBF"));

  Lines log = engine.take_log();
  ASSERT_GE(log.size(), 6u);
  EXPECT_NE(log[5].find("FAKTURA_KNJIGE1.FR3"), std::string::npos) << log[5];
  auto shown = shown_vars(log);
  EXPECT_EQ(shown["broj_fakture"], "\"F05-0042\"");
  auto header = read_table(newest_temp("f1"));
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header[0].at("BRJ0_"), "F05-0042");
  EXPECT_EQ(header[0].at("MAGS_"), "05");
  auto items = read_table(newest_temp("f2"));
  ASSERT_EQ(items.size(), 4u);
  for (const auto& item : items) {
    EXPECT_EQ(item.at("BRJ0_"), "F05-0042");
    EXPECT_EQ(item.at("MAGS_"), "05");
  }
}

TEST_F(InvoiceRoadTest, TemplateChoice) {
  struct Case {
    int kind;
    const char* ini;  // nullptr: no VALMERIX.INI
    const char* want;
  };
  const Case cases[] = {
      {1, "[FAKTURA]\nlogoslika=DA\n", "FAKTURA_KNJIGE1L.FR3"},
      {2, "[FAKTURA]\nlogoslika=DA\n", "FAKTURA_KNJIGE2L.FR3"},
      {1, "[FAKTURA]\nlogoslika=da\n", "FAKTURA_KNJIGE1.FR3"},
      {2, "[FAKTURA]\nlogoslika=NE\n", "FAKTURA_KNJIGE2.FR3"},
      {1, "[FAKTURA]\nlogoslika=D\n", "FAKTURA_KNJIGE1.FR3"},
      {2, nullptr, "FAKTURA_KNJIGE2.FR3"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(data.file("VALMERIX.INI"));
    if (c.ini) ini(c.ini);
    const std::string store = c.kind == 1 ? "05" : "20";
    rt::vars::set_public("MAG", store);
    if (!rt::file_exists("FS_" + store + ".DBF")) engine.script().add("Y");
    engine.script().add("key ENTER");
    engine.script().add("1");
    run_invoice();
    Lines log = engine.take_log();
    ASSERT_GE(log.size(), 6u) << engine.script().transcript();
    EXPECT_EQ(log[5], "LoadFromFile(\"" + engine.folder().file(std::string("REPORT/") + c.want) + "\")") << c.ini;
  }
  EXPECT_EQ(FAKTURA_FR_STAMPA(rt::Args{rt::Value(3)}), rt::Value(false));
  EXPECT_TRUE(engine.take_log().empty());
}

TEST_F(InvoiceRoadTest, MissingEngineOrTemplateStopsBeforeTheEngine) {
  ini("[FAKTURA]\nlogoslika=DA\n");
  std::filesystem::remove(engine.folder().file("REPORT/FAKTURA_KNJIGE1L.FR3"));  // the plain one is there
  engine.script().add("1");
  EXPECT_EQ(FAKTURA_FR_STAMPA(rt::Args{rt::Value(1)}), rt::Value(false));
  EXPECT_EQ(engine.script().log().back().title, "Nema report fajla:");
  EXPECT_EQ(engine.script().log().back().lines, Lines{"FAKTURA_KNJIGE1L.FR3"});

  // No engine: a run-time error of the call, whose box names the place.
  std::filesystem::remove(engine.folder().file("VALMERIX9.DLL"));
  engine.script().add("1");
  EXPECT_EQ(rt::invoke(FAKTURA_FR_STAMPA, rt::Args{rt::Value(1)}), rt::Value());
  EXPECT_EQ(engine.script().log().back().title, "GREŠKA U PROGRAMU"_w);
  EXPECT_EQ(engine.script().log().back().lines,
            (Lines{"Funkcija: FAKTURA_FR_STAMPA", "Nema programa: " + engine.folder().file("VALMERIX9.DLL")}));
  EXPECT_EQ(engine.script().log().size(), 2u);  // only the engine's box with both missing
  EXPECT_TRUE(engine.take_log().empty());
  EXPECT_FALSE(rt::vars::exists("FrPrn"));
}

// An output folder that cannot take the PDF: a box names it and the cause,
// no success box follows, and the preview reports failure.
TEST_F(InvoiceRoadTest, AnUnwritableOutputFolderIsAFailure) {
  data.write("PDF", "a file where the folder should be");
  for (const std::string& folder : {data.file("PDF"), data.file("PDF/racuni")}) {
    EXPECT_OK(ini::write_value(engine.folder().file("KASA.INI"), "STAMPA_A4", "folder", folder));
    engine.script().add("1");
    const size_t seen = engine.script().log().size();
    EXPECT_EQ(FAKTURA_FR_STAMPA(rt::Args{rt::Value(1)}), rt::Value(false)) << folder;
    ASSERT_EQ(engine.script().log().size(), seen + 1) << engine.script().transcript();
    EXPECT_EQ(engine.script().log().back().lines, (Lines{"PDF datoteka nije napravljena:", folder + ": nije folder"}));
  }
  EXPECT_EQ(data.read("PDF"), "a file where the folder should be");
}

// Each of the twelve item fields the invoice sums reaches the template as
// the sum over every item, whatever the rate: every field of every item
// holds its own value here, so a sum left out, or taken from another field,
// shows.
TEST_F(InvoiceRoadTest, EveryOneOfTheTwelveSumsReachesTheTemplate) {
  const std::string list = base::GDE_TMP("s1"), items = base::GDE_TMP("s2");
  NAPRAVI_SPISAK_FAKTURA(rt::Args{rt::Value(list)});
  NAPRAVI_STAVKE_FAKTURA(rt::Args{rt::Value(items)});
  {
    tables::KeepSelection keep;
    tables::select_area(0);
    ASSERT_OK(tables::use(list));
    ASSERT_OK(tables::append_record({{"BRJ0_", "F05-0042"}, {"DOBS_", "0042"}}));
    ASSERT_OK(tables::use(items));
    // Item n of three, at rates 20, 10, 20: field i holds i + n / 100.
    const double rates[] = {20, 10, 20};
    for (int n = 1; n <= 3; ++n) {
      ASSERT_OK(tables::append_record({{"ROBN_", "Artikal " + std::to_string(n)}, {"PPUP_", rates[n - 1]}}));
      for (size_t i = 0; i < kSummedFields.size(); ++i)
        ASSERT_OK(tables::replace(kSummedFields[i], static_cast<double>(i + 1) + n / 100.0));
    }
    ASSERT_OK(tables::close_area());
  }
  std::string vars;
  for (std::string_view field : kSummedFields) vars += (vars.empty() ? "" : ",") + std::string(field.substr(0, field.size() - 1));
  ::setenv("KASA_REPORT_VARS", vars.c_str(), 1);
  engine.script().add("1");  // the box naming the preview's PDF
  EXPECT_TRUE(show_invoice(list, items, "R0").is_nil()) << engine.script().transcript();
  const std::map<std::string, std::string> shown = shown_vars(engine.take_log());
  for (size_t i = 0; i < kSummedFields.size(); ++i) {
    const std::string name(kSummedFields[i].substr(0, kSummedFields[i].size() - 1));
    EXPECT_EQ(shown.count(name) ? shown.at(name) : "not shown", std::to_string(3 * (i + 1)) + ".06") << name;
  }
}

TEST_F(InvoiceRoadTest, CancelledDateDeclinedTablesAndNoItems) {
  // Declined tables: false inside, NIL outside, nothing made.
  engine.script().add("N");
  EXPECT_EQ(rt::invoke(FAKTURA_STAMPA_PRIPREMA, {}), rt::Value(false));
  EXPECT_FALSE(rt::file_exists("FS_05.DBF"));
  engine.script().add("N");
  run_invoice();
  EXPECT_EQ(tables::current_area(), 3);

  // A cancelled date: no work table.
  const size_t before = temp_files();
  engine.script().add("Y");
  engine.script().add("key ESC");
  run_invoice();
  EXPECT_EQ(temp_files(), before);
  EXPECT_EQ(tables::current_area(), 3);
  EXPECT_TRUE(engine.take_log().empty());

  // A buyer without articles: the sums step's box and no preview.
  EXPECT_OK(tables::go_to(1));
  EXPECT_OK(tables::replace("KUDS_", rt::Value("0777")));
  engine.script().add("key ENTER");
  engine.script().add("1");
  run_invoice();
  EXPECT_EQ(engine.script().log().back().lines, Lines{"* Faktura nema upisane stavke artikala"});
  EXPECT_TRUE(engine.take_log().empty());
  EXPECT_EQ(tables::current_area(), 3);
  EXPECT_EQ(tables::recno(), 1u);
  for (const char* alias : {"NASLOV", "TABELA"}) EXPECT_EQ(tables::area_of(alias), 0) << alias;
}

// Each item fits its fields but the total of the 20 % rate does not: the box
// names the rate whose total it is, not the temporary summary table.
TEST_F(InvoiceRoadTest, ARateTotalTooWideForItsFieldIsNamedByItsRate) {
  articles({
      {{"ROBS_", "A1"}, {"ROBN_", "Mleko"}, {"VEZA1_", "0042"}, {"PPUP_", 10}, {"CENA_MPR_", 110}, {"ZALI_", 3}},
      {{"ROBS_", "A2"}, {"ROBN_", "Zlato"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_MPR_", 6000000}, {"ZALI_", 1000}},
      {{"ROBS_", "A3"}, {"ROBN_", "Srebro"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_MPR_", 6000000}, {"ZALI_", 1000}},
  });
  engine.script().add("Y");
  engine.script().add("key ENTER");
  engine.script().add("1");
  run_invoice();
  EXPECT_TRUE(engine.take_log().empty()) << "no preview";
  const Lines lines = engine.script().log().back().lines;
  ASSERT_EQ(lines.size(), 2u) << engine.script().transcript();
  EXPECT_EQ(lines[0], "Rekapitulacija PDV-a nije napravljena:"_w);
  EXPECT_EQ(lines[1].rfind("PDV stopa 20 %: polje DKUR_ (N 13.2) ne može da primi broj "_w, 0), 0u)
      << rt::cp1250_to_utf8(lines[1]);
  for (const char* alias : {"NASLOV", "TABELA", "PDV"}) EXPECT_EQ(tables::area_of(alias), 0) << alias;
}

// Bytes of field `name` in record `recno` of a table, overwritten in place.
void patch_field(const std::string& path, uint32_t recno, const std::string& name, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char h[32];
  f.read(reinterpret_cast<char*>(h), 32);
  const int header = h[8] | h[9] << 8, record = h[10] | h[11] << 8;
  int offset = 1;
  for (int at = 32; at + 32 <= header; at += 32) {
    char d[32];
    f.seekg(at);
    f.read(d, 32);
    if (std::string(d, strnlen(d, 11)) == name) break;
    offset += static_cast<unsigned char>(d[16]);
  }
  f.seekp(header + static_cast<std::streamoff>(recno - 1) * record + offset);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What must be there before an invoice is made: a buyer, the store in the
// firm's list, readable lists. Each refusal is a box saying which, false,
// no preview and no archive tables.
TEST_F(InvoiceRoadTest, NoInvoiceWithoutBuyerStoreOrReadableLists) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::vector<std::string> answers;
    std::vector<std::string> box_parts;
  };
  const Case cases[] = {
      {"no buyer selected",
       [] {
         EXPECT_OK(tables::go_to(1));
         EXPECT_OK(tables::replace("KUDS_", rt::Value("    ")));
       },
       {"1"},
       {"Nije izabran kupac"}},
      {"store not in the list", [] { rt::vars::set_public("MAG", "07"); }, {"1"},
       {"sa šifrom 07"_w, "SP_OB.DBF"}},
      {"store list missing",
       [this] { std::filesystem::remove(data.file("SP_OB.DBF")); },
       {"1"},
       {"SP_OB.DBF"}},
      {"store list damaged", [this] { data.write("SP_OB.DBF", std::string(40, 'x')); }, {"1"},
       {"SP_OB.DBF"}},
      {"price that is no number",
       [this] { patch_field(data.file("CROBA.DBF"), 3, "CENA_MPR_", "        12x.4"); },
       {"Y", "set DATUM 15.03.2024", "press Potvrdi", "1"},
       {"Tabela je oštećena:"_w, "CROBA.DBF: zapis 3, polje CENA_MPR_: \"        12x.4\" nije broj"}},
      // What another program writes for a price its field cannot hold.
      {"price written as asterisks",
       [this] { patch_field(data.file("CROBA.DBF"), 3, "CENA_MPR_", std::string(13, '*')); },
       {"set DATUM 15.03.2024", "press Potvrdi", "1"},
       {"Tabela je oštećena:"_w, "CROBA.DBF: zapis 3, polje CENA_MPR_: \"*************\" ne sadrži broj"_w}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_OK(tables::close_all());
    SetUp();
    c.spoil();
    for (const std::string& a : c.answers) engine.script().add(a);
    EXPECT_EQ(rt::invoke(FAKTURA_STAMPA_PRIPREMA, {}), rt::Value(false));
    ASSERT_FALSE(engine.script().log().empty());
    std::string shown;
    for (const std::string& line : engine.script().log().back().lines) shown += line + "\n";
    for (const std::string& part : c.box_parts) EXPECT_NE(shown.find(part), std::string::npos) << shown;
    EXPECT_TRUE(engine.take_log().empty());
    for (const char* alias : {"NASLOV", "TABELA", "RAD", "STA", "ROBA"}) EXPECT_EQ(tables::area_of(alias), 0) << alias;
    EXPECT_EQ(tables::current_area(), 3);
    EXPECT_OK(tables::close_all());
  }
}

// The host makes the invoice: its buyer table selected on the buyer, the
// answers from a script.
TEST_F(InvoiceRoadTest, FromTheHost) {
  EXPECT_OK(tables::close_all());
  data.write("faktura.kasa", "PUBLIC MAG := \"05\"\nUSE \"OSOBE.DBF\"\nGOTO 2\nFAKTURA()\n");
  data.write("answers.txt", "Y\nset DATUM 15.03.2024\npress Potvrdi\n1\n");
  auto r = testkit::run(
      {std::string(::getenv("KASA_BIN")) + "/kasa", "--ui", "script:answers.txt", "run", "faktura.kasa"},
      {.env = {"KASA_PROGRAM_DIR=" + engine.folder().path()}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "NIL\n");
  auto shown = shown_vars(engine.take_log());
  EXPECT_EQ(shown["broj_fakture"], "\"F05-0042\"");
  EXPECT_EQ(shown["zbir_fakture"], "1124");
}

// What the invoice leaves in the named variables, as the host reads them
// after the call: the store's publics, the items' total, and the host's own
// publics the invoice wrote (number and date, each of its kind).
TEST_F(InvoiceRoadTest, TheHostReadsTheInvoicesVariablesAfterTheCall) {
  EXPECT_OK(tables::close_all());
  data.write("faktura.kasa",
             "PUBLIC MAG := \"05\"\nPUBLIC broj_fakture := \"\"\nPUBLIC datum_fakture := \"\"\n"
             "USE \"OSOBE.DBF\"\nGOTO 2\nFAKTURA()\n");
  data.write("answers.txt", "Y\nset DATUM 15.03.2024\npress Potvrdi\n1\n");
  std::vector<std::string> argv = {std::string(::getenv("KASA_BIN")) + "/kasa", "--ui", "script:answers.txt"};
  for (const char* name :
       {"xMAG", "xNAM", "xTIP", "REFERAT", "Spi_dok", "ZBIR", "broj_fakture", "datum_fakture", "xMAF"})
    argv.insert(argv.end(), {"--show", name});
  argv.insert(argv.end(), {"run", "faktura.kasa"});
  auto r = testkit::run(argv, {.env = {"KASA_PROGRAM_DIR=" + engine.folder().path()}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "NIL\n"
            "xMAG = \"05\"\n"
            "xNAM = \"Prodavnica 05                 \"\n"
            "xTIP = \"R0\"\n"
            "REFERAT = \"FAKTURA\"\n"
            "Spi_dok = \"FS_05.DBF\"\n"
            "ZBIR = 1124\n"
            "broj_fakture = \"F05-0042\"\n"
            "datum_fakture = 0d20240315\n"
            "xMAF = (none)\n");
}

// A data folder copied whole (a backup restored, a folder moved to another
// computer) makes the invoice from the store's tables and indexes as they
// came: none is built again.
TEST_F(InvoiceRoadTest, ACopiedDataFolderKeepsItsIndexes) {
  engine.script().add("Y");  // make the store's invoice tables
  engine.script().add("set DATUM 15.03.2024");
  engine.script().add("press Potvrdi");
  engine.script().add("1");
  run_invoice();
  engine.take_log();
  ASSERT_EQ(testkit::index_files(".").size(), 3u);
  const std::string original = std::filesystem::current_path();
  rt::testing::TestFolder copies("copies");
  for (const testkit::FolderCopier& copier : testkit::kFolderCopiers) {
    SCOPED_TRACE(copier.name);
    EXPECT_OK(tables::close_all());
    const std::string copy = copies.file(copier.name);
    ASSERT_EQ(testkit::copy_folder(copier, original, copy), "");
    ASSERT_TRUE(rt::set_data_dir(copy));
    const auto indexes = testkit::index_files(copy);
    tables::select_area(3);
    ASSERT_OK(tables::use("OSOBE.DBF", {.alias = "OSOBE", .exclusive = false}));
    ASSERT_OK(tables::go_to(2));
    engine.script().add("set DATUM 15.03.2024");
    engine.script().add("press Potvrdi");
    engine.script().add("1");
    run_invoice();
    EXPECT_EQ(shown_vars(engine.take_log())["zbir_fakture"], "1124");
    const ui::LogEntry& preview = engine.script().log().back();
    EXPECT_EQ(preview.title, "PREGLED");
    EXPECT_TRUE(preview.lines.size() == 2 && std::filesystem::exists(preview.lines[1]));
    EXPECT_EQ(testkit::index_files(copy), indexes);
    EXPECT_OK(tables::close_all());
    ASSERT_TRUE(rt::set_data_dir(original));
  }
}

}  // namespace
}  // namespace invoices::documents
