// The laser print on the recording device: where each block lands on the
// grid, page breaks, the driver's results and clean-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "invoices/laser/contract_clauses.h"
#include "invoices/laser/current_job.h"
#include "invoices/laser/invoice_footer.h"
#include "invoices/laser/laser_fixture.h"
#include "invoices/laser/page_grid.h"
#include "invoices/laser/vehicle_card.h"
#include "runtime/cp1250.h"
#include "testing/status_checks.h"

namespace invoices::laser {
namespace {

using testing::Drawn;
using testing::LaserFixture;

// Converts text written in the single-byte CP1250 code page to UTF-8, so expected strings built
// from CP1250 literals can be compared with the recorded texts.
std::string u(const std::string& cp1250) { return rt::cp1250_to_utf8(cp1250); }

// A job on a recorded printer, for the blocks tested one by one.
struct JobOnRecorder {
  // Opens a page printer on the fixture's recorder and builds a job around it. The layout is
  // looked up by name and dereferenced unchecked, so only a name find_layout knows may be passed.
  // The layout name is also declared as the private variable "oblik" for the code that reads it
  // from there.
  explicit JobOnRecorder(LaserFixture& f, const std::string& layout = "MALA")
      : printer(f.print().open({})),
        job{.printer = *printer, .services = f.package(), .layout = *find_layout(layout)},
        current(job) {
    rt::vars::declare_private("oblik", layout);
  }
  // Declared first because members are initialised in declaration order: job binds to *printer and
  // current is built from job. Moving this below them would dereference an empty pointer.
  std::unique_ptr<printing::PagePrinter> printer;
  PrintJob job;
  // Built from job, so it must stay after it; the rt::invoke calls in the tests pass no job and
  // run while this object is alive.
  CurrentJob current;
};

TEST(LaserPageGridTest, BreakOnlyBelowTheLastRowWithTheCaption) {
  LaserFixture f;
  JobOnRecorder r(f);
  // The last row that still takes text is four rows above the printer's row count; a break happens
  // only past it.
  const int last = r.printer->nRows() - 4;
  struct Case {
    double row;
    const char* language;
    double expected;
    int pages;
  };
  // One job runs through all four cases, so the page count accumulates. Row last stays put on page
  // 1. last+0.01 breaks to row 3 of page 2. last+1.0 in English breaks to page 3. Row 3 fits, so
  // it is returned as is and the page stays 3.
  const Case cases[] = {
      {double(last), "srb", double(last), 1}, {last + 0.01, "srb", 3, 2}, {last + 1.0, "eng", 3, 3}, {3, "srb", 3, 3}};
  for (const Case& c : cases) {
    // The caption language is taken from the job at each break, so changing it between calls
    // changes the next caption only.
    r.job.language = c.language;
    EXPECT_EQ(page_break(r.job, c.row), c.expected) << c.row;
    EXPECT_EQ(r.printer->nPage(), c.pages) << c.row;
  }
  // Only one Serbian caption exists because the break to page 3 ran with the language set to
  // "eng".
  auto captions = f.print().all("Strana");
  ASSERT_EQ(captions.size(), 1u);
  // The page number is right-aligned in four characters: 2 gives "   2", and 100 gives " 100",
  // hence "Strana 100" below.
  EXPECT_EQ(captions[0].text, "Strana   2");
  EXPECT_EQ(captions[0].row, 1);
  EXPECT_EQ(captions[0].column, 68);
  EXPECT_EQ(f.print().find("Page")->text, "Page   3");
  EXPECT_EQ(co(5), 3.5);
  EXPECT_EQ(page_caption(100, false), "Strana 100");
}

// table_headings makes exactly one package call per layout, a short or long title followed by the
// layout name.
TEST(LaserPageGridTest, HeadingsPerLayout) {
  LaserFixture f;
  struct Case {
    const char* layout;
    const char* call;
  };
  for (const Case& c : {Case{"MALA", "short title"}, Case{"VOZILA", "short title"}, Case{"DUGACKA", "long title"},
                        Case{"DUGACKALANDSCAPE", "long title"}}) {
    // Each layout gets a fresh job on the same fixture. The call log is cleared after
    // construction, so only the headings' own call is counted.
    JobOnRecorder r(f, c.layout);
    f.package().calls.clear();
    // The headings take two rows: they start at 10 and the next free row is 12.
    EXPECT_EQ(table_headings(r.job, 10), 12) << c.layout;
    ASSERT_EQ(f.package().calls.size(), 1u) << c.layout;
    EXPECT_EQ(f.package().calls[0], std::string(c.call) + " " + c.layout);
    // The 8-point font is checked only for layouts whose item columns show values without VAT.
    if (r.job.layout.item_columns->values_without_vat()) {
      EXPECT_EQ(r.printer->font().points, 8) << c.layout;
    }
  }
}

TEST(LaserClausesTest, RowsPerBuyerKindAndPageBreakBeforeALine) {
  LaserFixture f;
  JobOnRecorder r(f);
  tables::select_alias("SPISAK");
  struct Case {
    const char* kind;
    int part;
    double row, expected;
  };
  // Five-field reservation rows; their last fields 10, 20 and 30 add up to the "60.00 din." of the
  // ZBIR line.
  rt::vars::set_public("aREZ", rt::Value::array({rt::Value::array({1, "0051", "OS Vuk", 12.5, 10.0}),
                                                 rt::Value::array({2, "0052", "OS Sava", 1, 20.0}),
                                                 rt::Value::array({3, "0053", "OS Njegos", 2, 30.0})}));
  // Part 1 for a pupil leaves the row where it was. Part 2 from row 20 advances 2 rows for a pupil
  // (22), 3 for a school (23) and 7 for a publisher (27), and none for a plain buyer (20).
  const Case cases[] = {
      {"UCENIK", 1, 20, 20}, {"UCENIK", 2, 20, 22}, {"SKOLA", 2, 20, 23}, {"IZDAVAC", 2, 20, 27}, {"KUPAC", 2, 20, 20}};
  for (const Case& c : cases) {
    rt::vars::set_public("xVrstaKupca", c.kind);
    EXPECT_EQ(rt::invoke(FKK_TXT, rt::Args{c.part, c.row, rt::Value()}).as_number(), c.expected) << c.kind;
  }
  // Only the text from character 70 on is compared: the right-hand sum part of the line.
  EXPECT_EQ(f.print().find("ZBIR")->text.substr(70), "    ZBIR:              60.00 din.");
  EXPECT_EQ(f.print().find("ZBIR")->font, "DejaVu Sans Mono 8 bold");  // the reservations' font carries over
  // The pupil register is not open: the pupil's lines end after their fixed texts.
  EXPECT_EQ(f.print().find("Broj ugovora")->text, u("Po ugovoru za kupovinu školskih udžbenika na pretplatu "
                                                    "Knjižara-Učenik: Broj ugovora "_w));
  // Near the bottom the first line goes on a new page.
  rt::vars::set_public("xVrstaKupca", "SKOLA");
  const double last = r.printer->nRows() - 4;
  // Row last+0.5 is past the last row, so the clause breaks first. Row 3 from the break plus the
  // school's 3 rows gives 6.
  EXPECT_EQ(rt::invoke(FKK_TXT, rt::Args{2, last + 0.5, rt::Value()}).as_number(), 6);
  EXPECT_EQ(r.printer->nPage(), 2);
  // STAMPA_TEKSTA3 returns its row unchanged, while STAMPA_TEKSTA4 advances one row, 30 to 31.
  EXPECT_EQ(rt::invoke(STAMPA_TEKSTA3, rt::Args{7.25}).as_number(), 7.25);
  EXPECT_EQ(rt::invoke(STAMPA_TEKSTA4, rt::Args{30}).as_number(), 31);
}

// A school's order names the school of the order in its clauses, wherever
// the pupil register stands (here on a pupil of another school).
TEST(LaserClausesTest, TheSchoolOrderNamesItsOwnSchool) {
  LaserFixture f;
  // Two schools indexed by code in KUP_S: the one the order names (0051) and the one the open
  // pupil's register points to (0052).
  testing::make_table("KUP", testing::partner_fields(),
                      {{{"KUDS_", "0051"}, {"KUDN_", "OŠ Vuk Karadžić"_w}}, {{"KUDS_", "0052"}, {"KUDN_", "OŠ Njegoš"_w}}},
                      "KUP_S", "KUDS_");
  testing::make_table("UCENICI", testing::pupil_fields(),
                      {{{"KUDS_", "P9"}, {"KONTO_", "0052"}, {"NADIMAK_", "OŠ Njegoš"_w}}});
  {
    tables::KeepSelection keep;
    tables::select_area(9);
    // The register opened shared under alias SIF in area 9; its only pupil belongs to school 0052.
    ASSERT_TRUE(tables::use("UCENICI", {.alias = "SIF", .exclusive = false}).ok());
  }
  rt::vars::set_public("xVrstaKupca", "SKOLA");
  rt::vars::set_public("xKupac", "SKOLA");
  rt::vars::set_public("xSifraKupca", "0051");
  f.add_items(2);
  ASSERT_TRUE(f.print_layout("MEMORANDUM").as_logical());
  const auto clause = f.print().find("Knjižare i Škole");
  ASSERT_TRUE(clause);
  // After "Škole: " come the buyer code from xSifraKupca and that code's name from KUP, not the
  // open pupil's school.
  EXPECT_EQ(clause->text.substr(clause->text.find("Škole: ")), "Škole: 0051 OŠ Vuk Karadžić");
  EXPECT_FALSE(f.print().find("Njegoš"));
}

TEST(LaserVehicleCardTest, CardMarkedMissingAndNearTheBottom) {
  LaserFixture f;
  // Three identifying fields, then thirteen 20-character card fields, one per line the card may
  // print.
  std::vector<tables::FieldInfo> fields = {{"ROBS_", 'C', 5}, {"FLAG_", 'C', 1}, {"ROBN_", 'C', 30}};
  for (const char* name : {"VRSTA_", "MARKA_", "TIP_", "BRSASIJE_", "BRMOTORA_", "SMOTORA_", "ZMOTORA_", "GODINAP_",
                           "MASA_", "SEDISTA_", "BOJA_", "VRATA_", "BELESKA_"})
    fields.push_back({name, 'C', 20});
  testing::make_table("VOZILA", fields,
                      {{{"ROBS_", "00001"}, {"FLAG_", "X"}, {"ROBN_", "Golf 7"}, {"BRSASIJE_", "WVW123"}},
                       {{"ROBS_", "00002"}, {"FLAG_", " "}, {"ROBN_", "Polo"}}});
  JobOnRecorder r(f, "VOZILA");
  tables::select_alias("SPISAK");
  // The selected area before any card is printed; reading cards must leave it selected.
  const int caller = tables::current_area();
  // Three boxes are answered: the one for the code with no exact match, and one for each print
  // with the register missing.
  f.answer_boxes(3);
  // Held in an optional so that reset() can destroy the register mid-test and its closing can be
  // checked.
  std::optional<VehicleRegister> vehicles(std::in_place);
  // A marked card from row 20 uses 16 rows, returning 36; the chassis line stands six rows down,
  // at 26.
  EXPECT_EQ(print_vehicle_card(r.job, *vehicles, "00001", 20, 4), 36);
  EXPECT_EQ(f.print().find("Broj ")->text, u("Broj šasije          WVW123              "_w));
  EXPECT_EQ(f.print().find("Broj ")->row, 26);
  EXPECT_EQ(f.print().find("Broj ")->column, co(5));
  EXPECT_EQ(f.print().find("Broj ")->font, "Liberation Mono 12 bold");
  // The unmarked vehicle returns its row untouched and adds no box; the log still holds a single
  // entry afterwards.
  EXPECT_EQ(print_vehicle_card(r.job, *vehicles, "00002", 40, 4), 40);  // not marked: nothing, no box
  // "0000" is a prefix of both codes but matches neither, since only an exact code is accepted.
  EXPECT_EQ(print_vehicle_card(r.job, *vehicles, "0000", 40, 4), 40);   // no exact match
  EXPECT_EQ(tables::current_area(), caller);
  ASSERT_EQ(f.script().log().size(), 1u);
  EXPECT_EQ(f.script().log()[0].lines[0], "Šifra 0000 nema karticu vozila"_w);
  // A card that would run off the page starts a new one, headings first.
  f.package().calls.clear();
  // From nRows-10 the 16 card rows would pass the last row, so a new page starts. Row 3 after the
  // break, plus 1 and 1, plus the card's 16 rows gives 21.
  EXPECT_EQ(print_vehicle_card(r.job, *vehicles, "00001", r.printer->nRows() - 10, 4), 3 + 1 + 1 + 16);
  EXPECT_EQ(r.printer->nPage(), 2);
  // Exactly one headings call on the new page, the short title of the VOZILA layout.
  EXPECT_EQ(f.package().calls, std::vector<std::string>{"short title VOZILA"});
  for (const Drawn& d : f.print().drawn()) EXPECT_LE(d.row, r.printer->nRows()) << d.text;
  // The register is read where it was opened, once for the document: gone
  // from the folder, it still gives the cards.
  std::filesystem::remove(f.file("VOZILA.DBF"));
  EXPECT_EQ(print_vehicle_card(r.job, *vehicles, "00001", 20, 4), 36);
  vehicles.reset();
  // Once the register is destroyed, area_of gives 0 for SIFARNIK, and the caller's area is still
  // the selected one.
  EXPECT_EQ(tables::area_of("SIFARNIK"), 0);
  EXPECT_EQ(tables::current_area(), caller);
  // Missing when the document starts: a box for each card, the row unchanged.
  const VehicleRegister missing;
  EXPECT_EQ(print_vehicle_card(r.job, missing, "00001", 20, 4), 20);
  EXPECT_EQ(print_vehicle_card(r.job, missing, "00001", 20, 4), 20);
  // Each print with the missing register adds one box: one earlier plus two here gives three.
  EXPECT_EQ(f.script().log().size(), 3u);
  EXPECT_EQ(f.script().log().back().lines[0], "Nije nađen registar vozila VOZILA.DBF"_w);
}

// The rows where the header puts its texts, as the layouts fix them.
TEST(LaserHeaderTest, RowsOfThePortraitLandscapeAndMemorandumHeaders) {
  struct Case {
    const char* layout;
    std::vector<std::pair<std::string, double>> rows;
    double table;
  };
  const Case cases[] = {
      {"VELIKA",
       {{"Knjižara Slovo", 1},
        {"Direktor", 2.3},
        {"Knez Mihailova", 3.3},
        {"11000 Beograd", 4.3},
        {"tel: 011", 5.3},
        {"PIB: 101234567", 6.3},
        {"TEKUĆI RAČUN", 7.3},
        {" RS35", 8.3},
        {"Račun po ugovoru Isporuka", 15.5},
        {"Rok plaćanja", 16.5}},
       18.5},
      {"DUGACKALANDSCAPE",
       {{"Knjižara Slovo", 1},
        {"Direktor", 2.3},
        {"Knez Mihailova", 3.6},
        {"11000 Beograd", 4.6},
        {"tel: 011", 5.6},
        {"*", 6.6},
        {"PIB: 101234567", 7.4},
        {"TEKUĆI RAČUN", 8.15},  // closer, so that the second account line ends above the boxes
        {" RS35", 8.9}},
       18.5},
      {"MEMORANDUM", {{"Račun po ugovoru Isporuka", 19.5}, {"Rok plaćanja", 20.5}}, 22.5},
  };
  for (const Case& c : cases) {
    LaserFixture f;
    // With the logo switch on and LOGO1.BMP written, the portrait and landscape layouts draw the
    // picture as their first item.
    f.package().print_switches.logo = 1;
    testing::write_bmp(f.file("LOGO1.BMP"));
    ASSERT_TRUE(f.print_layout(c.layout).as_logical()) << c.layout;
    for (const auto& [part, row] : c.rows) {
      auto d = f.print().find(part);
      ASSERT_TRUE(d) << c.layout << ": " << part;
      EXPECT_EQ(d->row, row) << c.layout << ": " << part;
      EXPECT_EQ(d->page, 1);
    }
    EXPECT_EQ(f.print().find("Šifra  Naziv")->row, c.table) << c.layout;
    // The document box: the listed document's number and date, not the
    // firm's fixed ones (F11-0042 of 02.09.2024 in the fixture's firm data).
    const double box = std::string(c.layout) == "MEMORANDUM" ? 14 : 10;
    const auto number = f.print().find("42");
    ASSERT_TRUE(number) << c.layout;
    EXPECT_EQ(number->text, "42") << c.layout;
    EXPECT_EQ(number->row, box + 2.1) << c.layout;
    EXPECT_FALSE(f.print().find("F11-0042")) << c.layout;
    // The date can appear more than once, so only the first occurrence is placed.
    EXPECT_EQ(f.print().all("02.09.2024").front().row, box + 3.5) << c.layout;
    if (std::string(c.layout) == "MEMORANDUM") {
      // The memorandum draws nothing above row 14, not even the logo, although its switch is on.
      // Its texts and table stand four rows lower than in VELIKA (15.5 to 19.5, 18.5 to 22.5).
      for (const Drawn& d : f.print().drawn()) EXPECT_GE(d.row, 14) << d.kind << " " << d.text;
    } else {
      ASSERT_TRUE(f.print().drawn().size() > 0);
      EXPECT_EQ(f.print().drawn()[0].kind, "picture");
      EXPECT_EQ(f.print().drawn()[0].text, "LOGO1.BMP");
    }
  }
}

TEST(LaserHeaderTest, BuyerBoxAndLinesForAPupilAndAPublisherInEnglish) {
  {
    LaserFixture f;
    testing::make_table("UCENICI", testing::pupil_fields(),
                        {{{"KUDS_", "P1"},
                          {"PREZIME_", "Ilic"},
                          {"IME_", "Ana"},
                          {"POSTA_", "18000"},
                          {"MESTO_", "Nis"},
                          {"ADRESA_", "Obilicev venac 2"},
                          {"KONTAKT_", "majka Vera"},
                          {"JMBG_", "0101005730011"},
                          {"WEBSITE_", "U-17"},
                          {"KONTO_", "0051"},
                          {"NADIMAK_", "OS Vuk"}}});
    tables::select_area(9);
    EXPECT_OK(tables::use("UCENICI", {.alias = "SIF", .exclusive = false}));
    rt::vars::set_public("xVrstaKupca", "UCENIK");
    // The buyer code is padded with spaces to six characters, yet the pupil P1 is still found.
    rt::vars::set_public("xSifraKupca", rt::padr("P1", 6));
    ASSERT_TRUE(f.print_layout("MALA").as_logical());
    EXPECT_EQ(f.print().find("KUPAC  P1")->text, "KUPAC  P1     | JMBG 0101005730011");
    EXPECT_EQ(f.print().find("KUPAC  P1")->row, 10.1);  // clear of the frame's top
    EXPECT_EQ(f.print().find("18000")->text, "18000 Nis");
    EXPECT_EQ(f.print().find("majka")->text, "majka Vera");
    EXPECT_EQ(f.print().find("majka")->row, 13.9);
    // The contract number comes from the pupil's WEBSITE_ field. The school clause below takes
    // KONTO_ and NADIMAK_.
    EXPECT_EQ(f.print().find("Broj ugovora")->text,
              u("Po ugovoru za kupovinu školskih udžbenika na pretplatu Knjižara-Učenik: Broj ugovora U-17"_w));
    EXPECT_EQ(f.print().find("Knjižara-Škola")->text,
              u("Po dogovoru za kupovinu školskih udžbenika na pretplatu Knjižara-Škola: Škola 0051 OS Vuk"_w));
  }
  {
    LaserFixture f;
    // English switches the fixed captions ("INVOICE TO:", "Total pages"). Texts given by the
    // document, such as naziv_dokumenta, print as they are.
    f.package().lang = "eng";
    testing::make_table("DOB", testing::partner_fields(), {{{"KUDS_", "0007"}, {"KUDN_", "Zavod"}, {"PIB_", "123"}}},
                        "DOB_S", "KUDS_");
    rt::vars::set_public("xVrstaKupca", "IZDAVAC");
    rt::vars::set_public("xKupac", "IZDAVAC");
    rt::vars::set_public("xSifraKupca", "0007");
    rt::vars::set_public("naziv_dokumenta", "NARUDŽBENICA"_w);
    rt::vars::set_public("koja__skola", "0051");
    // With no reservations the ZBIR line is still printed.
    rt::vars::set_public("aREZ", rt::Value::array({}));
    ASSERT_TRUE(f.print_layout("MALA").as_logical());
    EXPECT_EQ(f.print().find("INVOICE TO:")->text, "INVOICE TO:  0007 | VAT Id: 123");
    EXPECT_TRUE(f.print().find("Bill for products and services"));
    EXPECT_TRUE(f.print().find("VAT Identification Number: 101234567 Registration Number: 07012345 SIC Code: 4761"));
    EXPECT_EQ(f.print().find("po ugovoru")->text,
              u("NARUDŽBENICA ZA ŠKOLSKE UDŽBENIKE  po ugovoru: UG-7 od datuma: 01.09.2024"_w));
    EXPECT_EQ(f.print().find("Mesto:")->text, u("Mesto: Beograd za prodajni objekat: Prodavnica 1 ( ŠKOLA 0051 )"_w));
    EXPECT_TRUE(f.print().find("FOR CUSTOMER:"));
    EXPECT_TRUE(f.print().find("Total pages   1"));
    EXPECT_TRUE(f.print().find("ZBIR:"));
  }
}

TEST(LaserItemTableTest, ThreePagesRepeatHeadingsAndNumberThePages) {
  LaserFixture f;
  f.add_items(110);
  ASSERT_TRUE(f.print_layout("VELIKA").as_logical());
  // A rows value of 0 in the setup means the printer's own count; the test then takes 57 rows.
  const int rows = f.print().setup().rows == 0 ? 57 : f.print().setup().rows;
  EXPECT_EQ(f.print().pages(), 3);
  auto headings = f.print().all("Šifra  Naziv");
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_EQ(headings[1].page, 2);
  EXPECT_EQ(headings[1].row, 3);
  EXPECT_EQ(headings[2].row, 3);
  EXPECT_EQ(f.print().find("Strana   2")->page, 2);
  EXPECT_EQ(f.print().find("Strana   3")->row, 1);
  // Items follow in order, each once; the first item under the headings.
  EXPECT_EQ(f.print().find("00001  Knjiga 1 ")->row, 18.5 + 2);
  EXPECT_EQ(f.print().all("Knjiga 110 ").size(), 1u);
  EXPECT_EQ(f.print().find("Knjiga 110 ")->page, 3);
  // The bottom block of the last page.
  const auto pages = f.print().find("Ukupno strana");
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->text, "42/02.09.2024     Ukupno strana   3");
  EXPECT_EQ(pages->page, 3);
  // On the last page the page total stands two rows above the bottom, with the VALMERIX line one
  // row above it.
  EXPECT_EQ(pages->row, rows - 2);
  EXPECT_EQ(pages->column, 53);
  EXPECT_EQ(f.print().find(u("VALMERIX™"_w))->row, rows - 3);
  // Nothing below the last row of a page, nothing past the right edge.
  for (const Drawn& d : f.print().drawn()) {
    EXPECT_LE(d.row, rows) << d.text;
    // Shapes may reach one row below the last text row with their lower edge (row2), and no
    // further.
    EXPECT_LE(std::max(d.row2, d.row), rows + 1) << d.kind;
  }
}

TEST(LaserItemTableTest, SumsCataloguesDescriptionsAndTheServiceVariants) {
  LaserFixture f;
  f.add_items(3);
  f.package().print_switches.catalogue = 1;
  f.package().print_switches.descriptions = 1;
  // This REFERAT value selects the service variant, seen below in the "service item" and "service
  // totals" package calls.
  rt::vars::set_public("REFERAT", "FAKTURA USLUGA");
  ASSERT_TRUE(f.print_layout("MALA").as_logical());
  // 2 x 101 + 2 x 102 + 2 x 103
  EXPECT_EQ(f.print().find("UKUPNO")->text, "UKUPNO  612");
  EXPECT_EQ(f.print().find("slovima")->text, "slovima: 612");
  EXPECT_EQ(f.print().find("slovima")->font, "Liberation Sans 8 bold");
  EXPECT_EQ(f.print().all("ZA KUPCA").back().text, "ZA KUPCA");
  // The last "ZA KUPCA" caption stands directly above the words line.
  EXPECT_EQ(f.print().all("ZA KUPCA").back().row + 1, f.print().find("slovima")->row);
  EXPECT_EQ(f.print().find("612.00")->text, "612.00");
  EXPECT_EQ(f.print().find("612.00")->font, "DejaVu Sans 16 bold");
  const auto band = f.print().find("Katalog 00002");
  ASSERT_TRUE(band);
  EXPECT_EQ(band->text, "00002  Katalog 00002              Izdavac Zavod              978-86-17        2024 ");
  // The band's text stands 0.2 below its top; the item 1.5 rows below the top.
  EXPECT_EQ(f.print().find("00002  Knjiga 2")->row, band->row + 1.3);
  // The description follows one row under its item.
  EXPECT_EQ(f.print().find("Opis artikla 00002")->row, band->row + 2.3);
  const auto& calls = f.package().calls;
  // One "service item" call per item and a single totals call; the document's extraction is the
  // first call of all.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "service item"), 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "service totals"), 1);
  EXPECT_EQ(calls.front(), "extract 42");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "catalogue close"), calls.end());
}

