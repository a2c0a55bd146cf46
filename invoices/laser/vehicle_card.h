// The vehicle card under an item of the "VOZILA" layout: sixteen lines of
// registration data from the vehicle register VOZILA.DBF in the data folder
// (kept by another program of the package; read here only).
#pragma once

#include <string>
#include <vector>

#include "invoices/laser/print_job.h"

namespace invoices::laser {

constexpr int kVehicleCardLines = 16;

// The card's lines from the selected area's current record: a blank line,
// then fifteen lines of a 21-character caption and the field's text.
std::vector<std::string> vehicle_card_lines();

// The vehicle register open for the cards of one document: VOZILA.DBF of
// the data folder, shared and read only, in a new work area as "SIFARNIK";
// closed with the object. A register that is missing or cannot be opened
// stays closed, and every card then says so in a box. The selection is kept.
class VehicleRegister {
 public:
  VehicleRegister();
  ~VehicleRegister();
  VehicleRegister(const VehicleRegister&) = delete;
  VehicleRegister& operator=(const VehicleRegister&) = delete;

  int area() const { return area_; }  // 0: not open

 private:
  int area_ = 0;
};

// The card of the article, when the register has a record whose ROBS_ is
// exactly the code and whose FLAG_ is "X": sixteen lines from the row at
// co(column + 1) in "12.Courier Bold", started on a new page (headings
// repeated) when they would not fit. Returns the row below the card, or
// the row when no card was printed; a register that is not open or an
// article without a card is said in a box. The caller's work area is
// selected again.
double print_vehicle_card(PrintJob& job, const VehicleRegister& vehicles, const std::string& article, double row,
                          double column);

}  // namespace invoices::laser
