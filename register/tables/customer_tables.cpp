/*
 * Defines the three customer tables' record layouts, their creators and their index plans. KUP
 * adds the walk-in customer only when its table was created. Each plan erases its old index files
 * first and purges marked rows. The two account plans share one purge rule that also drops
 * cancelled documents. The *_NTX exports hand their plan to build_indexes_told.
 */
#include "register/tables/customer_tables.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "register/tables/table_ops.h"

namespace mostran::db {

namespace {

// Writes the walk-in customer into the customer list when it has no row. The
// list is opened shared, as the host may already hold it.
void add_walk_in_customer() {
  ::tables::KeepSelection keep;
  ::tables::UseOptions shared_new;
  shared_new.exclusive = false;
  shared_new.new_area = true;
  // When another program holds the list, nothing is shown and no row is written; any other open
  // failure goes to S_NET.
  if (const ::tables::Status opened = base::use_table(kCustomers, shared_new); !opened.ok()) {
    if (!base::held_by_another(opened)) base::S_NET(kCustomers);
    return;
  }
  ::tables::Status st;
  // Only an empty table gets the row, so a list that already has customers is left as it is.
  if (::tables::reccount() == 0)
    st = ::tables::append_record(
        {{"KUDS_", "0001"}, {"KUDO_", "2"}, {"KUDN_", "DNEVNI PAZAR - SVI PROLAZNI KUPCI"}, {"KONT_", "2020"}});
  // The area is closed whether or not the append worked, and the close's status is folded into st
  // so that its failure is reported too.
  st.also(::tables::close_area());
  if (!st.ok()) base::C__GRESKA("Upis u " + std::string(kCustomers) + " nije uspeo:;" + ui::serbian_cause(st), kCustomers);
}

::tables::Condition removed_customer() { return field_is_one_of("KUDS_", {"****", "    "}); }

::tables::Condition removed_account() {
  ::tables::Condition by_code = removed_customer();
  ::tables::Condition cancelled = field_is_one_of("BRJ0_", {"PONISTENO   "});
  // Both conditions are captured by value, so the result outlives this call. A row goes when its
  // code is "****" or four blanks, or when BRJ0_ is "PONISTENO" padded to 12 characters.
  return [by_code, cancelled]() { return by_code() || cancelled(); };
}

}  // namespace

const std::vector<::tables::FieldInfo>& partner_record() {
  // TFON_ is a text field described with one decimal; the table engine keeps
  // text fields without decimals, and every reader takes it as text.
  static const std::vector<::tables::FieldInfo> fields = {
      {"KUDS_", 'C', 4, 0},   {"KUDO_", 'C', 1, 0},  {"VEZA_", 'C', 13, 0}, {"BARC_", 'C', 13, 0},
      {"KUDN_", 'C', 40, 0},  {"KUDU_", 'C', 40, 0}, {"ADRE_", 'C', 30, 0}, {"POST_", 'C', 5, 0},
      {"MEST_", 'C', 24, 0},  {"REPU_", 'C', 30, 0}, {"LICE_", 'C', 30, 0}, {"TFON_", 'C', 30, 1},
      {"TFAX_", 'C', 30, 0},  {"TLEX_", 'C', 30, 0}, {"ZIRO_", 'C', 30, 0}, {"MBR_", 'C', 30, 0},
      {"PIB_", 'C', 9, 0},    {"SDEL_", 'C', 5, 0},  {"IBAN_", 'C', 30, 0}, {"ACOD_", 'C', 30, 0},
      {"MAIL_", 'C', 40, 0},  {"WEBS_", 'C', 40, 0}, {"DATO_", 'D', 8, 0},  {"DATR_", 'D', 8, 0},
      {"ROK_", 'N', 8, 0},    {"RABAT_", 'N', 6, 2}, {"GRUPA_", 'C', 4, 0}, {"STATU_", 'C', 4, 0},
      {"NOTES_", 'C', 40, 0}, {"KONT_", 'C', 10, 0}, {"FLAG_", 'C', 1, 0},  {"ZNAK_", 'C', 1, 0},
  };
  return fields;
}

const std::vector<::tables::FieldInfo>& account_record() {
  static const std::vector<::tables::FieldInfo> fields = {
      {"BRJ0_", 'C', 12, 0},   {"VEZA_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"VAL1_", 'D', 8, 0},
      {"KUDS_", 'C', 4, 0},    {"KUDO_", 'C', 1, 0},  {"FLAG_", 'C', 1, 0}, {"DUGUJE_", 'N', 18, 2},
      {"PLATIO_", 'N', 18, 2}, {"OPIS_", 'C', 40, 0}, {"KIVO_", 'N', 7, 0}, {"STAV_", 'C', 12, 0},
      {"VDOK_", 'C', 2, 0},
  };
  return fields;
}

// The same fields as account_record in the same order, without OPIS_, STAV_ and VDOK_.
const std::vector<::tables::FieldInfo>& second_account_record() {
  static const std::vector<::tables::FieldInfo> fields = {
      {"BRJ0_", 'C', 12, 0},   {"VEZA_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"VAL1_", 'D', 8, 0},
      {"KUDS_", 'C', 4, 0},    {"KUDO_", 'C', 1, 0},  {"FLAG_", 'C', 1, 0}, {"DUGUJE_", 'N', 18, 2},
      {"PLATIO_", 'N', 18, 2}, {"KIVO_", 'N', 7, 0},
  };
  return fields;
}

rt::Value KUP(const rt::Args&) {
  // create_table's result decides whether the walk-in customer is added; a failed creation has
  // already shown its box.
  if (create_table(kCustomers, partner_record())) add_walk_in_customer();
  return {};
}

rt::Value KUPCI(const rt::Args&) {
  (void)create_table(kAccounts, account_record());  // no result to give; the box said it
  return {};
}

rt::Value KUPCIOS(const rt::Args&) {
  (void)create_table(kSecondAccounts, second_account_record());  // no result to give; the box said it
  return {};
}

BuildPlan customer_indexes() {
  return {.table = kCustomers,
          .indexes = {{kCustomersByCode, "KUDS_"}, {kCustomersByName, "KUDN_"}},
          .purge = removed_customer(),
          .erase_indexes_first = true};
}

BuildPlan account_indexes() {
  // The customer code followed by DTOS of the date groups the rows by customer and, within one
  // customer, orders them by date.
  return {.table = kAccounts,
          .indexes = {{kAccountsByCustomer, "KUDS_+DTOS(DAT0_)"}},
          .purge = removed_account(),
          .erase_indexes_first = true};
}

BuildPlan second_account_indexes() {
  return {.table = kSecondAccounts,
          .indexes = {{kSecondAccountsByCustomer, "KUDS_+ BRJ0_+ DTOS(DAT0_)"}},
          .purge = removed_account(),
          .erase_indexes_first = true};
}

rt::Value KUP_NTX(const rt::Args&) { return build_indexes_told(customer_indexes()); }

rt::Value KUPCI_NTX(const rt::Args&) { return build_indexes_told(account_indexes()); }

rt::Value KUPCIOS_NTX(const rt::Args&) { return build_indexes_told(second_account_indexes()); }

}  // namespace mostran::db
