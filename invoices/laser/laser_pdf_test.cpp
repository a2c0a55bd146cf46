// Whole laser prints through the page printer's real destinations: a PDF
// file in the output folder, read back with pdftotext, and a CUPS queue
// reached through stand-ins for `lp` and `lpstat` that the settings name.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "invoices/laser/laser_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "testing/pdf_pages.h"
#include "testing/run_program.h"
#include "testing/status_checks.h"

namespace invoices::laser {
namespace {

using testing::LaserFixture;

// The first page as a PNG, kept where KASA_LASER_PNG_DIR says (for a person to look at;
// the ones in pages/ beside this test come from KASA_LASER_PNG_DIR=invoices/laser/pages).
void keep_first_page(const std::string& pdf, const std::string& name) {
  // Nothing happens unless the variable is set. Otherwise pdftoppm renders only page 1 at 60 dpi
  // into a single PNG named after the layout in that folder.
  const char* dir = ::getenv("KASA_LASER_PNG_DIR");
  if (dir == nullptr) return;
  testkit::run(
      {"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, std::string(dir) + "/" + name});
}

// Every print in these tests is expected at this one path, so each test needs a fresh fixture for
// its check to mean anything.
std::string pdf_name(const LaserFixture& f) { return f.file("pdf/RAČUN 42.pdf"); }

// expected lists substrings that must each appear in the PDF's text; absent lists substrings that
// must not appear anywhere in it.
struct LayoutCase {
  const char* layout;
  const char* language;
  std::function<void(LaserFixture&)> document;
  std::vector<std::string> expected;  // UTF-8, in the PDF's text
  std::vector<std::string> absent = {};
};

// A picture of the test data into the data folder.
void picture(LaserFixture& f, const std::string& name) {
  // copy_file with default options fails when the target already exists, so a picture can be
  // copied only once per fixture.
  std::filesystem::copy_file(tables::testing::source_file("testdata/pictures/" + name), f.file(name));
}

// A pupil as buyer: the pupil table is opened under the alias SIF in area 9, and the public
// variables name the buyer kind and code. The banner switch is turned on.
void pupil(LaserFixture& f) {
  picture(f, "LOGO1.JPG");
  f.package().print_switches.banner = 1;
  testing::make_table("UCENICI", testing::pupil_fields(),
                      {{{"KUDS_", "P1"},
                        {"PREZIME_", "Ilić"_w},
                        {"IME_", "Đorđe"_w},
                        {"MESTO_", "Niš"_w},
                        {"ADRESA_", "Obilićev venac 2"_w},
                        {"JMBG_", "0101005730011"},
                        {"WEBSITE_", "U-17"},
                        {"KONTO_", "0051"},
                        {"NADIMAK_", "OŠ Vuk Karadžić"_w}}});
  tables::KeepSelection keep;
  tables::select_area(9);
  EXPECT_OK(tables::use("UCENICI", {.alias = "SIF", .exclusive = false}));
  rt::vars::set_public("xVrstaKupca", "UCENIK");
  rt::vars::set_public("xSifraKupca", rt::padr("P1", 6));
  f.add_items(4, "Udžbenik "_w);
}

// A school as buyer of a single service item at 1,500, which the case expects to see as "UKUPNO
// 1500".
void school_service(LaserFixture& f) {
  testing::make_table("KUP", testing::partner_fields(),
                      {{{"KUDS_", "0051"}, {"KUDN_", "OŠ Sveti Sava"_w}, {"PIB_", "100999888"}}}, "KUP_S", "KUDS_");
  rt::vars::set_public("xVrstaKupca", "SKOLA");
  rt::vars::set_public("xKupac", "SKOLA");
  rt::vars::set_public("xSifraKupca", "0051");
  rt::vars::set_public("REFERAT", "FAKTURA USLUGA");
  f.package().items = {{.code = "U0001", .name = "Usluga povezivanja", .quantity = 1, .price = 1500}};
}

// The returns document: sign -1 makes the extracted values negative, and OPST_ on the current
// record becomes "PO". aREZ holds two school rows whose last values, 1250 and 300, match the
// expected "1,550.00 din.".
void publisher_returns(LaserFixture& f) {
  testing::make_table("DOB", testing::partner_fields(), {{{"KUDS_", "0007"}, {"KUDN_", "Zavod za udžbenike"_w}}},
                      "DOB_S", "KUDS_");
  rt::vars::set_public("xVrstaKupca", "IZDAVAC");
  rt::vars::set_public("xKupac", "IZDAVAC");
  rt::vars::set_public("xSifraKupca", "0007");
  rt::vars::set_public("naziv_dokumenta", "PRIJEMNICA");
  rt::vars::set_public("koja__skola", "0000");
  rt::vars::set_public("aREZ", rt::Value::array({rt::Value::array({1, "0051", "OS Sveti Sava", 12.5, 1250.0}),
                                                 rt::Value::array({2, "0052", "OS Njegos", 3, 300.0})}));
  f.package().sign = -1;
  EXPECT_OK(tables::replace("OPST_", "PO"));
  f.add_items(3, "Čitanka "_w);
}

// Only two currencies, so the case expects lines for EUR and USD alone.
void customer_goods(LaserFixture& f) {
  picture(f, "LOGO1.BMP");
  f.package().print_switches.logo = 1;
  f.package().currencies = {{"EUR", 117.2}, {"USD", 108.4}};
  f.add_items(5);
}

// One vehicle card for the document's only item, flagged "X" with a chassis number the case
// expects in the PDF.
void vehicles(LaserFixture& f) {
  testing::make_table("VOZILA", {{"ROBS_", 'C', 5}, {"FLAG_", 'C', 1}, {"ROBN_", 'C', 30}, {"BRSASIJE_", 'C', 20}},
                      {{{"ROBS_", "00001"}, {"FLAG_", "X"}, {"ROBN_", "Golf 7"}, {"BRSASIJE_", "WVWZZZ1KZ"}}});
  f.package().items = {{.code = "00001", .name = "Automobil", .quantity = 1, .price = 1800000}};
}

// Turns advances on, so print_advances' fixed line is expected in the landscape print.
void advances_abroad(LaserFixture& f) {
  f.package().advances = true;
  f.add_items(6);
}

TEST(LaserPdfTest, EachLayoutReadBackFromItsPdf) {
  const LayoutCase cases[] = {
      {"MALA",
       "srb",
       pupil,  // the banner in place of the seller block
       {"KUPAC P1", "Ilić Đorđe", "Udžbenik 4", "UKUPNO 820", "slovima: 820", "SPECIFIKACIJA PDV", "Valuta EUR",
        "Broj ugovora U-17", "Škola 0051 OŠ Vuk Karadžić", "FAKTURISAO:", "Ukupno strana 1"},
       {"Knjižara Slovo d.o.o.", "TEKUĆI RAČUN:"}},
      {"VELIKA",
       "srb",
       customer_goods,
       {"Knjižara Slovo d.o.o.", "ZA KUPCA 0101 | PIB: 100200300", "Prodavnica Jelena iz dokumenta",
        "00005 Knjiga 5 2 105 210", "UKUPNO 1030", "Valuta EUR", "Valuta USD", "datum i mesto izdavanja",
        "Ukupno strana 1"}},
      {"VOZILA", "srb", vehicles, {"Automobil", "Vozilo/Naziv/Opis Golf 7", "Broj šasije WVWZZZ1KZ", "UKUPNO 1800000"}},
      {"MEMORANDUM",
       "srb",
       school_service,
       {"ZA KUPCA 0051 | PIB: 100999888", "OŠ Sveti Sava", "Usluga povezivanja", "dostavljamo Školi ovaj dokument",
        "UKUPNO 1500"}},
      {"DUGACKA",
       "srb",
       publisher_returns,
       {"ZA IZDAVAČA 0007", "Zavod za udžbenike", "PRIJEMNICA ZA ŠKOLSKE UDŽBENIKE", "( ŠKOLA 0000 )",
        "Čitanka 3 2 103 206 bez PDV", "UKUPNO 612", "Količina: 13", "1,550.00 din."}},
      {"DUGACKALANDSCAPE",
       "eng",
       advances_abroad,
       {"INVOICE", "INVOICE TO:", "Bill for products and services", "VAT Identification Number: 101234567",
        "BUSINESS BANK ACCOUNT:", "Code Article Quantity Price Value", "AVANSI PO DOKUMENTU",
        "FOR CUSTOMER:", "1,242.00",
        "Document in conection: UG-7 | Delivery Date: 01.09.2024 | Deadline for Payment: 17.09.2024", "Total pages 1"}},
  };
  // Each case gets a fresh fixture, so the pictures, tables and public variables of one case do
  // not carry into the next.
  for (const LayoutCase& c : cases) {
    LaserFixture f;
    f.print_to_pdf();
    f.package().lang = c.language;
    c.document(f);
    // An ASSERT here stops the whole test, so the layouts after a failed print are not checked.
    ASSERT_TRUE(f.print_layout(c.layout).as_logical()) << c.layout;
    ASSERT_TRUE(std::filesystem::exists(pdf_name(f))) << c.layout << ": " << f.listing();
    const std::string text = testkit::pdf_text(pdf_name(f));
    for (const std::string& want : c.expected)
      EXPECT_NE(text.find(want), std::string::npos) << c.layout << ": " << want << "\n" << text;
    for (const std::string& unwanted : c.absent) EXPECT_EQ(text.find(unwanted), std::string::npos) << c.layout;
    // Runs after the checks, so a page image is kept even when some expected text was missing.
    keep_first_page(pdf_name(f), c.layout);
  }
}

TEST(LaserPdfTest, ThreePagesInThePdf) {
  LaserFixture f;
  f.print_to_pdf();
  // 110 items on the VELIKA layout fill three pages.
  f.add_items(110);
  ASSERT_TRUE(f.print_layout("VELIKA").as_logical());
  const std::string text = testkit::pdf_text(pdf_name(f));
  EXPECT_NE(text.find("Strana 2"), std::string::npos);
  EXPECT_NE(text.find("Strana 3"), std::string::npos);
  EXPECT_NE(text.find("Ukupno strana 3"), std::string::npos);
  // pdftotext ends each page with a form feed, so exactly three of them means exactly three pages.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3);
}

// Stand-ins for CUPS' lp (the script given) and lpstat (the queue
// KANCELARIJA, the default, unless a script is given) in the test's folder;
// the settings that name them.
std::string queue_tools(LaserFixture& f, const std::string& lp, const std::string& lpstat = "") {
  std::filesystem::create_directory(f.file("bin"));
  for (const auto& [name, body] :
       {std::pair{"lp", lp},
        {"lpstat", lpstat.empty() ? "case \"$1\" in -e) echo KANCELARIJA;; "
                                    "-d) echo 'system default destination: KANCELARIJA';; esac\n"
                                  : lpstat}}) {
    const std::string path = f.file("bin/") + name;
    tables::testing::spit(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  return "lp=" + f.file("bin/lp") + "\r\nlpstat=" + f.file("bin/lpstat") + "\r\n";
}

TEST(LaserPdfTest, QueueAndJobTitleReachLp) {
  LaserFixture f;
  const std::string tools = queue_tools(
      f, "for a in \"$@\"; do echo \"$a\"; done > " + f.file("lp.args") + "; cp \"$5\" " + f.file("lp.pdf"));
  {
    f.print_settings("odrediste=CUPS\r\nred=KANCELARIJA\r\n" + tools);
    f.add_items(110);
    EXPECT_TRUE(f.print_layout("MALA").as_logical());
  }
  const std::string args = f.read("lp.args");
  // The text up to the first "-t" must be exactly the destination option and the queue, so the
  // queue must be passed before the title.
  EXPECT_EQ(args.substr(0, args.find("-t\n") + 3), "-d\nKANCELARIJA\n-t\n");
  EXPECT_NE(args.find("\nRAČUN 42\n"), std::string::npos) << args;
  auto info = testkit::run({"pdfinfo", f.file("lp.pdf")});
  EXPECT_NE(info.out.find("Pages:"), std::string::npos) << info.err;
  // pdfinfo pads the count after "Pages:", so the padded form is matched literally.
  EXPECT_NE(info.out.find("Pages:           3\n"), std::string::npos) << info.out;
}

// A stopped queue takes the document and keeps it: the print is done, and a
// box says it waits in the queue.
TEST(LaserPdfTest, AStoppedQueueKeepsTheDocumentAndSaysSo) {
  LaserFixture f;
  // This lpstat reports the queue as disabled through -p; lp only leaves a mark that it ran,
  // showing the job was still handed over.
  const std::string tools = queue_tools(f, "touch " + f.file("lp.ran"),
                                        "case \"$1\" in -e) echo KANCELARIJA;; "
                                        "-p) echo \"printer $2 disabled since Tue 15 Dec 2026 -\";; esac\n");
  {
    f.print_settings("odrediste=CUPS\r\nred=KANCELARIJA\r\nfolder=" + f.file("pdf") + "\r\n" + tools);
    f.add_items(2);
    f.script().add("1");
    EXPECT_TRUE(f.print_layout("MALA").as_logical());
  }
  EXPECT_TRUE(std::filesystem::exists(f.file("lp.ran")));
  // Exactly one box, the stopped-queue notice, which the single scripted answer closes.
  ASSERT_EQ(f.script().log().size(), 1u) << f.script().transcript();
  EXPECT_EQ(f.script().log()[0].lines,
            (std::vector<std::string>{"Red za štampu KANCELARIJA je zaustavljen."_w,
                                      "Dokument čeka u redu i biće odštampan kada se red ponovo pokrene."_w}));
}

// A cancelled choice, a missing queue, a stopped print scheduler, a folder
// that cannot take the PDF, a failing lp: false, the boxes say why, no file
// kept, the work tables gone.
TEST(LaserPdfTest, NoPrintWhenThePrinterDoesNotOpenOrLpFails) {
  using Lines = std::vector<std::string>;
  // The closing box after each failure that keeps the printer from opening; a failing lp is not
  // followed by it.
  const Lines not_working = {"Printer ne radi"};
  const std::string no_scheduler = "case \"$1\" in -r) echo 'scheduler is not running';; esac\n";
  struct Case {
    const char* name;
    std::string settings;
    const char* lp;
    std::string lpstat;  // "": the queue KANCELARIJA
    int dialog;
    bool lp_runs;
    // A line starting with "@" stands for a path in the data folder, so each case can name a path
    // that only its own fixture knows.
    std::vector<Lines> boxes;  // what the boxes say, in order ("@": the data folder)
  };
  const Case cases[] = {
      {"missing queue",
       "odrediste=CUPS\r\nred=MAGACIN\r\n",
       "touch $LP_RAN\n",
       "",
       0,
       false,
       {{"Štampač nije otvoren:"_w, "MAGACIN: nema tog reda za štampu"_w, "Redovi za štampu: KANCELARIJA"_w},
        not_working}},
      {"stopped scheduler",
       "odrediste=CUPS\r\nred=KANCELARIJA\r\n",
       "touch $LP_RAN\n",
       no_scheduler,
       0,
       false,
       {{"Štampač nije otvoren:"_w, "Servis za štampu (CUPS) nije pokrenut:"_w, "scheduler is not running"},
        not_working}},
      {"folder is a file",
       "odrediste=PDF\r\nfolder=KUP.DBF\r\n",
       "touch $LP_RAN\n",
       "",
       0,
       false,
       {{"PDF datoteka nije napravljena:", "@KUP.DBF: nije folder"}, not_working}},
      {"cancelled choice",
       "odrediste=PDF\r\n",
       "touch $LP_RAN\n",
       "",
       1,
       false,
       {{"Gde se štampa dokument?"_w}, not_working}},
      {"lp refuses the job",
       "odrediste=CUPS\r\nred=KANCELARIJA\r\n",
       "touch $LP_RAN; echo 'lp: Error - The printer or class does not exist.' >&2; exit 1\n",
       "",
       0,
       true,
       {{"Dokument nije odštampan:"_w, "KANCELARIJA: lp: Error - The printer or class does not exist."}}},
  };
  for (const Case& c : cases) {
    LaserFixture f;
    // The lp scripts mark their run through LP_RAN, set per case to that fixture's file.
    const std::string tools = queue_tools(f, c.lp, c.lpstat);
    ::setenv("LP_RAN", f.file("lp.ran").c_str(), 1);
    {
      // The default PDF folder is added only when a case names none, so "folder is a file" keeps
      // its own KUP.DBF.
      const bool own_folder = c.settings.find("folder=") != std::string::npos;
      f.print_settings(c.settings + (own_folder ? "" : "folder=" + f.file("pdf") + "\r\n") + tools);
      f.add_items(2);
      f.package().print_switches.printer_dialog = c.dialog;
      // With the dialog on, "0" answers the destination choice and cancels it; otherwise "1"
      // closes the first box. One more "1" is added for each further box.
      f.script().add(c.dialog == 1 ? "0" : "1");
      for (size_t i = 1; i < c.boxes.size(); ++i) f.script().add("1");
      EXPECT_FALSE(f.print_layout("MALA").as_logical()) << c.name;
    }
    EXPECT_EQ(std::filesystem::exists(f.file("lp.ran")), c.lp_runs) << c.name;
    EXPECT_FALSE(std::filesystem::exists(pdf_name(f))) << c.name;
    // The three work tables must be erased even though the print failed.
    EXPECT_EQ(f.package().removed.size(), 3u) << c.name;
    std::vector<Lines> said, want = c.boxes;
    for (const ui::LogEntry& e : f.script().log()) said.push_back(e.lines);
    // Expands "@" here, after the fixture exists, since only it knows the data folder's path.
    for (Lines& lines : want)
      for (std::string& line : lines)
        if (line.starts_with('@')) line = f.file(line.substr(1));
    EXPECT_EQ(said, want) << c.name;
  }
}

}  // namespace
}  // namespace invoices::laser
