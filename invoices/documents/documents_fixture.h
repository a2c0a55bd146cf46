// Tests only: a shop's data folder (the current folder) and program folder
// (with the stand-in report engine and the invoice templates) for the
// invoice documents, with the scripted front end, and readers of the tables
// they write (python3-dbfread).
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "invoices/engine/engine_fixture.h"
#include "platform/package/package_fixture.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"

namespace invoices::documents::testing {

using package::testing::make_table;
using package::testing::Row;
using Record = std::map<std::string, std::string>;

inline const std::vector<tables::FieldInfo>& article_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"ROBK_", 'C', 25, 0},
      {"MERA_", 'C', 3, 0},      {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
      {"CENA_FAK_", 'N', 13, 2}, {"CENA_NAB_", 'N', 13, 2}, {"CENA_VPR_", 'N', 13, 2}, {"CENA_MPR_", 'N', 13, 2},
      {"ZALI_", 'N', 15, 3},     {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},
      {"DOBS_", 'C', 4, 0},      {"DOBK_", 'C', 25, 0},     {"VEZA_", 'C', 15, 0},     {"VEZA1_", 'C', 6, 0},
      {"VEZA2_", 'C', 15, 0},
  };
  return fields;
}

inline const std::vector<tables::FieldInfo>& buyer_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"KUDS_", 'C', 4, 0},     {"KUDO_", 'C', 1, 0},    {"IME_", 'C', 20, 0},     {"PREZIME_", 'C', 30, 0},
      {"NADIMAK_", 'C', 20, 0}, {"JMBG_", 'C', 13, 0},   {"KONTAKT_", 'C', 20, 0}, {"ADRESA_", 'C', 30, 0},
      {"POSTA_", 'C', 5, 0},    {"MESTO_", 'C', 20, 0},  {"ADRKOD_", 'C', 10, 0},  {"LKARTA_", 'C', 13, 0},
      {"TEL1_", 'C', 15, 0},    {"DRZAVA_", 'C', 20, 0},
  };
  return fields;
}

class ShopFolders : public ::testing::Test {
 protected:
  ShopFolders() {
    std::filesystem::copy(tables::testing::source_file("platform/reports/REPORT"), engine.folder().file("REPORT"));
  }

  // The firm's stores: 05 retail (R0), 20 wholesale (R1), and others.
  void stores(std::vector<std::pair<std::string, std::string>> code_kind = {{"05", "R0"}, {"20", "R1"}}) {
    std::vector<Row> rows;
    for (const auto& [code, kind] : code_kind)
      rows.push_back({{"SIFRA_", code}, {"NAZIV1_", "Prodavnica " + code}, {"OZNAK_", kind}});
    make_table("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}}, rows);
  }
  void articles(const std::vector<Row>& rows) { make_table("CROBA.DBF", article_fields(), rows); }
  // The buyers' table open (shared) in work area 3 on the buyer `code`.
  void buyer_selected(const std::string& code = "0042") {
    make_table("OSOBE.DBF", buyer_fields(),
               {{{"KUDS_", "0001"}, {"IME_", "Prvi"}},
                {{"KUDS_", code},
                 {"KUDO_", "K"},
                 {"IME_", "Marko"},
                 {"PREZIME_", "Petrović"_w},
                 {"NADIMAK_", "Mare"},
                 {"JMBG_", "0101990710001"},
                 {"KONTAKT_", "Ana"},
                 {"ADRESA_", "Glavna 1"},
                 {"POSTA_", "11000"},
                 {"MESTO_", "Beograd"},
                 {"ADRKOD_", "A1"},
                 {"LKARTA_", "123"},
                 {"TEL1_", "011/555"},
                 {"DRZAVA_", "Srbija"}}});
    tables::select_area(3);
    EXPECT_OK(tables::use("OSOBE.DBF", {.alias = "OSOBE", .exclusive = false}));
    EXPECT_OK(tables::go_to(2));
  }
  void ini(const std::string& text) { data.write("VALMERIX.INI", text); }

  // A table as python3-dbfread reads it: one map of field to value per record.
  std::vector<Record> read_table(const std::string& path) { return testkit::read_table(path).by_name(); }

  engine::testing::EngineFolder engine;
  package::testing::DataFolder data{"invoice"};
};

}  // namespace invoices::documents::testing
