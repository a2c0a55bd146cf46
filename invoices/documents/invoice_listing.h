// The steps every invoice listing takes from the filled work tables to the
// report engine's preview: the document title, the work tables filled for
// the selected buyer, the listing's start (the header and buyer values, the
// twelve sums) and its end (the VAT summary, the preview), and the engine's
// call sequence. Each step works on the selected work area unless it says
// otherwise.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "invoices/documents/invoice_context.h"
#include "platform/tables/work_areas.h"
#include "runtime/exports.h"
#include "runtime/value.h"

namespace invoices::documents {

// The twelve item fields the invoice sums and the VAT summary total; each
// sum is a variable of the field's name without the trailing "_".
inline constexpr std::array<std::string_view, 12> kSummedFields = {"VRED_FBR_", "VRED_FAK_", "VRED_VPR_", "VRED_MPR_",
                                                                   "DKUR_",     "RABD_",     "EXTD_",     "INTD_",
                                                                   "RUCD_",     "PPOD_",     "PPUD_",     "PPZD_"};

// xMAF, the buyer code as stored, and the document number broj_fakture
// "F" + store + "-" + code, into the variables and the invoice.
void assign_document_number(InvoiceContext& invoice);
// anaziv, oznak_fakture and naziv_fakture from NAZIV_FAKTURE2.
void assign_document_title();

// Makes the empty work tables, fills the items (which leave the total in
// ZBIR and the invoice) and then the header row, and stamps the header with
// the title code and the invoice's store. False after a box when a step
// failed: no invoice is made from the tables then. The selection is kept.
[[nodiscard]] bool fill_work_tables(const std::string& list, const std::string& items, InvoiceContext& invoice);

// pro_minus_rabat and pdv_osnovica from the sums, and the template's captions.
void assign_sum_captions(bool retail);

// What sets one listing of the filled work tables apart from the other.
struct ListingKind {
  std::string no_items_text;  // the box's text for an items table without rows
  bool row_counts = false;    // brojac1 and brojac2: the rows of NASLOV and TABELA
};

// The VAT summary the items were totalled into, and how the total went.
struct SummedItems {
  std::string summary;
  tables::Status totalled;
};

// The steps a listing takes from the two filled work tables (closed) to its
// sums, with the buyer's record selected at the call: the title again,
// NASLOV and TABELA opened, the header's and the buyer's values, the items
// ordered and summed by rate (temporary files "1" and "2"). TABELA is left
// selected on its first row. Nothing when a table cannot be opened or the items table has no
// rows: then a box says so, nothing is left open and the buyer's area is
// selected.
std::optional<SummedItems> start_listing(const std::string& list, const std::string& items, const ListingKind& kind);
// The listing's end over the open work tables: PDV over the summary, the
// preview with template 1 (retail) or 2, everything closed. False after a
// box when the summary could not be opened or the preview was not made;
// NIL after the preview.
rt::Value finish_listing(const SummedItems& sums, rt::ExportFn preview, bool retail);
// Ends a listing whose work table `table` could not be prepared further:
// everything closed, a box naming the table and the cause. False.
rt::Value abandon_listing(const std::string& table, const tables::Status& st);

// Shows the template from REPORT of the program folder in the engine's
// preview over the open work areas TABELA and PDV, through the public
// manager FrPrn. False after a box when the template is missing, or when the
// preview's PDF was not made (the engine's GetErrors names why); NIL after
// the preview. An engine file that is not there is a run-time error of the
// export `caller` ("Nema programa:" and the places looked in): nothing was
// shown, and the host's run ends as after any failure inside a call.
rt::Value show_in_engine(const std::string& template_name, const char* caller);

}  // namespace invoices::documents
