// Tests only: a data folder with a stored document ready for a laser print
// (the document list on the document, the partner tables, the caller's
// named variables), the fixture package and the recording printer in place.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "invoices/laser/laser_package_fixture.h"
#include "invoices/laser/laser_driver.h"
#include "invoices/laser/recorded_print_fixture.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/xbase_date.h"
#include "testing/status_checks.h"

namespace invoices::laser::testing {

// Builds the test's state in its constructor in a fixed order and puts the previous package
// services back in its destructor. The document list SPISAK stays open in area 3 for the whole
// test.
class LaserFixture : public LaserFolder {
 public:
  explicit LaserFixture(bool printer_fails = false) {
    rt::set_century(true);
    script_ = &ui::install_script({});
    // set_package_services returns the services it replaces; they are kept in previous_ for the
    // destructor. package_ points into the object now owned by the services.
    auto pkg = std::make_unique<FixturePackage>();
    package_ = pkg.get();
    previous_ = set_package_services(std::move(pkg));
    // printer_fails is handed only to the recorded print's install.
    print_.install(printer_fails);
    make_table("KUP", partner_fields(),
               {{{"KUDS_", "0101"},
                 {"KUDN_", "Prodavnica Jelena"},
                 {"MEST_", "Beograd"},
                 {"ADRE_", "Bulevar 1"},
                 {"POST_", "11000"},
                 {"PIB_", "100200300"},
                 {"REPU_", "Srbija"},
                 {"LICE_", "Petar"},
                 {"TFON_", "011/123"},
                 {"MBR_", "07654321"}}},
               "KUP_S", "KUDS_");
    make_table("SPISAK",
               {{"BRJ0_", 'C', 10},
                {"OPST_", 'C', 2},
                {"BRJ1_", 'C', 12},
                {"DAT0_", 'D', 8},
                {"DAT1_", 'D', 8},
                {"VAL1_", 'D', 8},
                {"DOBS_", 'C', 4},
                {"DOBN_", 'C', 40}},
               {{{"BRJ0_", "42"},
                 {"OPST_", "08"},
                 {"BRJ1_", " UG-7 "},
                 {"DAT0_", rt::Date::from_ymd(2024, 9, 2)},
                 {"DAT1_", rt::Date::from_ymd(2024, 9, 1)},
                 {"VAL1_", rt::Date::from_ymd(2024, 9, 17)},
                 {"DOBS_", "0101"},
                 {"DOBN_", "Prodavnica Jelena iz dokumenta"}}});
    // Area 3 and Spi_dok_s agree, so STAMPA_LASER takes SPISAK's single record, document 42, as
    // the document to print.
    tables::select_area(3);
    EXPECT_OK(tables::use("SPISAK", {.alias = "SPISAK", .exclusive = false}));
    rt::vars::set_public("Spi_dok_s", 3);
    rt::vars::set_public("DB_adresa", path());
    rt::vars::set_public("P_MESTO", " Beograd ");
    rt::vars::set_public("F_IRMA", "Knjizara Slovo");
    rt::vars::set_public("OBJEKATIME", "Prodavnica 1");
    rt::vars::set_public("naziv_dokumenta", "RAČUN"_w);
  }
  ~LaserFixture() { set_package_services(std::move(previous_)); }

  FixturePackage& package() { return *package_; }
  RecordedPrint& print() { return print_; }
  ui::ScriptedFrontEnd& script() { return *script_; }

  void add_items(int n, const std::string& prefix = "Knjiga ") {
    // Codes are zero-padded to five digits. For example, i = 7 gives code "00007", name "Knjiga
    // 7", quantity 2 and price 107.
    for (int i = 1; i <= n; ++i)
      package_->items.push_back(
          {.code = rt::strzero(i, 5), .name = prefix + std::to_string(i), .quantity = 2, .price = 100.0 + i});
  }
  // Answers for the next n one-button boxes.
  void answer_boxes(int n) {
    // Each box gets the scripted answer "1", one per box.
    for (int i = 0; i < n; ++i) script_->add("1");
  }
  // STAMPA_LASER(layout) as the host calls it.
  rt::Value print_layout(const rt::Value& layout) { return rt::invoke(STAMPA_LASER, rt::Args{layout}); }

 private:
  FixturePackage* package_ = nullptr;
  std::unique_ptr<PackageServices> previous_;
  RecordedPrint print_;
  ui::ScriptedFrontEnd* script_ = nullptr;
};

}  // namespace invoices::laser::testing