TEST(LaserItemTableTest, VehicleLayoutHasCardsButNoBandsOrDescriptions) {
  LaserFixture f;
  f.add_items(2);
  f.package().print_switches.catalogue = 1;
  f.package().print_switches.descriptions = 1;
  testing::make_table("VOZILA", {{"ROBS_", 'C', 5}, {"FLAG_", 'C', 1}, {"ROBN_", 'C', 30}},
                      {{{"ROBS_", "00001"}, {"FLAG_", "X"}, {"ROBN_", "Golf 7"}},
                       {{"ROBS_", "00002"}, {"FLAG_", "X"}, {"ROBN_", "Polo"}}});
  ASSERT_TRUE(f.print_layout("VOZILA").as_logical());
  // With the catalogue and description switches on, the vehicle layout still prints neither bands
  // nor descriptions, only one card heading per item.
  EXPECT_FALSE(f.print().find("Katalog"));
  EXPECT_FALSE(f.print().find("Opis artikla"));
  EXPECT_EQ(f.print().all("Vozilo/Naziv/Opis").size(), 2u);
  // The card's first line is blank: "Šifra" one row, the vehicle two rows under the item's row.
  EXPECT_EQ(f.print().find("Polo")->row, f.print().find("00002  Knjiga 2")->row + 3);
}

