// The export boundary over the three real libraries: an argument of the wrong
// kind stops a call before it does anything (no frame reaches the device, no
// file is written), shows the error box naming the function, and the call
// gives NIL; the same call with the right kinds still works. Every export
// declares its parameter kinds. Each library exports each name once, and
// exactly the names of its list in testdata/ (one a line): DRAVEK and MOSTRAN
// their own functions and their builds of the settings units, PELTIRA the
// invoices'.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "testing/link_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/literal.h"
#include "testing/files.h"

extern "C" const rt::ExportTable* dravek_exports();
extern "C" const rt::ExportTable* mostran_exports();
extern "C" const rt::ExportTable* peltira_exports();

namespace {

using Snapshot = std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>>;

Snapshot files_in(const std::string& dir) {
  Snapshot out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().string()] = {e.file_size(), e.last_write_time()};
  return out;
}

const std::vector<const rt::ExportTable*>& tables() {
  static const std::vector<const rt::ExportTable*> all = {dravek_exports(), mostran_exports(), peltira_exports()};
  return all;
}

class Boundary : public driver::link::testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_TRUE(rt::set_data_dir(dir_));
    for (const rt::ExportTable* t : tables()) rt::register_library(t);
  }
};

// Every row names each of its parameters (as many names as kind letters, none
// empty) and says in one line what the export does: the host's help reads them.
TEST_F(Boundary, EveryExportDeclaresItsParameterKindsNamesAndPurpose) {
  for (const rt::ExportTable* t : tables()) {
    for (size_t i = 0; i < t->count; ++i) {
      const rt::ExportEntry& e = t->entries[i];
      SCOPED_TRACE(std::string(t->library) + "." + e.name);
      ASSERT_NE(e.params, nullptr);
      for (const char* p = e.params; *p; ++p) EXPECT_NE(rt::kind_name(*p), nullptr) << *p;
      ASSERT_NE(e.param_names, nullptr);
      std::vector<std::string> names;
      for (std::string_view rest = e.param_names; !rest.empty();) {
        size_t comma = rest.find(", ");
        names.emplace_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
      }
      EXPECT_EQ(names.size(), std::strlen(e.params)) << e.param_names;
      for (const std::string& n : names) EXPECT_FALSE(n.empty() || n.find(',') != std::string::npos) << e.param_names;
      ASSERT_NE(e.purpose, nullptr);
      EXPECT_FALSE(std::string_view(e.purpose).empty());
      EXPECT_EQ(std::string_view(e.purpose).find('\n'), std::string_view::npos);
    }
  }
}

TEST(ExportTables, ExactlyTheListedNamesEachOnce) {
  const struct {
    const char* library;
    rt::ExportTableFn exports;
    const char* list;
  } cases[] = {
      {"DRAVEK", &dravek_exports, "driver/testdata/dravek_exports.txt"},
      {"MOSTRAN", &mostran_exports, "register/testdata/mostran_exports.txt"},
      {"PELTIRA", &peltira_exports, "invoices/testdata/peltira_exports.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    const rt::ExportTable* table = c.exports();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->library, c.library);
    std::set<std::string> names;
    for (size_t i = 0; i < table->count; ++i) {
      EXPECT_TRUE(names.insert(table->entries[i].name).second) << "exported twice: " << table->entries[i].name;
      EXPECT_NE(table->entries[i].fn, nullptr) << table->entries[i].name;
    }
    std::ifstream in(testkit::source_file(c.list));
    std::set<std::string> listed;
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) listed.insert(line);
    ASSERT_FALSE(listed.empty());
    for (const std::string& name : listed) EXPECT_EQ(names.count(name), 1u) << "not exported: " << name;
    for (const std::string& name : names) EXPECT_EQ(listed.count(name), 1u) << "exported, not listed: " << name;
  }
}

// One export of each subsystem.
TEST_F(Boundary, AWrongKindDoesNothingButTheBoxAndTheRightKindsStillWork) {
  const rt::Value d1(rt::Date::from_ymd(2024, 1, 1)), d2(rt::Date::from_ymd(2024, 1, 31));
  struct Case {
    const char* subsystem;
    const char* library;
    const char* name;
    rt::Args wrong;
    int bad_argument;
    rt::Args right;
    bool right_sends;  // the right call sends a frame
    bool port_open;    // the caller holds the port open around both calls
  };
  const Case cases[] = {
      {"link", "DRAVEK", "FP550_PROTOCOL", {"-", 5, "CUTTER", true}, 2, {"-", "", "CUTTER", true}, true, false},
      {"receipts", "DRAVEK", "FP550_STAMPAJ_FISKALNI", {"+", 101, 2}, 2, {"+", "101", "2"}, true, true},
      {"receipts: payment", "DRAVEK", "FP550_NAPLATI_FISKALNI", {"D", "+", 12.5}, 3, {"D", "+", "12.50"}, true, true},
      {"service", "DRAVEK", "FP550_PERIODICNI_IZVESTAJ", {"01.01.24", d2}, 1, {d1, d2}, true, false},
      {"articles", "DRAVEK", "FP550_ART_OBRISI", {101}, 1, {"00101"}, true, true},
      {"settings store",
       "MOSTRAN",
       "GETPRIVATEPROFILEINTA",
       {"KASA_CFG", "n", 7, 5},
       4,
       {"KASA_CFG", "n", 7, "KASA.INI"},
       false,
       false},
      {"VAT", "MOSTRAN", "PDV_STOPEUGRUPE", {"20"}, 1, {20}, false, false},
      {"register tables", "MOSTRAN", "KASA_BRISANJE_PERIODA", {"01.01.2024", d2}, 1, {d1, d2}, false, false},
      {"set-up", "MOSTRAN", "XKOLICINA_DECIMALI", {"kom", "12"}, 2, {"kom", 12}, false, false},
      {"dialogs", "DRAVEK", "COMPORT_INI", {"DA"}, 1, {}, false, false},
      {"report manager", "PELTIRA", "CHECKDBELOADED", {1}, 1, {"DBFNTX"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subsystem);
    // Answers for the error box and whatever the right call asks.
    script({"1", "key ESC", "1", "1", "1", "1"});
    if (c.port_open) {
      ASSERT_EQ(*rt::call("DRAVEK", "OTVORIPORT", {}), rt::Value(true));
    }
    size_t frames = sim_->received().size();
    Snapshot before = files_in(dir_);

    rt::Value result = *rt::call(c.library, c.name, c.wrong);
    EXPECT_TRUE(result.is_nil()) << rt::to_literal(result);
    EXPECT_EQ(sim_->received().size(), frames);
    EXPECT_EQ(files_in(dir_), before);
    ASSERT_FALSE(boxes().empty());
    const ui::LogEntry box = boxes().back();
    EXPECT_EQ(box.title, "GREŠKA U PROGRAMU"_w);
    ASSERT_EQ(box.lines.size(), 2u);
    EXPECT_EQ(box.lines[0], std::string("Funkcija: ") + c.name);
    EXPECT_EQ(box.lines[1].rfind("Argument " + std::to_string(c.bad_argument) + " je ", 0), 0u) << box.lines[1];

    size_t boxes_before = boxes().size();
    rt::call(c.library, c.name, c.right);
    if (c.right_sends) {
      EXPECT_GT(sim_->received().size(), frames);
    }
    for (size_t i = boxes_before; i < boxes().size(); ++i)
      EXPECT_NE(boxes()[i].title, "GREŠKA U PROGRAMU"_w) << boxes()[i].lines[0];
    if (c.port_open) rt::call("DRAVEK", "ZATVORIPORT", {});
  }
}

}  // namespace
