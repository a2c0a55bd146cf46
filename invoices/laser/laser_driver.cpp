/*
 * Runs the laser print of the document selected in the document list. STAMPA_LASER checks the
 * layout name, the vehicle register and the package's services, publishes the language and the
 * print switches as named variables, then hands over to print_document. print_document copies the
 * document into the extraction's work tables, stops with a box when the document is missing or
 * empty, and makes a returns document's values positive. print_invoice then opens the page printer
 * and prints header, item table and footer in that order. The extracted tables are removed on
 * every outcome, and the list's area is selected again after each step.
 */
#include "invoices/laser/laser_driver.h"

#include <cmath>

#include "invoices/laser/current_job.h"
#include "invoices/laser/invoice_footer.h"
#include "invoices/laser/invoice_header.h"
#include "invoices/laser/item_table.h"
#include "platform/base/boxes.h"
#include "platform/base/table_failure.h"
#include "platform/base/program_services.h"
#include "platform/package/shared_variables.h"
#include "platform/printing/destination.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::laser {

namespace vars = package::vars;

namespace {

// A function-local static, so the opener exists on first use; it stays empty until
// set_printer_opener installs one.
PrinterOpener& opener() {
  static PrinterOpener o;
  return o;
}

std::unique_ptr<printing::PagePrinter> open_job_printer(const printing::PageSetup& setup, bool dialog) {
  // An empty opener falls back to the configured destination of printing::open_printer.
  if (opener()) return opener()(setup, dialog);
  return printing::open_printer(setup, dialog);
}

std::string in_data_folder(const char* name) { return rt::vars::get("DB_adresa").text_or("") + "\\" + name; }

// The package's switches as the named variables the print declares for
// itself and for the package's row printers; a banner replaces the seller
// block and the logo.
PrintSwitches read_switches(PackageServices& services) {
  PrintSwitches s = services.switches();
  // The logo test runs before the banner's overrides. With logo and banner both 1, the BMP name is
  // still declared, but the logo switch goes out as 0.
  if (s.logo == 1) rt::vars::declare_private("cNaziv_fajla_logo_slike_BMP", in_data_folder("LOGO1.BMP"));
  if (s.banner == 1) {
    s.seller_block = 0;
    s.logo = 0;
    rt::vars::declare_private("cNaziv_fajla_logo_slike_JPG", in_data_folder("LOGO1.JPG"));
  }
  // Each switch is declared under the name the row printers look up. The banner's overrides are
  // already in s, so they reach both these variables and the returned switches.
  const std::pair<const char*, int> vars[] = {
      {"printer_dialog", s.printer_dialog},
      {"stampajoznakefirmenafakturi", s.seller_block},
      {"stampajlogoslikunafakturi", s.logo},
      {"stampajbanerslikunafakturi", s.banner},
      {"stampa_kataloskog_broja", s.catalogue},
      {"stampa_pdvtabele", s.vat_table},
      {"pecat_i_potpis", s.stamp},
      {"stampa__opisa_artikla", s.descriptions},
  };
  for (const auto& [name, value] : vars) rt::vars::declare_private(name, value);
  return s;
}

void stop_box(const std::string& first, const std::string& second) {
  ui::Box box;
  box.kind = ui::BoxKind::Error;
  box.title = "STOP";
  box.lines = {first, second};
  ui::message(box);
}

void vehicle_register_missing() {
  ui::tone(4000, 1);
  base::C_GRESKA(
      "Spisak tehničkih podataka o vozilima nije nađen\r \r"
      "Spisak tehničkih podataka o vozilima formira se\r"
      "iz referata Artikli na zalihama - Spisak artikala\r"
      "iz koga se za šifru artikla otvara Kartica Vozila\r"
      "sa podacima neophodnim za registrovanje vozila.\r "_w,
      "VOZILA.DBF");
}

// Every number of the selected table's current record as its absolute value.
tables::Status make_record_positive() {
  // Fields are numbered from 1 to fcount, and fields that are not numbers are left as they are.
  // The first failing replace is returned, and fields before it stay changed.
  for (int i = 1; i <= tables::fcount(); ++i) {
    const rt::Value v = tables::field_get(tables::field_name(i));
    if (!v.is_number()) continue;
    if (tables::Status st = tables::replace(tables::field_name(i), std::fabs(v.as_number())); !st.ok()) return st;
  }
  return {};
}

// A returns document's work tables (items, VAT rates, currencies), every
// value made positive. False after a box when one cannot be opened
// exclusively or written.
bool make_document_positive() {
  // KeepSelection puts back the selected area on every return, including the early false ones.
  tables::KeepSelection keep;
  for (std::string_view var : {vars::radni_DOK, vars::radni_TAR, vars::radni_VAL}) {
    const std::string table = rt::vars::get(var).text_or("");
    // The table is opened in a new area so the list's area is not disturbed. When the open fails,
    // the network error flag is cleared before the box.
    if (!tables::use(table, {.exclusive = true, .new_area = true}).ok()) {
      tables::set_neterr(false);
      base::C_GRESKA("Radna tabela dokumenta nije dostupna: "_w + table, "STOP");
      return false;
    }
    tables::Status st = tables::for_each_record(make_record_positive);
    // The area is closed whether or not the pass succeeded, and the close's status is folded into
    // st, so table_written judges both.
    st.also(tables::close_area());
    // A failure stops at this table; tables handled before it stay made positive.
    if (!base::table_written(st, table)) return false;
  }
  return true;
}

// Header, item table and footer on a printer opened for the layout, with the
// document list selected; false when the printer did not open or its output
// failed (said in a box).
bool print_invoice(PackageServices& services, const std::string& title, const LaserLayout& layout,
                   const PrintSwitches& switches) {
  tables::KeepSelection keep;
  const printing::PageSetup setup{
      .orientation = layout.orientation, .rows = layout.rows, .columns = layout.columns, .job_name = rt::rtrim(title)};
  std::unique_ptr<printing::PagePrinter> printer = open_job_printer(setup, switches.printer_dialog == 1);
  // A null printer and an inactive one both count as not opened.
  if (!printer || !printer->lActive()) {
    base::C_GRESKA("Printer ne radi", "Stop");
    return false;
  }
  // The frame scopes oblik and q to this print. Resetting zadnji_red and the page to 1 starts
  // every print's rows and page numbers anew.
  rt::vars::PrivateFrame frame;
  rt::vars::declare_private("oblik", std::string(layout.name));
  rt::vars::declare_private("q", 1.8);
  rt::vars::set_public(vars::zadnji_red, 0);
  printer->set_nPage(1);

  PrintJob job{.printer = *printer,
               .services = services,
               .layout = layout,
               .switches = switches,
               .language = rt::vars::get("language").text_or("srb"),
               .list_area = keep.area()};
  CurrentJob current(job);
  // The row threads through the parts: each returns the next free row, and the next part starts
  // there. The list is reselected between parts because a part may leave another area selected.
  double row = print_header(job, 1);
  tables::select_area(keep.area());
  row = print_item_table(job, row);
  tables::select_area(keep.area());
  print_footer(job, row);
  tables::select_area(keep.area());

  // A failed output has been said in a box by the printer.
  return printer->close().ok();
}

rt::Value print_document(PackageServices& services, const LaserLayout& layout, const PrintSwitches& switches,
                         int list_area) {
  tables::select_area(list_area);
  const std::string number = tables::field_text_as_stored("BRJ0_");
  rt::vars::declare_private("sif", number);
  rt::vars::declare_private("BRJ0", number);
  rt::vars::declare_private("Spi_por_s", 15);
  // The list's OPST_ goes into POVRATNICA; "PO" marks a returns document below.
  rt::vars::assign("POVRATNICA", tables::field_text_as_stored("OPST_"));

  // The extraction may select other areas, so the list is selected again at once.
  const Extraction q = services.extract_document(number);
  tables::select_area(list_area);
  bool printed = false;
  if (q == Extraction::NoDocument) {
    stop_box("Nema dokumenta broj " + number, "(nema upisanih podataka za dokument)");
  } else if (q == Extraction::Empty) {
    stop_box("Nema podataka u dokumentu broj " + number, "(dokument je prazan - podaci obrisani)");
  } else if (q == Extraction::Failed) {
    // The extraction's box has named the table and the cause.
  } else if (rt::vars::get("POVRATNICA").text_or("") != "PO" || make_document_positive()) {
    tables::select_area(list_area);
    rt::vars::assign("radno_podrucje_dbf", base::GDE_SAM());
    printed = print_invoice(services, "RAČUN "_w + number, layout, switches);
  }
  tables::select_area(list_area);
  // The extracted tables are removed after every branch, including NoDocument, Empty and Failed.
  services.remove_extracted();
  tables::select_area(list_area);
  return printed;
}

}  // namespace