TEST(LaserItemTableTest, ReturnsDocumentPrintsPositive) {
  LaserFixture f;
  f.add_items(2);
  // A negative sign together with the document kind "PO" makes a returns document; its quantities
  // and sums still print positive: 202 + 204 = 406.
  f.package().sign = -1;
  EXPECT_OK(tables::replace("OPST_", "PO"));
  ASSERT_TRUE(f.print_layout("MALA").as_logical());
  EXPECT_EQ(f.print().find("00001  Knjiga 1")->text, "00001  Knjiga 1  2  101  202");
  EXPECT_EQ(f.print().find("UKUPNO")->text, "UKUPNO  406");
}

TEST(LaserItemTableTest, LongLayoutsUseTheirFontsAndPriceWithoutVat) {
  for (const char* layout : {"DUGACKA", "DUGACKALANDSCAPE"}) {
    LaserFixture f;
    f.add_items(2);
    // An item with no quantity, added to check that its price and value without VAT print as 0.
    f.package().items.push_back({.code = "00009", .name = "Bez kolicine", .quantity = 0, .price = 5});
    f.package().print_switches.descriptions = 1;
    ASSERT_TRUE(f.print_layout(layout).as_logical()) << layout;
    const bool landscape = std::string(layout) == "DUGACKALANDSCAPE";
    EXPECT_EQ(f.print().setup().orientation,
              landscape ? printing::Orientation::Landscape : printing::Orientation::Portrait);
    // The landscape long layout sets 40 rows; the portrait one leaves 0 for the printer's own
    // count.
    EXPECT_EQ(f.print().setup().rows, landscape ? 40 : 0);
    EXPECT_EQ(f.print().find("00001  Knjiga 1")->font, landscape ? "DejaVu Sans 10 bold" : "DejaVu Sans 7 bold");
    EXPECT_EQ(f.print().find("UKUPNO")->font, landscape ? "DejaVu Sans 10 bold" : "DejaVu Sans 7 bold");
    // What the footer prints before it picks a font stands in the item table's.
    const auto breakdown = f.print().find("SPECIFIKACIJA PDV");
    ASSERT_TRUE(breakdown) << layout;
    EXPECT_EQ(breakdown->font, landscape ? "DejaVu Sans 10 bold" : "DejaVu Sans 8 bold");
    // 202 with 20 % VAT: 168.33 without it, 84.165 a piece.
    EXPECT_EQ(f.print().find("00001  Knjiga 1")->text, "00001  Knjiga 1  2  101  202  bez PDV 84.17");
    EXPECT_EQ(f.print().find("00009  Bez kolicine")->text, "00009  Bez kolicine  0  0  0  bez PDV 0");
    // The description follows its row in the row's font.
    const auto description = f.print().find("Opis artikla 00001");
    ASSERT_TRUE(description) << layout;
    EXPECT_EQ(description->row, f.print().find("00001  Knjiga 1")->row + 1);
    EXPECT_EQ(description->font, f.print().find("00001  Knjiga 1")->font);
  }
}

