#include "register/tables/period_deletion.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/tables/table_check.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "register/tables/database_tables.h"
#include "register/tables/table_ops.h"
#include "runtime/date.h"

namespace mostran::db {

namespace {

struct Period {
  rt::Date first;
  rt::Date last;
  bool fiscal_kept = false;
};

// Opens `name` exclusively in a new work area; the area number, or 0 after
// the failure was shown (the network-error box for a table in use, an error
// box naming the file and the cause otherwise).
int open_exclusive(const std::string& name) {
  ::tables::Status st = name.empty() ? ::tables::Status::not_found("", rt::CauseId::NoTableNameSet)
                                     : base::use_table(name, {.exclusive = true, .new_area = true});
  if (st.ok()) return ::tables::current_area();
  if (base::held_by_another(st)) return 0;  // named in the network box, where the operator gave up
  if (held_elsewhere(st))
    base::S_NET();
  else if (st.kind() == ::tables::Status::Kind::NotFound)
    base::C__GRESKA("NE POSTOJI TABELA:;" + name, "BRISANJE PERIODA");
  else
    base::C__GRESKA("TABELA NIJE OTVORENA:;" + name + ";" + ui::serbian_cause(st), "BRISANJE PERIODA");
  return 0;
}

// Whether the table of `area` can be read through before either table is
// changed: DAT0_ and ZNAK_ of the types the deletion reads, every record
// sound (a number field that is damaged stops the walk; asterisks, another
// program's empty number, do not). The failure names the table.
::tables::Status readable(int area) {
  static const std::vector<::tables::FieldInfo> kRead = {{"DAT0_", 'D', 8, 0}, {"ZNAK_", 'C', 1, 0}};
  ::tables::select_area(area);
  if (::tables::Status st = ::tables::fields_fit(::tables::area().table(), kRead); !st.ok()) return st;
  return ::tables::for_each_record([] { return ::tables::Status(); });
}

// Marks the rows of the period deleted in the table of `area`.
::tables::Status mark_period(int area, const Period& p) {
  ::tables::select_area(area);
  ::tables::WorkArea& a = ::tables::area();
  int date = a.field_index("DAT0_");
  int sign = a.field_index("ZNAK_");
  if (date < 0 || (p.fiscal_kept && sign < 0))
    return ::tables::Status::invalid(a.table().name() + ": no field DAT0_ or ZNAK_");
  return ::tables::delete_for([&a, date, sign, &p]() {
    rt::Value v = a.get(date);
    rt::Date d = v.is_date() ? v.as_date() : rt::Date();
    if (!(d >= p.first && d <= p.last)) return false;
    if (!p.fiscal_kept) return true;
    // ZNAK_ $ "F" on a one-character field: only "F" marks a fiscal row.
    return a.get(sign).text_or("") != "F";
  });
}

rt::Value delete_period(const rt::Args& args, bool fiscal_kept) {
  if (!args[0].is_date() || !args[1].is_date()) return false;
  Period period{args[0].as_date(), args[1].as_date(), fiscal_kept};

  ::tables::KeepSelection keep;
  int items = open_exclusive(name_from("KASA_STAV"));
  if (items == 0) return false;
  int headers = open_exclusive(name_from("KASA_BLOK"));
  if (headers == 0) {
    ::tables::select_area(items);
    (void)::tables::close_area();  // nothing written yet
    return false;
  }

  for (int area : {items, headers}) {
    if (::tables::Status st = readable(area); !st.ok()) {
      for (int open : {items, headers}) {
        ::tables::select_area(open);
        (void)::tables::close_area();  // nothing written yet
      }
      base::table_failure_box(st);
      return false;
    }
  }
  ::tables::Status st = mark_period(items, period);
  if (st.ok()) st = mark_period(headers, period);
  if (st.ok()) {
    ::tables::select_area(items);
    st = ::tables::pack();
  }
  if (st.ok()) {
    ::tables::select_area(headers);
    st = ::tables::pack();
  }
  for (int area : {items, headers}) {
    ::tables::select_area(area);
    ::tables::Status closed = ::tables::close_area();
    if (st.ok()) st = closed;
  }
  if (!st.ok()) {
    base::C__GRESKA(ui::serbian_cause(st), "BRISANJE PERIODA");
    return false;
  }
  rebuild_all_indexes();
  return true;
}

}  // namespace

rt::Value KASA_BRISANJE_PERIODA(const rt::Args& args) { return delete_period(args, false); }

rt::Value KASA_BRISANJE_PERIODA_NEFISKALNI(const rt::Args& args) { return delete_period(args, true); }

}  // namespace mostran::db