PrinterOpener set_printer_opener(PrinterOpener o) {
  // The swap puts the new opener in place and leaves the old one in o, which is returned.
  std::swap(opener(), o);
  return o;
}

rt::Value STAMPA_LASER(const rt::Args& args) {
  // A non-text argument, including a missing one, selects "MALA".
  const std::string name = args[0].is_text() ? args[0].as_text() : std::string("MALA");
  // When Spi_dok_s holds no number, the currently selected area is taken as the list.
  const int list_area = static_cast<int>(rt::vars::get(vars::Spi_dok_s).number_or(tables::current_area()));
  const LaserLayout* layout = find_layout(name);
  if (layout == nullptr) {
    // A misspelt name would print a document with a total and no items.
    base::C_GRESKA("Nepoznat oblik dokumenta: "_w + name, "STOP");
    return false;
  }
  // Only a layout with vehicle cards needs VOZILA.DBF. This path returns the number 0, not false.
  if (layout->vehicle_cards && !rt::file_exists("VOZILA.DBF")) {
    vehicle_register_missing();
    return 0;
  }
  PackageServices* services = package_services();
  if (services == nullptr) {
    base::C_GRESKA("Štampa dokumenta nije podešena."_w, "STOP");
    return false;
  }
  // REFERAT becomes "FAKTURA" only when it holds no text.
  if (!rt::vars::holds(vars::REFERAT, rt::Type::Text)) rt::vars::assign(vars::REFERAT, "FAKTURA");
  std::string language = services->language();
  rt::vars::set_public("language", language.empty() ? std::string("srb") : language);
  const PrintSwitches switches = read_switches(*services);
  rt::vars::declare_private("oznake_objekta_kep", services->store_marks());
  const rt::Value result = print_document(*services, *layout, switches, list_area);
  tables::select_area(list_area);
  return result;
}

}  // namespace invoices::laser
