/*
 * Prints a vehicle card under an invoice item, from the vehicle register VOZILA.DBF.
 * VehicleRegister opens the register once in a work area of its own. print_vehicle_card selects
 * that area, looks for the article's record and, when the record's FLAG_ is "X", prints the lines
 * that vehicle_card_lines builds from the current record. The KeepSelection in each step selects
 * the caller's area again on return. The register must outlive every card printed with it, because
 * its destructor closes the area.
 */
#include "invoices/laser/vehicle_card.h"

#include "invoices/laser/page_grid.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"

namespace invoices::laser {
namespace {

// One card line: a caption padded to the 21 bytes the field comment gives, so the field texts
// start in one column, and the name of the field whose text follows it.
struct CardField {
  std::string caption;  // 21 bytes
  const char* field;
};

// Built on the first call and kept; the order here is the order of the printed lines.
const std::vector<CardField>& card_fields() {
  static const std::vector<CardField> fields = {
      {"Šifra artikla        "_w, "ROBS_"},    {"Vozilo/Naziv/Opis    ", "ROBN_"},
      {"Vrsta                ", "VRSTA_"},     {"Marka                ", "MARKA_"},
      {"Tip                  ", "TIP_"},       {"Broj šasije          "_w, "BRSASIJE_"},
      {"Broj motora          ", "BRMOTORA_"},  {"Snaga motora         ", "SMOTORA_"},
      {"Zapremina motora     ", "ZMOTORA_"},   {"Godina proizvodnje   ", "GODINAP_"},
      {"Masa praznog vozila  ", "MASA_"},      {"Broj sedišta         "_w, "SEDISTA_"},
      {"Boja                 ", "BOJA_"},      {"Vrata                ", "VRATA_"},
      {"Beleška              "_w, "BELESKA_"},
  };
  return fields;
}

void register_missing() { base::C_GRESKA("Nije nađen registar vozila VOZILA.DBF"_w, "STOP"); }

}  // namespace

// One blank line plus fifteen fields makes the sixteen lines of kVehicleCardLines; adding a field
// without raising that constant makes make_room reserve too little.
std::vector<std::string> vehicle_card_lines() {
  std::vector<std::string> lines = {" "};
  // Reads from whichever area is selected, so the register must be selected and positioned on the
  // record first.
  for (const CardField& f : card_fields()) lines.push_back(f.caption + tables::field_text_as_stored(f.field));
  return lines;
}

VehicleRegister::VehicleRegister() {
  tables::KeepSelection keep;
  // A missing file leaves area_ at 0, which print_vehicle_card reports as a missing register.
  if (!rt::file_exists("VOZILA.DBF")) return;
  if (!base::use_table("VOZILA", {.alias = "SIFARNIK", .exclusive = false, .read_only = true, .new_area = true})
           .ok()) {
    tables::set_neterr(false);
    return;
  }
  // Read before keep restores the caller's area, while the newly opened register is still current.
  area_ = tables::current_area();
}

VehicleRegister::~VehicleRegister() {
  if (area_ == 0) return;
  tables::KeepSelection keep;
  tables::select_area(area_);
  (void)tables::close_area();  // opened read-only
}

double print_vehicle_card(PrintJob& job, const VehicleRegister& vehicles, const std::string& article, double row,
                          double column) {
  tables::KeepSelection keep;
  // A closed register shows the box again for every card, and the row comes back unchanged.
  if (vehicles.area() == 0) {
    register_missing();
    return row;
  }
  tables::select_area(vehicles.area());
  // The record must match on the stored, untrimmed text of ROBS_; a locate that fails is raised
  // with the file's name.
  tables::raise_if_failed(tables::locate([&] { return tables::field_text_as_stored("ROBS_") == article; }),
                          "VOZILA.DBF");
  if (!tables::found()) {
    base::C_GRESKA("Šifra "_w + article + " nema karticu vozila", "STOP");
    return row;
  }
  // A record without "X" prints nothing and shows no box.
  if (tables::field_text_as_stored("FLAG_") != "X") return row;
  const std::vector<std::string> lines = vehicle_card_lines();

  bool new_page = false;
  // Reserves all sixteen lines at once; on a new page the headings come first and the card starts
  // below them.
  row = make_room(job, row, kVehicleCardLines, &new_page);
  if (new_page) row = table_headings(job, row);
  job.font(fonts::kVehicle);
  for (const std::string& line : lines) {
    job.printer.say(row, co(column + 1), line);
    row += 1;
  }
  return row;
}

}  // namespace invoices::laser
