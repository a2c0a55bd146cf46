// One laser print in progress: the open page printer, the layout, the
// print switches read at the start, the package's services and the column
// origin that the blocks hand on. The blocks (header, item table, footer)
// take the row cursor and return the next free row.
#pragma once

#include <string>

#include "invoices/laser/package_services.h"
#include "platform/package/invoice_print.h"
#include "platform/printing/page_printer.h"

namespace invoices::laser {

// The fonts the blocks share, by the names the printer knows.
namespace fonts {
inline constexpr const char* k14 = "14.Verdana Bold";
inline constexpr const char* k12 = "12.Verdana Bold";
inline constexpr const char* k11 = "11.Verdana";
inline constexpr const char* k10 = "10.Verdana Bold";
inline constexpr const char* k9 = "9.Arial";
inline constexpr const char* k9b = "9.Arial Bold";
inline constexpr const char* k8 = "8.Arial";
inline constexpr const char* k7 = "7.Arial";
inline constexpr const char* k8c = "8.Verdana Bold";      // body text
inline constexpr const char* k8cc = "10.Verdana Bold";    // item table, landscape
inline constexpr const char* kDuga1 = "7.Verdana Bold";   // long form rows
inline constexpr const char* kDuga2 = "10.Verdana Bold";  // long form rows, landscape
inline constexpr const char* kAmount = "8.Arial Bold";
inline constexpr const char* kGrandTotal = "16.Verdana Bold";
inline constexpr const char* kBottom = "8.Courier New Bold";
inline constexpr const char* kBottomNumber = "10.Arial Bold";
inline constexpr const char* kVehicle = "12.Courier Bold";
}  // namespace fonts

// How the header opens: the seller block in the portrait steps or in the
// landscape layout's own, or no seller block and no pictures (a memorandum:
// paper with its own head, the boxes lower down).
enum class HeaderVariant { Standard, Landscape, Memorandum };

// What a laser layout is. Every rule that differs between layouts reads its
// row; nothing else compares layout names.
struct LaserLayout {
  const char* name;  // as STAMPA_LASER takes it: exact, upper case
  printing::Orientation orientation = printing::Orientation::Portrait;
  int rows = 0;  // the page grid; 0: the orientation's own
  int columns = 0;
  const char* row_font = nullptr;       // the package's item rows; nullptr: the font selected
  const char* table_font = fonts::k8c;  // what the item table leaves selected for the footer
  HeaderVariant header = HeaderVariant::Standard;
  bool vehicle_cards = false;  // a vehicle card under each item, and no catalogue band
  const package::ItemColumns* item_columns = &package::kShortForm;  // the package's item table
};

// The layout of that name; nullptr for any other name.
const LaserLayout* find_layout(const std::string& name);

struct PrintJob {
  printing::PagePrinter& printer;
  PackageServices& services;
  const LaserLayout& layout;
  PrintSwitches switches = {};
  std::string language = "srb";
  double column = 4;  // nCol
  int list_area = 0;  // the document list, on the document being printed

  bool english() const { return language == "eng"; }
  // Selects the font with the Central European code page. The names are the
  // layouts' own, each a font the printer knows; one it did not would keep
  // the current font.
  void font(const char* name) { (void)printer.set_font(name, printing::kCentralEurope); }
};

}  // namespace invoices::laser
