// Tests only: a bookshop's data folder for the school-book documents.
//
// Store 20 (file MAG, retail R0 in the store list SP_OB.DBF); the work
// period 01.09.2024-15.09.2024 in VALMERIX.INI; schools 0051 and 0052 in
// KUP.DBF, publishers 0044 and 0007 in DOB.DBF; the pupil register SIF.DBF
// (order 1 by surname, order 2 by pupil code) with pupils 0123 and 0124 of
// school 0051 and 0125 of school 0052; and CROBA.DBF, the articles the
// pupils subscribed:
//
//   pupil  publisher  article  copies  purchase  retail  VAT   date
//   0123   0044       A1       1       70        100     20 %  01.09.2024
//   0124   0044       A1       2       70        100     20 %  15.09.2024
//   0124   0007       A2       1       50        110     10 %  31.08.2024
//   0125   0044       A1       1       70        100     20 %  16.09.2024
//   0125   0007       A1       1       60         90      0 %  20.09.2024
//   0999   0044       A3       1       10         20     20 %  10.09.2024  (a pupil not in the register)
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "invoices/data_folder_fixture.h"
#include "platform/package/package_fixture.h"
#include "testing/pdf_pages.h"
#include "testing/run_program.h"
#include "testing/table_reader.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/xbase_date.h"
#include "testing/status_checks.h"

namespace invoices::schoolbooks::testing {

using package::testing::make_table;
using package::testing::Row;
using Record = std::map<std::string, std::string>;

// The layout of CROBA.DBF, with one record per article a pupil subscribed. article() fills only
// some of its fields, and the rest stay blank. The vector is built once, so the reference stays
// valid for every test.
inline const std::vector<tables::FieldInfo>& subscription_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"ROBK_", 'C', 25, 0},
      {"MERA_", 'C', 3, 0},      {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
      {"CENA_FAK_", 'N', 13, 2}, {"CENA_NAB_", 'N', 13, 2}, {"CENA_VPR_", 'N', 13, 2}, {"CENA_MPR_", 'N', 13, 2},
      {"ZALI_", 'N', 15, 3},     {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},
      {"MAGS_", 'C', 2, 0},      {"DOBS_", 'C', 4, 0},      {"DOBK_", 'C', 25, 0},     {"VEZA_", 'C', 15, 0},
      {"VEZA1_", 'C', 6, 0},     {"VEZA2_", 'C', 20, 0},    {"DAT0_", 'D', 8, 0},
  };
  return fields;
}

// The layout of SIF.DBF, the pupil register. pupil() puts the school's code in TEL2_, the school's
// name in NADIMAK_ and the account in KONTO_.
inline const std::vector<tables::FieldInfo>& register_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"KUDS_", 'C', 4, 0},    {"KUDO_", 'C', 1, 0},     {"PREZIME_", 'C', 20, 0}, {"IME_", 'C', 15, 0},
      {"POSTA_", 'C', 5, 0},   {"MESTO_", 'C', 20, 0},   {"ADRESA_", 'C', 30, 0},  {"ZGRADA_", 'C', 5, 0},
      {"ULAZ_", 'C', 5, 0},    {"STAN_", 'C', 5, 0},     {"ADRKOD_", 'C', 10, 0},  {"DRZAVA_", 'C', 20, 0},
      {"TEL1_", 'C', 15, 0},   {"TEL2_", 'C', 15, 0},    {"TEL3_", 'C', 15, 0},    {"KONTAKT_", 'C', 20, 0},
      {"JMBG_", 'C', 13, 0},   {"NADIMAK_", 'C', 30, 0}, {"KONTO_", 'C', 10, 0},   {"WEBSITE_", 'C', 20, 0},
      {"LKARTA_", 'C', 13, 0},
  };
  return fields;
}

// One layout serves both KUP.DBF and DOB.DBF through partners().
inline const std::vector<tables::FieldInfo>& partner_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"KUDS_", 'C', 4, 0},  {"KUDO_", 'C', 1, 0},  {"KUDN_", 'C', 40, 0}, {"POST_", 'C', 5, 0},
      {"MEST_", 'C', 24, 0}, {"ADRE_", 'C', 30, 0}, {"REPU_", 'C', 30, 0}, {"LICE_", 'C', 30, 0},
      {"TFON_", 'C', 30, 0}, {"TLEX_", 'C', 30, 0}, {"PIB_", 'C', 9, 0},   {"MBR_", 'C', 30, 0},
  };
  return fields;
}

