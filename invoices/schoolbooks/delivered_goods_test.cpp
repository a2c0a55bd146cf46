/*
 * Checks the delivered-goods list from end to end. It first tests delivery_mark's table of views
 * and flags, then a fixture store whose buyer 0042 has four articles, listed through
 * FAKTURA_STAMPA_ISPORUCENO with the user's boxes answered from a script. Each run is read back
 * from the engine's log of calls and shown variables, from the newest temporary items, VAT-summary
 * and index files, and from the preview's PDF and drawn pages. Options come from ini() before a
 * run, and run_list checks that every run leaves the same work area and record selected.
 */
#include "invoices/schoolbooks/delivered_goods.h"

#include <gtest/gtest.h>

#include "invoices/documents/documents_fixture.h"
#include "platform/base/temp_names.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "testing/page_check.h"
#include "testing/status_checks.h"

namespace invoices::schoolbooks {
namespace {

using Lines = std::vector<std::string>;
using documents::testing::Record;

// These are the variables the engine's log should report. SetUp hands them over in
// KASA_REPORT_VARS, and shown_vars reads each one back from a log line of two blanks, the name,
// "=" and the value.
constexpr const char* kVars = "NASLOV_DOKUMENTA,znak_fakture,broj_fakture,naziv_kupca,VRED_MPR,DKUR,PPOD,listarobe";
constexpr const char* kPublisher = "IZDAVAC-KNJIZARA";

// Matching is exact and case-sensitive. For the publisher only "X" is undelivered, so "x" and an
// empty flag count as delivered. For the buyer only "F" is delivered, so "f" and an empty flag do
// not.
TEST(DeliveryMark, ViewAndFlag) {
  struct Case {
    bool publisher;
    const char* flag;
    std::string mark;
  };
  const Case cases[] = {
      {true, "X", "NEISPORUČENO"_w}, {true, "F", "ISPORUČENO"_w},    {true, "", "ISPORUČENO"_w},
      {true, "x", "ISPORUČENO"_w},   {false, "F", "ISPORUČENO"_w},   {false, "X", "NEISPORUČENO"_w},
      {false, "", "NEISPORUČENO"_w}, {false, "f", "NEISPORUČENO"_w},
  };
  for (const Case& c : cases) EXPECT_EQ(delivery_mark(c.publisher, c.flag), c.mark) << c.publisher << c.flag;
  EXPECT_EQ("NEISPORUČENO"_w.size(), 12u);  // fills BRJ1_ exactly
}

// Store 05 (R0) with buyer 0042's articles: A1 (20 %), A2 flagged "X"
// (0 %), A3 flagged "F" (10 %), A4 (20 %); B1 belongs to another buyer.
class DeliveredGoodsTest : public documents::testing::ShopFolders {
 protected:
  void SetUp() override {
    // Store 05 is the retail kind R0 the other tests list as "(MP)"; 20 (R1) and 30 (U1) are the
    // stores StoreKindChoosesPrefixAndTemplate switches MAG to.
    stores({{"05", "R0"}, {"20", "R1"}, {"30", "U1"}});
    rt::vars::set_public("MAG", "05");
    articles({
        {{"ROBS_", "A1"}, {"ROBN_", "Hleb"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_MPR_", 120}, {"ZALI_", 2}},
        {{"ROBS_", "A2"},
         {"ROBN_", "Knjiga"},
         {"VEZA1_", "0042"},
         {"PPUP_", 0},
         {"CENA_MPR_", 500},
         {"ZALI_", 1},
         {"FLAG_", "X"}},
        {{"ROBS_", "A3"},
         {"ROBN_", "Mleko"},
         {"VEZA1_", "0042"},
         {"PPUP_", 10},
         {"CENA_MPR_", 110},
         {"ZALI_", 3},
         {"FLAG_", "F"}},
        {{"ROBS_", "A4"}, {"ROBN_", "Sok"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_MPR_", 60}, {"ZALI_", 1}},
        {{"ROBS_", "B1"}, {"ROBN_", "Tudje"}, {"VEZA1_", "0001"}, {"PPUP_", 20}, {"CENA_MPR_", 1}, {"ZALI_", 1}},
    });
    buyer_selected();
    ::setenv("KASA_REPORT_VARS", kVars, 1);
  }
  // Returns the file whose name sorts last among those starting with prefix and ending in ext,
  // which the tests take as the latest run's file. The name is upper-cased only for the extension
  // compare, so ".dbf" also matches. Returns an empty string when no file matches.
  std::string newest_temp(const std::string& prefix, const std::string& ext = ".DBF") {
    std::string newest;
    for (const auto& e : std::filesystem::directory_iterator(base::temp_folder())) {
      std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0 && rt::upper_ascii(name).ends_with(ext) && name > newest) newest = name;
    }
    return newest.empty() ? "" : base::temp_folder() + "/" + newest;
  }
  // One list: the tables are formed on the first call; the preview's box
  // answered. The engine's log.
  Lines run_list(const std::string& view) {
    // The store's invoice tables FS_<MAG>.DBF are formed on the first list of a store, so the "Y"
    // answering that question is queued only while the file is missing. The "1" then answers the
    // preview's box.
    if (!rt::file_exists("FS_" + rt::vars::get("MAG").text_or("") + ".DBF")) engine.script().add("Y");
    engine.script().add("1");
    EXPECT_TRUE(rt::invoke(FAKTURA_STAMPA_ISPORUCENO, rt::Args{rt::Value(view)}).is_nil());
    // Whatever tables the list opened in between, area 3 at record 2 must be selected again
    // afterwards.
    EXPECT_EQ(tables::current_area(), 3);
    EXPECT_EQ(tables::recno(), 2u);
    return engine.take_log();
  }
  static std::map<std::string, std::string> shown_vars(const Lines& log) {
    std::map<std::string, std::string> vars;
    for (const std::string& line : log)
      if (line.rfind("  ", 0) == 0) {
        // A line without "=" keeps the rest of the line as the name and gets the value "missing",
        // so an absent value fails the comparison instead of reading as empty.
        size_t eq = line.find('=');
        vars[line.substr(2, eq - 2)] = eq == std::string::npos ? "missing" : line.substr(eq + 1);
      }
    return vars;
  }
  // The items as the list leaves them: "name mark" per row, in table order.
  Lines listed_items() {
    Lines rows;
    for (const Record& r : read_table(newest_temp("f2"))) rows.push_back(r.at("ROBN_") + " " + r.at("BRJ1_"));
    return rows;
  }
  // The record numbers in the order of the delivery-mark index, as another
  // program walks it.
  Lines marked_order() {
    // A separate Perl tool walks the index file, so the checked order is the one stored on disk.
    // Only the text after the first tab of each output line is kept; a line without a tab is kept
    // whole, because npos plus one wraps to zero.
    auto walk = testkit::run(
        {"/usr/bin/perl", tables::testing::source_file("tools/ntxwalk.pl"), newest_temp("z", ".NTX"), "C"});
    Lines order;
    std::istringstream lines(walk.out);
    for (std::string line; std::getline(lines, line);) order.push_back(line.substr(line.find('\t') + 1));
    return order;
  }
};

// Each listarobe value and view keeps different rows in a different order, yet the sums and the
// VAT summary always count all four items. In the publisher's view only A2 is undelivered, so
// records 1, 3 and 4 come before 2, since "I" sorts before "N". In the buyer's view only A3 is
// delivered, which gives 3, 1, 2, 4. A missing or empty listarobe behaves as NEISPORUCENO.
TEST_F(DeliveredGoodsTest, ListModesKeepRowsButSumAll) {
  const std::string D = "ISPORUČENO"_w, N = "NEISPORUČENO"_w;
  struct Case {
    const char* listarobe;  // nullptr: no key
    const char* view;
    const char* title;  // UTF-8
    Lines rows;
    Lines order = {};  // the records by delivery mark, delivered first
  };
  const std::string buyer = "KUPAC";
  const Case cases[] = {
      {"ISPORUCENO-NEISPORUCENO",
       kPublisher,
       "(MP) LISTA ISPORUČENIH I NEISPORUČENIH ARTIKALA OD IZDAVAČA",
       {"Hleb " + D, "Knjiga " + N, "Mleko " + D, "Sok " + D},
       {"1", "3", "4", "2"}},
      {"ISPORUCENO-NEISPORUCENO",
       buyer.c_str(),
       "(MP) LISTA ISPORUČENIH I NEISPORUČENIH ARTIKALA KUPCU",
       {"Hleb " + N, "Knjiga " + N, "Mleko " + D, "Sok " + N},
       {"3", "1", "2", "4"}},
      {"ISPORUCENO",
       kPublisher,
       "(MP) LISTA ISPORUČENIH I PRIMLJENIH ARTIKALA OD IZDAVAČA",
       {"Hleb " + D, "Mleko " + D, "Sok " + D}},
      {"ISPORUCENO", buyer.c_str(), "(MP) LISTA ISPORUČENIH I PREDATIH ARTIKALA KUPCU", {"Mleko " + D}},
      {"NEISPORUCENO", kPublisher, "(MP) LISTA NEISPORUČENIH ARTIKALA OD IZDAVAČA", {"Knjiga " + N}},
      {nullptr, buyer.c_str(), "(MP) LISTA NEISPORUČENIH ARTIKALA KUPCU", {"Hleb " + N, "Knjiga " + N, "Sok " + N}},
      {"", kPublisher, "(MP) LISTA NEISPORUČENIH ARTIKALA OD IZDAVAČA", {"Knjiga " + N}},
      // Only the exact text is the publisher's view.
      {"ISPORUCENO", "izdavac-knjizara", "(MP) LISTA ISPORUČENIH I PREDATIH ARTIKALA KUPCU", {"Mleko " + D}},
      {"ISPORUCENO", "IZDAVAC-KNJIZARA ", "(MP) LISTA ISPORUČENIH I PREDATIH ARTIKALA KUPCU", {"Mleko " + D}},
  };
  for (const Case& c : cases) {
    // neisporuceno and fakturisano let the flagged articles A2 and A3 into the items; without them
    // only A1 and A4 arrive.
    std::string text = "[FAKTURA]\nneisporuceno=DA\nfakturisano=DA\n";
    if (c.listarobe) text += std::string("listarobe=") + c.listarobe + "\n";
    ini(text);
    auto shown = shown_vars(run_list(c.view));
    const std::string where = std::string(c.listarobe ? c.listarobe : "(none)") + " / " + c.view;
    EXPECT_EQ(shown["NASLOV_DOKUMENTA"], "\"" + rt::utf8_to_cp1250(c.title) + "\"") << where;
    EXPECT_EQ(listed_items(), c.rows) << where;
    if (!c.order.empty()) {
      EXPECT_EQ(marked_order(), c.order) << where;
    }
    // Every item counts: 240 + 500 + 330 + 60, VAT 40 + 0 + 30 + 10.
    EXPECT_EQ(shown["VRED_MPR"], "1130") << where;
    EXPECT_EQ(shown["DKUR"], "1130") << where;
    EXPECT_EQ(shown["PPOD"], "80") << where;
    // The VAT summary keeps one row per rate (0, 10 and 20 %) even when the list keeps fewer
    // items. Its first row is the 0 % rate with A2's 500.00.
    auto pdv = read_table(newest_temp("2"));
    ASSERT_EQ(pdv.size(), 3u) << where;
    EXPECT_EQ(pdv[0].at("DKUR_"), "500.00") << where;
  }
}

// Rates ascend, and only the 10 and 20 % rows carry a label. The 20 % total is A1's 240 plus A4's
// 60, while the list itself shows only A2.
TEST_F(DeliveredGoodsTest, VatSummaryOrderedByRateWithLabels) {
  ini("[FAKTURA]\nneisporuceno=DA\nfakturisano=DA\nlistarobe=NEISPORUCENO\n");
  run_list(kPublisher);  // only A2 (0 %) listed; the summary has all rates
  auto pdv = read_table(newest_temp("2"));
  ASSERT_EQ(pdv.size(), 3u);
  const Lines want[] = {{"0.0", "", "500.00"},
                        {"10.0", "TOTAL ZA POSEB PDV STOPU", "330.00"},
                        {"20.0", "TOTAL ZA OPŠTU PDV STOPU"_w, "300.00"}};
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ((Lines{pdv[i].at("PPUP_"), pdv[i].at("ROBN_"), pdv[i].at("DKUR_")}), want[i]) << i;
}

// Without the two article options no "X" or "F" article reaches the items:
// the publisher sees everything delivered, the buyer nothing.
TEST_F(DeliveredGoodsTest, WithoutFlaggedArticles) {
  const std::string D = "ISPORUČENO"_w, N = "NEISPORUČENO"_w;
  // No listarobe is set either, so the NEISPORUCENO mode applies. It drops the publisher's two
  // delivered rows and keeps the buyer's two undelivered ones.
  run_list(kPublisher);
  EXPECT_TRUE(listed_items().empty());
  run_list("KUPAC");
  EXPECT_EQ(listed_items(), (Lines{"Hleb " + N, "Sok " + N}));
}

// In these cases only retail R0 gets "(MP) " and template 1, while R1 and U1 get "(VP) " and
// template 2. znak_fakture follows its own rule, as the U1 case shows.
TEST_F(DeliveredGoodsTest, StoreKindChoosesPrefixAndTemplate) {
  struct Case {
    const char* store;
    const char* tmpl;
    const char* prefix;
    const char* znak;
  };
  const Case cases[] = {
      {"05", "FAKTURA_KNJIGE_ISPORUCENO1.FR3", "\"(MP) ", "\"Maloprodaja\""},
      {"30", "FAKTURA_KNJIGE_ISPORUCENO2.FR3", "\"(VP) ", "\"Maloprodaja\""},  // U1: marked "M" all the same
      {"20", "FAKTURA_KNJIGE_ISPORUCENO2.FR3", "\"(VP) ", "\"Veleprodaja\""},
  };
  ini("[FAKTURA]\nlistarobe=ISPORUCENO-NEISPORUCENO\n");
  for (const Case& c : cases) {
    rt::vars::set_public("MAG", c.store);
    Lines log = run_list(kPublisher);
    // The engine's calls come in a fixed order: title, visual actions, the TABELA and PDV work
    // areas, the template load and the preview, with ClearDataSets just before the last entry.
    ASSERT_GE(log.size(), 9u) << c.store;
    EXPECT_EQ(log[1], "SetTitle(\"KIVO\")");
    EXPECT_EQ(log[2].rfind("SetVisualActions(2,0)", 0), 0u);
    EXPECT_EQ(log[3].rfind("SetWorkArea(\"TABELA\",", 0), 0u);
    EXPECT_EQ(log[4].rfind("SetWorkArea(\"PDV\",", 0), 0u);
    EXPECT_EQ(log[5], "LoadFromFile(\"" + engine.folder().file(std::string("REPORT/") + c.tmpl) + "\")") << c.store;
    EXPECT_EQ(log[6], "ShowReport(0)");
    EXPECT_EQ(log[log.size() - 2], "ClearDataSets()");
    auto shown = shown_vars(log);
    EXPECT_EQ(shown["NASLOV_DOKUMENTA"].rfind(c.prefix, 0), 0u) << c.store << shown["NASLOV_DOKUMENTA"];
    EXPECT_EQ(shown["znak_fakture"], c.znak) << c.store;
    EXPECT_EQ(shown["broj_fakture"], std::string("\"F") + c.store + "-0042\"") << c.store;
  }
}

// Runs both templates through to the PDF the preview writes. The script's last box, titled
// PREGLED, holds that file's path as its second line. pdftotext turns the file into text, in which
// the title, the buyer, items, a mark and the total 1,130.00 must appear.
TEST_F(DeliveredGoodsTest, EachTemplateReadBackFromItsPdf) {
  ini("[FAKTURA]\nneisporuceno=DA\nfakturisano=DA\nlistarobe=ISPORUCENO-NEISPORUCENO\n");
  for (const char* store : {"05", "20"}) {
    rt::vars::set_public("MAG", store);
    run_list(kPublisher);
    const ui::LogEntry& preview = engine.script().log().back();
    ASSERT_EQ(preview.title, "PREGLED");
    ASSERT_EQ(preview.lines.size(), 2u);
    auto text = testkit::run({"/usr/bin/pdftotext", "-layout", preview.lines[1], "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    for (std::string want : {"LISTA ISPORUČENIH I NEISPORUČENIH ARTIKALA OD IZDAVAČA", "Marko Petrović", "Hleb",
                             "Knjiga", "NEISPORUČENO", "1,130.00"})
      EXPECT_NE(text.out.find(want), std::string::npos) << store << " " << want << "\n" << text.out;
  }
}

TEST_F(DeliveredGoodsTest, NoItemsGivesTheBoxAndNoEngine) {
  rt::vars::set_public("FrPrn", rt::Value("before"));
  // Puts a buyer code that has no articles on the selected record, so the items table starts
  // empty.
  EXPECT_OK(tables::replace("KUDS_", rt::Value("0777")));  // a buyer without articles
  engine.script().add("Y");
  engine.script().add("1");
  // The call still returns NIL after the STOP box, because FAKTURA_STAMPA_ISPORUCENO discards
  // list_goods's false.
  EXPECT_TRUE(rt::invoke(FAKTURA_STAMPA_ISPORUCENO, rt::Args{rt::Value(kPublisher)}).is_nil());
  EXPECT_EQ(engine.script().log().back().title, "STOP");
  EXPECT_EQ(engine.script().log().back().lines, Lines{"Faktura nema upisane stavke artikala"});
  EXPECT_TRUE(engine.take_log().empty());
  EXPECT_EQ(rt::vars::get("FrPrn"), rt::Value("before"));
  EXPECT_EQ(tables::current_area(), 3);
  for (const char* alias : {"NASLOV", "TABELA", "PDV", "oSPISAK"}) EXPECT_EQ(tables::area_of(alias), 0) << alias;

  // Declined tables: false, nothing made.
  rt::vars::set_public("MAG", "20");
  // Store 20 has no FS_20.DBF yet, and "N" declines forming it, so the call returns false before
  // anything is built.
  engine.script().add("N");
  EXPECT_EQ(rt::invoke(FAKTURA_STAMPA_ISPORUCENO, rt::Args{rt::Value(kPublisher)}), rt::Value(false));
  EXPECT_FALSE(rt::file_exists("FS_20.DBF"));
  EXPECT_EQ(tables::current_area(), 3);
}

TEST_F(DeliveredGoodsTest, MissingEngineOrTemplateStopsBeforeTheEngine) {
  std::filesystem::remove(engine.folder().file("REPORT/FAKTURA_KNJIGE_ISPORUCENO2.FR3"));
  engine.script().add("1");
  EXPECT_EQ(FAKTURA_FR_STAMPA_ISPORUCENO(rt::Args{rt::Value(2)}), rt::Value(false));
  EXPECT_EQ(engine.script().log().back().title, "Nema report fajla:");
  EXPECT_EQ(engine.script().log().back().lines, Lines{"FAKTURA_KNJIGE_ISPORUCENO2.FR3"});

  // Without the engine's library file, the call made through rt::invoke yields NIL and an error
  // box naming the function. No engine call is logged and FrPrn is never created.
  std::filesystem::remove(engine.folder().file("VALMERIX9.DLL"));
  engine.script().add("1");
  EXPECT_EQ(rt::invoke(FAKTURA_FR_STAMPA_ISPORUCENO, rt::Args{rt::Value(1)}), rt::Value());
  EXPECT_EQ(engine.script().log().back().title, "GREŠKA U PROGRAMU"_w);
  EXPECT_EQ(engine.script().log().back().lines, (Lines{"Funkcija: FAKTURA_FR_STAMPA_ISPORUCENO",
                                                       "Nema programa: " + engine.folder().file("VALMERIX9.DLL")}));
  EXPECT_TRUE(engine.take_log().empty());
  EXPECT_FALSE(rt::vars::exists("FrPrn"));
}

// The buyer's delivered-goods list over 1, 27 and 300 items with Serbian
// letters and names of the widest letters (none flagged: every one listed),
// as a reader sees the pages:
// nothing overprinted, crossing a frame or cut, every item exactly once.
TEST_F(DeliveredGoodsTest, PagesReadRight) {
  // Each size rebuilds the articles after closing every table. Names 5, 10 and 15 use the widest
  // letters, so they appear only in the 27- and 300-item lists. Every third item has 0 % VAT, and
  // quantities run from 1 to 4.
  for (int n : {1, 27, 300}) {
    EXPECT_OK(tables::close_all());
    std::vector<documents::testing::Row> rows;
    std::vector<std::string> wanted;
    for (int i = 1; i <= n; ++i) {
      // Three names of 25 of the widest letters among them.
      const std::string name = i == 5    ? std::string(25, 'W')
                               : i == 10 ? std::string(25, 'M')
                               : i == 15 ? "ŠĐŽWMŠĐŽWMŠĐŽWMŠĐŽWMŠĐŽWM"_w
                                         : "Čitanka Šumadija Đak "_w + rt::strzero(i, 3);
      // The single item of the one-item list has quantity 2 (1 + 1 % 4), so its value is
      // 246913578.24. That is the widest amount the pages must print in figures.
      rows.push_back({{"ROBS_", rt::strzero(i, 5)},
                      {"ROBN_", name},
                      {"MERA_", "kom"},
                      {"VEZA1_", "0042"},
                      {"PPUP_", i % 3 == 0 ? 0 : 20},
                      // One item of a single-item list past a hundred million.
                      {"CENA_MPR_", n == 1 ? 123456789.12 : 1234.56 + i},
                      {"ZALI_", 1 + i % 4}});
      wanted.push_back(rt::cp1250_to_utf8(name));
    }
    articles(rows);
    buyer_selected();
    testkit::pages::PageTap tap;
    run_list("KUPAC");
    const testkit::pages::Drawing drawing = tap.drawing();
    const std::string name = std::to_string(n) + " items";
    ASSERT_FALSE(drawing.pages.empty()) << name;
    std::vector<std::string> faults = testkit::pages::layout_faults(drawing);
    for (const std::string& f : testkit::pages::content_faults(drawing, wanted)) faults.push_back(f);
    EXPECT_TRUE(faults.empty()) << name << ":\n" << testkit::pages::listed(faults);
    // Every amount in figures, none starred.
    for (const testkit::pages::TextRun& run : drawing.runs)
      EXPECT_EQ(run.text.find('*'), std::string::npos) << name << ": " << run.text;
  }
}

}  // namespace
}  // namespace invoices::schoolbooks
