// LISTBOX_IOB: the list dialog of the firm's store objects.
#include <string>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/base/program_services.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/form.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "register/setup/store_object.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace mostran::setup {
namespace {

// A kind is listed when rt::contained_in finds it in this comma-separated text, compared as
// stored, so a blank kind "  " is not found. Of kStores in the tests, R0, K1 and P0 are listed,
// while M1 and the blank kind are not.
constexpr const char* kAllowedKinds = "R0,P0,K1,U1";
// Name of the list control. It also receives the first focus and is the name the test scripts pick
// from ("pick objekti 2").
constexpr const char* kList = "objekti";

// One listed store object, with each field as stored and its padding kept, ready for
// store_object_line.
struct StoreRow {
  std::string code;
  std::string name;
  std::string kind;
};

// Missing is kept apart from Failed so that the caller can show its own "no list" box instead of a
// table failure box.
enum class Read { Ok, Missing, Failed };

// The listed store objects in the order of SP_OB_S.NTX. Failed: the list or
// its index could not be opened or read through, `failure` says why.
Read read_store_rows(std::vector<StoreRow>& rows, tables::Status& failure) {
  tables::KeepSelection keep;
  if (!rt::file_exists("SP_OB.DBF")) return Read::Missing;
  tables::UseOptions options;
  // The list is opened shared in a new work area, since it is only read here.
  options.exclusive = false;
  options.new_area = true;
  failure = base::use_table("SP_OB.DBF", options);
  if (!failure.ok()) return Read::Failed;
  // The order list is replaced by SP_OB_S.NTX so the walk runs in code order. With kStores the
  // listed rows come out as 02, 05, 09.
  failure = tables::order_list_clear();
  if (failure.ok()) failure = tables::order_list_add("SP_OB_S.NTX");
  // The loop runs at most reccount steps. Any failed go_top or skip ends it early, and Failed is
  // returned.
  const uint32_t count = tables::reccount();
  if (failure.ok()) failure = tables::go_top();
  for (uint32_t i = 0; failure.ok() && i < count; ++i) {
    // The kind is taken untrimmed, so containment checks the stored two characters.
    const std::string kind = tables::field_text_as_stored("OZNAK_");
    if (rt::contained_in(kind, kAllowedKinds)) {
      rows.push_back({tables::field_text_as_stored("SIFRA_"), tables::field_text_as_stored("NAZIV1_"), kind});
    }
    failure = tables::skip(1);
  }
  (void)tables::close_area();  // only read
  return failure.ok() ? Read::Ok : Read::Failed;
}

// KOJI_RED: the first marked row of the list box, 0 when none.
int marked_row(const rt::Value& row) { return static_cast<int>(row.number_or(0)); }

// row is bound by reference, so the take action reads the mark the list holds at the moment Enter
// or a selection fires.
ui::Form build_form(const std::vector<StoreRow>& rows, rt::Value& row) {
  ui::Form form;
  form.title = "Lista dozvoljenih objekata:";
  form.size = {46, 14};
  form.first_focus = kList;

  ui::Control& picture = form.bitmap({0, 0}, {}, rt::in_program_dir("GRELM.DLL") + ",11016");
  picture.name = "oBitMap";
  // The current store comes from radniobjekat, which LISTBOX_IOB sets just before from
  // NAZIV_OBJEKTA. A recorded "00 nista" shows as "Objekat:  nista".
  ui::Control& current = form.text({0, 5}, "Objekat: " + rt::vars::get("radniobjekat").text_or(""));
  current.look.font = "8.Helv Bold";
  form.text({1, 5}, "PREUZMI I AKTIVIRAJ OBJEKAT SA OVE LISTE");

  std::vector<std::string> shown;
  // Each shown line is a blank, the code, two blanks and the name padded to 25, for example " 02
  // Pijaca                   ".
  for (const StoreRow& r : rows) shown.push_back(" " + r.code + "  " + rt::padr(r.name, 25));
  // The list selection and the Enter button share this action: it copies the marked row into nRed,
  // sounds a tone and ends the form.
  const ui::Action take = [&row](ui::FormSession& s) {
    rt::vars::assign("nRed", marked_row(row));
    ui::tone(2400);
    s.end();
  };
  ui::Control& list = form.list_box(kList, {2.4, 0}, {44, 8}, shown, ui::Binding::reference(row));
  list.look.font = "12.Courier";
  list.look.foreground = 9;
  list.look.background = -2;
  list.on_select = take;

  ui::Control& choose = form.button({12, 0}, {14, 1.2}, "(Enter) Preuzmi", ui::kKeyEnter, take);
  choose.look.tooltip = "Preuzmi šifru izabranog objekta"_w;
  choose.look.pointer = "51";
  const std::string end_caption = rt::vars::get("b_end").text_or("Izlaz");
  // Leaving by this button sets nRed to 0, so the caller records nothing.
  ui::Control& cancel = form.end_button({12, 40}, {5, 1.2}, end_caption, ui::kKeyEsc,
                                        [](ui::FormSession&) { rt::vars::assign("nRed", 0); });
  cancel.name = "odustani";
  cancel.look.tooltip = "Odustani od preuzimanja objekta";
  cancel.look.pointer = "51";
  return form;
}

}  // namespace

rt::Value LISTBOX_IOB(const rt::Args&) {
  tables::KeepSelection keep;
  // REFERAT is left as "KASA" after the call, whatever it held before.
  rt::vars::assign("REFERAT", "KASA");
  // nRed is private to this call; the tests find no nRed after it returns.
  rt::vars::declare_private("nRed", 0);

  std::vector<StoreRow> rows;
  tables::Status failure;
  switch (read_store_rows(rows, failure)) {
    case Read::Ok:
      break;
    case Read::Missing:
      base::C_GRESKA("Nema spiska objekata firme", "STOP");
      return false;
    case Read::Failed:
      // A table held by another program has already been reported on the locking path, so only
      // other failures get a box here.
      if (!base::held_by_another(failure)) base::table_failure_box(failure, "Spisak objekata");  // else told already
      return false;
  }

  rt::vars::assign("radniobjekat", rt::invoke(NAZIV_OBJEKTA, {}));
  // The first row starts marked, or none when no store is of an allowed kind.
  rt::Value row = rows.empty() ? 0 : 1;
  ui::Form form = build_form(rows, row);
  ui::run_form(form);

  const int chosen = static_cast<int>(rt::vars::get("nRed").number_or(0));
  // Cancel (0) or any row outside the list returns false with the file untouched.
  if (chosen < 1 || chosen > static_cast<int>(rows.size())) return false;
  const StoreRow& r = rows[static_cast<size_t>(chosen - 1)];
  // Picking row 2 of 02, 05, 09 writes "05 Prodavnica Centar         R0".
  return record_store_object(store_object_line(r.code, r.name, r.kind));
}

}  // namespace mostran::setup