TEST(LaserFooterTest, AdvancesOrBreakdownsAndTheSignature) {
  {
    LaserFixture f;
    f.package().advances = true;
    ASSERT_TRUE(f.print_layout("MALA").as_logical());
    EXPECT_TRUE(f.print().find("AVANSI PO DOKUMENTU"));
    EXPECT_FALSE(f.print().find("SPECIFIKACIJA PDV"));
    EXPECT_FALSE(f.print().find("Valuta"));
  }
  {
    LaserFixture f;
    f.package().print_switches.vat_table = 0;
    f.package().print_switches.stamp = 1;
    testing::write_bmp(f.file("POTPIS1.BMP"));
    ASSERT_TRUE(f.print_layout("MALA").as_logical());
    EXPECT_FALSE(f.print().find("SPECIFIKACIJA PDV"));
    const auto currency = f.print().find("Valuta EUR");
    ASSERT_TRUE(currency);
    const auto captions = f.print().find("FAKTURISAO:");
    ASSERT_TRUE(captions);
    // The currency line, then two single rows and two more, puts the captions four rows below it.
    EXPECT_EQ(captions->row, currency->row + 1 + 1 + 2);
    bool signature = false;
    for (const Drawn& d : f.print().drawn())
      if (d.kind == "picture" && d.text == "POTPIS1.BMP") {
        signature = true;  // inside the five rows from half a row under the captions, from column 12
        EXPECT_GE(d.row, captions->row + 0.5);
        EXPECT_LE(d.row2, captions->row + 5.5);
        EXPECT_GE(d.column, 12);
      }
    EXPECT_TRUE(signature);
  }
  {
    LaserFixture f;
    JobOnRecorder r(f);
    // Without POTPIS1.BMP, POTPIS returns nil instead of a row. Once the file exists, the
    // signature takes six rows, 20 to 26.
    EXPECT_TRUE(rt::invoke(POTPIS, rt::Args{20}).is_nil());
    testing::write_bmp(f.file("POTPIS1.BMP"));
    EXPECT_EQ(rt::invoke(POTPIS, rt::Args{20}).as_number(), 26);
  }
}