// A date in 2024, with the day first and then the month. For example, day(31, 8) is 31.08.2024,
// which lies before the period's first day.
inline rt::Value day(int d, int m) { return rt::Value(rt::Date::from_ymd(2024, m, d)); }

// Each test starts from an emptied data folder that holds only what SetUp writes.
class SchoolbookFolder : public invoices::testing::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // Clears whatever an earlier test left, PDF prints included, so pdfs() lists only this test's
    // prints.
    for (const auto& e : std::filesystem::directory_iterator(data_file("."))) std::filesystem::remove_all(e.path());
    // Dates use the dd.mm.yyyy form with four-digit years.
    rt::set_date_german();
    rt::set_century(true);
    // The store code is the number the file starts with.
    write("MAG", "20\r\n");
    // The period runs from 01.09.2024 to 15.09.2024, written as yyyymmdd.
    set_key("datum1", "20240901", "PERIOD");
    set_key("datum2", "20240915", "PERIOD");
    // Prints go to PDF files in the data folder's PDF.
    write("KASA.INI", "[STAMPA_A4]\r\nfolder=" + data_file("PDF") + "\r\n");
    // The program folder is the data folder itself.
    rt::set_program_dir(data_file("."));
    make_table("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}},
               {{{"SIFRA_", "20"}, {"NAZIV1_", "Knjižara 20"_w}, {"OZNAK_", "R0"}}});
    // Schools are marked S and publishers D; only school 0051 has a place.
    partners("KUP", {{{"KUDS_", "0051"}, {"KUDO_", "S"}, {"KUDN_", "OŠ Vuk Karadžić"_w}, {"MEST_", "Niš"_w}},
                     {{"KUDS_", "0052"}, {"KUDO_", "S"}, {"KUDN_", "OŠ Njegoš"_w}}});
    partners("DOB", {{{"KUDS_", "0044"}, {"KUDO_", "D"}, {"KUDN_", "Zavod za udžbenike"_w}},
                     {{"KUDS_", "0007"}, {"KUDO_", "D"}, {"KUDN_", "Klett"}}});
    make_table("SIF.DBF", register_fields(),
               {pupil("0123", "Petrović"_w, "Marko", "0051", "OŠ Vuk Karadžić"_w, "K-51"),
                pupil("0124", "Ilić"_w, "Ana", "0051", "OŠ Vuk Karadžić"_w, "K-51"),
                pupil("0125", "Jović"_w, "Đorđe"_w, "0052", "OŠ Njegoš"_w, "K-52")});
    // SIF_1 (surname) is made before SIF_2 (pupil code), and register_on opens them in that order,
    // so order 1 is by surname and order 2 is by code.
    index("SIF.DBF", "PREZIME_", "SIF_1");
    index("SIF.DBF", "KUDS_", "SIF_2");
    // Within the period fall only the records dated 01.09, 15.09 and 10.09. Pupil 0124's A2 is
    // dated before the period, pupil 0125's two articles after it, and pupil 0999 has no register
    // record.
    subscriptions({
        article("0123", "0044", "A1", "Čitanka 1"_w, 1, 70, 100, 20, day(1, 9)),
        article("0124", "0044", "A1", "Čitanka 1"_w, 2, 70, 100, 20, day(15, 9)),
        article("0124", "0007", "A2", "Matematika 1", 1, 50, 110, 10, day(31, 8)),
        article("0125", "0044", "A1", "Čitanka 1"_w, 1, 70, 100, 20, day(16, 9)),
        article("0125", "0007", "A1", "Atlas", 1, 60, 90, 0, day(20, 9)),
        article("0999", "0044", "A3", "Sveska", 1, 10, 20, 20, day(10, 9)),
    });
    // The public variable carries the same store code as the file MAG.
    rt::vars::set_public("MAG", "20");
  }

  void write(const std::string& name, const std::string& text) { tables::testing::spit(data_file(name), text); }

  // KUDO_ "U" marks the record as a pupil's.
  static Row pupil(const char* code, const std::string& surname, const std::string& name, const char* school,
                   const std::string& school_name, const char* account) {
    return {{"KUDS_", code},     {"KUDO_", "U"},    {"PREZIME_", surname},     {"IME_", name},
            {"MESTO_", "Niš"_w}, {"TEL2_", school}, {"NADIMAK_", school_name}, {"KONTO_", account}};
  }
  // The wholesale price is one below retail, so a retail of 100 gives 99. MAGS_ is store 20 for
  // every article, and ZALI_ holds the copies.
  static Row article(const char* pupil, const char* publisher, const char* code, const std::string& name, double copies,
                     double purchase, double retail, double rate, const rt::Value& date) {
    return {{"VEZA1_", pupil},     {"DOBS_", publisher}, {"ROBS_", code},         {"ROBN_", name},
            {"MERA_", "kom"},      {"ZALI_", copies},    {"CENA_NAB_", purchase}, {"CENA_VPR_", retail - 1},
            {"CENA_MPR_", retail}, {"PPUP_", rate},      {"DAT0_", date},         {"MAGS_", "20"}};
  }
  // The index file is named after the table with "_S", for example KUP_S for KUP.
  static void partners(const std::string& table, const std::vector<Row>& rows) {
    make_table(table + ".DBF", partner_fields(), rows);
    index(table + ".DBF", "KUDS_", table + "_S");
  }
  static void index(const std::string& table, const char* key, const std::string& file) {
    // Restores the work area that was selected before the call. The table is opened in a new area
    // and closed again, so no area a test uses is disturbed and the file is not left open.
    tables::KeepSelection keep;
    EXPECT_OK(tables::use(table, {.alias = "FIXTURE", .new_area = true}));
    EXPECT_OK(tables::index_on(key, file));
    EXPECT_OK(tables::close_area());
  }
  static void subscriptions(const std::vector<Row>& rows) { make_table("CROBA.DBF", subscription_fields(), rows); }

  // The pupil register open as "SIF" in area 3 with its two orders, on the
  // pupil `code`, as the host keeps it.
  void register_on(const std::string& code = "0123") {
    // The pupil is found by code through order 2. The record stays current when the order is
    // switched back to 1, by surname. A failed ASSERT returns from the method early.
    tables::select_area(3);
    ASSERT_TRUE(tables::use("SIF.DBF", {.alias = "SIF", .exclusive = false, .indexes = {"SIF_1", "SIF_2"}}).ok());
    EXPECT_OK(tables::set_order(2));
    EXPECT_OK(tables::seek(rt::Value(code)));
    ASSERT_TRUE(tables::found()) << code;
    EXPECT_OK(tables::set_order(1));
  }

  // The store's invoice archive, empty.
  void archive_tables() {
    // Queues the answer "Y" for the confirmation that the FAKTURA_DATABASE call asks.
    fe().add("Y");
    run("FAKTURA_DATABASE", {rt::Value(true)});
  }

  // A table as python3-dbfread reads it: one map of field to value per
  // record, "*" holding the deletion flag.
  std::vector<Record> read_table(const std::string& file) {
    const testkit::TableRead table = testkit::read_table(rt::resolve_path(tables::table_path(file)));
    std::vector<Record> records = table.by_name();
    // by_name() and table.records run in step by index, so record i's deletion flag belongs to map
    // i.
    for (size_t i = 0; i < records.size(); ++i) records[i]["*"] = table.records[i].deleted ? "*" : " ";
    return records;
  }

  // The PDF files the prints wrote.
  std::vector<std::string> pdfs() const {
    std::vector<std::string> out;
    // Without a PDF folder nothing was printed, so the list is empty.
    if (!std::filesystem::exists(data_file("PDF"))) return out;
    for (const auto& e : std::filesystem::directory_iterator(data_file("PDF"))) out.push_back(e.path().string());
    // Sorting gives a stable order whatever order the directory listing returns.
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace invoices::schoolbooks::testing
