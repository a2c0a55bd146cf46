// One laser print in progress: the open page printer, the layout, the
// print switches read at the start, the package's services and the column
// origin that the blocks hand on. The blocks (header, item table, footer)
// take the row cursor and return the next free row.
#pragma once

#include <string>

#include "invoices/laser/package_services.h"
#include "platform/printing/page_printer.h"

namespace invoices::laser {

enum class Layout { Mala, Velika, Vozila, Memorandum, Dugacka, DugackaLandscape, Other };

// The layout of a name (exact, upper-case names); Other for any other.
Layout layout_of(const std::string& name);
bool is_long_form(Layout layout);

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

struct PrintJob {
  printing::PagePrinter& printer;
  PackageServices& services;
  std::string layout_name = {};
  Layout layout = Layout::Mala;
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