TEST(LaserDriverTest, ResultsAndCleanUpOnEveryPath) {
  {  // the printer does not open
    // The fixture built with true gives a printer that does not open.
    LaserFixture f(true);
    f.add_items(1);
    f.answer_boxes(1);
    // A nil layout name is passed; with no printer the result is false and the box says the
    // printer does not work.
    EXPECT_EQ(f.print_layout(rt::Value()).as_logical(), false);
    EXPECT_EQ(f.script().log().back().lines, std::vector<std::string>{"Printer ne radi"});
    // Even on this failure the three work tables are removed and the list alias is selected again.
    EXPECT_EQ(f.package().removed.size(), 3u);
    EXPECT_EQ(tables::alias(), "SPISAK");
  }
  {  // no such document, an empty one
    LaserFixture f;
    f.answer_boxes(2);
    f.package().extraction = Extraction::NoDocument;
    EXPECT_EQ(f.print_layout("MALA").as_logical(), false);
    // The document number prints in a ten-character field. The second line tells a missing
    // document from an emptied one.
    EXPECT_EQ(f.script().log().back().lines,
              (std::vector<std::string>{"Nema dokumenta broj 42        ", "(nema upisanih podataka za dokument)"}));
    f.package().extraction = Extraction::Empty;
    EXPECT_EQ(f.print_layout("MALA").as_logical(), false);
    EXPECT_EQ(f.script().log().back().lines[1], "(dokument je prazan - podaci obrisani)");
    // Neither failure opens the printer.
    EXPECT_EQ(f.print().opened(), 0);
  }
  {  // "VOZILA" without its register
    LaserFixture f;
    f.answer_boxes(1);
    // Unlike the other failures, a missing vehicle register yields the number 0, not false. It
    // shows two entries: a first whose detail is checked, then a seven-line box titled with the
    // register's file.
    EXPECT_EQ(f.print_layout("VOZILA").as_number(), 0);
    EXPECT_EQ(f.script().log()[0].detail.rfind("4000 Hz", 0), 0u);
    EXPECT_EQ(f.script().log()[1].title, "VOZILA.DBF");
    EXPECT_EQ(f.script().log()[1].lines.size(), 7u);
    EXPECT_EQ(f.print().opened(), 0);
    // The failure leaves the fixture usable: a MALA print succeeds right after.
    EXPECT_TRUE(f.print_layout("MALA").as_logical());
  }
  {  // a name that is not exactly one of the layouts: a box, nothing printed
    // Layout names are matched exactly and case-sensitively, so "mala" and "vozila" are refused.
    for (const char* name : {"XYZ", "mala", "vozila", "NEPOZNATA"}) {
      LaserFixture f;
      f.answer_boxes(1);
      EXPECT_EQ(f.print_layout(name).as_logical(), false) << name;
      EXPECT_EQ(f.script().log().back().lines, std::vector<std::string>{"Nepoznat oblik dokumenta: " + std::string(name)});
      EXPECT_EQ(f.print().opened(), 0) << name;
    }
  }
  {  // a printed document: the work tables gone, the list selected, the job named
    LaserFixture f;
    f.package().print_switches.printer_dialog = 1;
    EXPECT_TRUE(f.print_layout("MALA").as_logical());
    EXPECT_EQ(f.package().removed.size(), 3u);
    EXPECT_EQ(tables::alias(), "SPISAK");
    EXPECT_EQ(f.print().setup().job_name, "RAČUN 42"_w);
    EXPECT_TRUE(f.print().dialog());
    EXPECT_TRUE(f.print().find("slovima"));
    // After the print the language variable holds "srb" again.
    EXPECT_EQ(rt::vars::get("language").as_text(), "srb");
  }
}

}  // namespace
}  // namespace invoices::laser
