// Tests only: a data folder of its own with the partner tables, the pupil
// register and a document list, as the school-book documents leave them
// before a laser print; the process-wide state reset before and after.
#pragma once

#include <string>
#include <vector>

#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "testing/process_state.h"
#include "testing/status_checks.h"

namespace invoices::laser::testing {

using Row = std::vector<std::pair<std::string, rt::Value>>;

// Creates the table, appends the rows and, when key is given, builds an index.
inline void make_table(const std::string& name, const std::vector<tables::FieldInfo>& fields,
                       const std::vector<Row>& rows, const std::string& index = {}, const std::string& key = {}) {
  tables::KeepSelection keep;
  if (!tables::dbcreate(name, fields).ok()) throw std::runtime_error("dbcreate " + name);
  tables::select_area(0);
  if (!tables::use(name).ok()) throw std::runtime_error("use " + name);
  for (const Row& row : rows) {
    EXPECT_OK(tables::append_blank());
    for (const auto& [field, value] : row) testkit::must(tables::replace(field, value));
  }
  if (!index.empty()) testkit::must(tables::index_on(key, index));
  EXPECT_OK(tables::close_area());
}

inline const std::vector<tables::FieldInfo>& partner_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"KUDS_", 'C', 4},  {"KUDO_", 'C', 1},  {"KUDN_", 'C', 40}, {"POST_", 'C', 5},
      {"MEST_", 'C', 24}, {"ADRE_", 'C', 30}, {"REPU_", 'C', 30}, {"LICE_", 'C', 30},
      {"TFON_", 'C', 30}, {"TLEX_", 'C', 30}, {"PIB_", 'C', 9},   {"MBR_", 'C', 30},
  };
  return fields;
}

inline const std::vector<tables::FieldInfo>& pupil_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"KUDS_", 'C', 6},   {"KUDO_", 'C', 1},     {"PREZIME_", 'C', 20}, {"IME_", 'C', 15},     {"POSTA_", 'C', 5},
      {"MESTO_", 'C', 20}, {"ADRESA_", 'C', 30},  {"KONTAKT_", 'C', 20}, {"TEL3_", 'C', 15},    {"TEL1_", 'C', 15},
      {"JMBG_", 'C', 13},  {"WEBSITE_", 'C', 20}, {"KONTO_", 'C', 4},    {"NADIMAK_", 'C', 30},
  };
  return fields;
}

// A fresh data folder and the process state of testing/process_state.h for
// one test.
class LaserFolder : public tables::testing::TestFolder {
 private:
  testkit::ProcessStateGuard state_;
};

// A 2 x 2 picture in the BMP format (24 bits, bottom-up rows).
inline void write_bmp(const std::string& path) {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const std::string pixels =
      std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8) + std::string("\xff\x00\x00\x00\xff\x00\x00\x00", 8);
  std::string bmp = "BM" + le(54 + 16, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(2, 4) + le(2, 4) + le(1, 2) +
                    le(24, 2) + le(0, 4) + le(16, 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + pixels;
  tables::testing::spit(path, bmp);
}

}  // namespace invoices::laser::testing
