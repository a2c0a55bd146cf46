#include "invoices/laser/item_table.h"

#include <optional>

#include "invoices/laser/box_text.h"
#include "invoices/laser/page_grid.h"
#include "invoices/laser/vehicle_card.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exact_number.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace invoices::laser {

namespace vars = package::vars;
using tables::field_text_as_stored;

namespace {

constexpr const char* kTotalPicture = "@ 999,999,999,999.99";
constexpr double kTotalFrameLeft = 56;
constexpr double kTotalFrameRight = 78;
constexpr double kTotalFrameHeight = 1.8;  // rows
constexpr double kTotalTextRight = 77.3;
constexpr double kTotalTextInset = 0.7;  // columns kept free right of the frame's left side

// Each running sum and the item field it adds up.
struct RunningSum {
  const char* sum;
  const char* field;
};
constexpr RunningSum kRunningSums[] = {
    {"Z_VRED_FBR", "VRED_FBR_"}, {"Z_RABD", "RABD_"},         {"Z_VRED_FAK", "VRED_FAK_"}, {"Z_EXTD", "EXTD_"},
    {"Z_INTD", "INTD_"},         {"Z_VRED_NAB", "VRED_NAB_"}, {"Z_RUCD", "RUCD_"},         {"Z_VRED_VPR", "VRED_VPR_"},
    {"Z_PPUD", "PPUD_"},         {"Z_PPZD", "PPZD_"},         {"Z_PPOD", "PPOD_"},         {"Z_VRED_MPR", "VRED_MPR_"},
};

constexpr std::string_view kItemValues[] = {"XCENA", "XVRED", vars::xKupac, "vrednost_za_kupca", "CENA_BEZ_PDV"};

double var_number(std::string_view name) { return rt::vars::get(name).number_or(0); }
// An amount variable as the decimal it holds.
rt::Exact var_exact(std::string_view name) { return rt::Exact::of_double(var_number(name)); }
// The running sums are kept exact: each holds the decimal of its sum.
void add_to(const char* name, const rt::Exact& amount) {
  rt::vars::assign(name, (var_exact(name) + amount).to_double());
}

void declare_table_variables(double row) {
  for (const RunningSum& s : kRunningSums) rt::vars::declare_private(s.sum, 0);
  for (std::string_view name : kItemValues) rt::vars::declare_private(name, 0);
  for (const char* name : {"TAKSA", "VRED_BEZ_PDV", "ZVRED", "ZKUPAC", "br_stavki", "NAPLATI"})
    rt::vars::declare_private(name, 0);
  rt::vars::declare_private("UPIS", " ");
  rt::vars::declare_private("gore", row);
  rt::vars::declare_private("dole", 2);
}

bool service_invoice() { return rt::vars::get(vars::REFERAT).text_or("") == "FAKTURA USLUGA"; }

double print_catalogue_band(PrintJob& job, const std::string& article, double row) {
  const std::string text = catalogue_band_text(job.services.catalogue_entry(article));
  bool new_page = false;
  row = make_room(job, row, 1.5, &new_page);
  if (new_page) row = table_headings(job, row);
  // The shaded band ends short of the item row, its text clear of its outline.
  job.printer.box(row, 2, row + 1.3, 78, {.filled = true});
  job.printer.say(row + 0.2, co(job.column + 1), text);
  return row + 1.5;
}

// The long layouts' item values: the value and unit price without VAT.
void assign_values_without_vat() {
  const rt::Exact without_vat = var_exact(vars::xKupac) - tables::field_exact("PPOD_");
  rt::vars::assign("VRED_BEZ_PDV", without_vat.to_double());
  rt::vars::assign("CENA_BEZ_PDV",
                   rt::quotient_or_zero(without_vat, tables::field_exact("KOLI_")).rounded(2).to_double());  // NULA
}

// What follows an item row: the vehicle card (a layout with vehicle cards, which
// gives the register), or the article description when it is switched on.
double below_item_row(PrintJob& job, const VehicleRegister* vehicles, const std::string& article, double row) {
  if (vehicles != nullptr) {
    row = print_vehicle_card(job, *vehicles, article, row, job.column);
    job.font(fonts::k8c);
  } else if (job.switches.descriptions == 1) {
    row = job.services.article_description(job.printer, row, job.column);
  }
  return row;
}

double print_item(PrintJob& job, const VehicleRegister* vehicles, int items_area, double row) {
  add_to("br_stavki", rt::Exact(1));
  for (std::string_view name : kItemValues) rt::vars::assign(name, 0);
  job.services.item_values(service_invoice());
  tables::select_area(items_area);
  const std::string article = field_text_as_stored("ROBS_");

  if (job.switches.catalogue == 1 && !job.layout.vehicle_cards) row = print_catalogue_band(job, article, row);
  if (job.layout.item_columns->values_without_vat()) assign_values_without_vat();
  row = package_rows(job, RowPart::Row, row, [&](double r) { return below_item_row(job, vehicles, article, r); });
  tables::select_area(items_area);

  for (const RunningSum& s : kRunningSums) add_to(s.sum, tables::field_exact(s.field));
  add_to("TAKSA", tables::field_exact("KOLI_") * tables::field_exact("EXTD_"));
  return row;
}

double print_items(PrintJob& job, double row) {
  const std::string table = rt::vars::get(vars::radni_DOK).text_or("");
  tables::KeepSelection keep;
  if (const tables::Status opened = base::use_table(table, {.alias = "DOK", .exclusive = false, .new_area = true});
      !opened.ok()) {
    tables::set_neterr(false);
    if (!base::held_by_another(opened)) base::C_GRESKA("Stavke dokumenta nisu dostupne: "_w + table, "STOP");
    return row;
  }
  const int items_area = tables::current_area();
  // The vehicle cards read one register for the whole document.
  std::optional<VehicleRegister> vehicles;
  if (job.layout.vehicle_cards) vehicles.emplace();
  const tables::Status walked = tables::for_each_record([&] {
    row = print_item(job, vehicles ? &*vehicles : nullptr, items_area, row);
    tables::select_area(items_area);
    const int page = job.printer.nPage();
    row = page_break(job, row);
    if (job.printer.nPage() != page) row = table_headings(job, row);
    tables::select_area(items_area);
    return tables::Status();
  });
  (void)tables::close_area();  // only read
  // An item that cannot be read ends the print: no document with rows left out.
  tables::raise_if_failed(walked, table);
  return row;
}

double print_amount(PrintJob& job, double row) {
  const double total = var_number("ZKUPAC");
  const std::string caption = job.english() ? std::string("FOR CUSTOMER:") : rt::vars::get("PRIMA").text_or("");
  const std::string amount =
      job.english() ? rt::ltrim(rt::transform(total, kTotalPicture)) : job.services.amount_in_words(total);
  // The caption, the amount in words and the total's frame stay together,
  // above the page's bottom block. Words too long for the room beside the
  // frame take a line of their own above it. The total stands right-aligned
  // in its frame (any amount up to 999,999,999.99 fits).
  const std::optional<printing::PageFont> bold = printing::parse_font(fonts::kAmount);
  const double words_column = co(job.column + 1);
  const bool own_line = words_column + job.printer.columns_of(amount, bold) > kTotalFrameLeft - 0.5;
  const double frame = own_line ? 2 : 1;  // rows from the caption to the frame
  const double last = last_row_before_break(job.printer.nRows()) + 1;
  row = page_break(job, row + 1) - 1;
  if (row + frame + 2 > last) row = page_break(job, last + 1) - 1;
  job.printer.say(row, words_column, caption, {.font = bold});
  job.printer.say(row + 1, words_column, amount, {.font = bold});
  // The frame ends short of the next row and the total keeps clear of it
  // on every side: a total too wide for the room takes a smaller size.
  job.printer.box(row + frame, kTotalFrameLeft, row + frame + kTotalFrameHeight, kTotalFrameRight,
                  {.radius_x = 90, .radius_y = 90, .frame = 8});
  const BoxText figures =
      fit_box_text(job.printer, rt::alltrim(rt::transform(total, kTotalPicture)),
                   *printing::parse_font(fonts::kGrandTotal), kTotalTextRight - kTotalFrameLeft - kTotalTextInset);
  job.printer.say(row + frame + 0.2 + (16 - figures.font.points) / 40, kTotalTextRight, figures.text,
                  {.align = printing::Align::Right, .font = figures.font});
  row += frame;
  return row;
}

}  // namespace

std::string catalogue_band_text(const std::string& entry) {
  return rt::substr(entry, 1, 5) + "  " + rt::substr(entry, 7, 25) + "  " + rt::substr(entry, 33, 25) + "  " +
         rt::substr(entry, 59, 15) + "  " + rt::substr(entry, 75, 5);
}

double print_item_table(PrintJob& job, double row) {
  tables::KeepSelection keep;
  rt::vars::PrivateFrame frame;
  declare_table_variables(row);
  job.font(fonts::k8c);
  job.column = 4;
  row = table_headings(job, row);

  if (job.switches.catalogue == 1) job.services.catalogue_open(true);
  row = print_items(job, row);
  if (job.switches.catalogue == 1) job.services.catalogue_open(false);
  row = page_break(job, row);

  rt::vars::assign("ZVRED", 0);
  rt::vars::assign("ZKUPAC", 0);
  job.services.document_totals(service_invoice());
  tables::select_area(keep.area());
  row = page_break(job, row + 1);
  row = package_rows(job, RowPart::Total, row);
  row = print_amount(job, row);

  row = page_break(job, row + 2);
  job.font(job.layout.table_font);
  return row;
}

}  // namespace invoices::laser
