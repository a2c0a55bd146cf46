#include "invoices/laser/buyer_data.h"

#include <string_view>

#include "invoices/documents/store_kinds.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::laser {
namespace {

enum class Take { AsStored, First37, Trimmed };

struct FieldRule {
  BuyerField element;
  const char* field;
  Take take;
};

// The partner record's fields (KUP.DBF and DOB.DBF alike) by element. The
// name is not here: a customer's comes from the document.
constexpr FieldRule kPartnerFields[] = {
    {kBuyerCode, "KUDS_", Take::AsStored},     {kBuyerKind, "KUDO_", Take::AsStored},
    {kBuyerPostCode, "POST_", Take::AsStored}, {kBuyerPlace, "MEST_", Take::First37},
    {kBuyerAddress, "ADRE_", Take::First37},   {kBuyerCountry, "REPU_", Take::First37},
    {kBuyerContact, "LICE_", Take::First37},   {kBuyerTelex, "TLEX_", Take::Trimmed},
    {kBuyerPhone, "TFON_", Take::Trimmed},     {kBuyerTaxNumber, "PIB_", Take::Trimmed},
    {kBuyerRegNumber, "MBR_", Take::Trimmed},
};

constexpr FieldRule kPupilFields[] = {
    {kBuyerCode, "KUDS_", Take::AsStored},     {kBuyerKind, "KUDO_", Take::AsStored},
    {kBuyerPostCode, "POSTA_", Take::Trimmed}, {kBuyerPlace, "MESTO_", Take::Trimmed},
    {kBuyerAddress, "ADRESA_", Take::Trimmed}, {kBuyerContact, "KONTAKT_", Take::Trimmed},
    {kBuyerTelex, "TEL3_", Take::Trimmed},     {kBuyerPhone, "TEL1_", Take::Trimmed},
    {kBuyerTaxNumber, "JMBG_", Take::Trimmed}, {kBuyerRegNumber, "JMBG_", Take::Trimmed},
};

std::string take(const FieldRule& rule) {
  std::string text = tables::field_text_as_stored(rule.field);
  switch (rule.take) {
    case Take::AsStored:
      return text;
    case Take::First37:
      return rt::left(text, 37);
    case Take::Trimmed:
      return rt::alltrim(text);
  }
  return text;
}

template <size_t N>
void take_fields(BuyerData& data, const FieldRule (&rules)[N]) {
  for (const FieldRule& rule : rules) data[rule.element] = take(rule);
}

BuyerData blank_data() {
  BuyerData data;
  data.fill(" ");
  return data;
}

BuyerData not_found(const std::string& code, const std::string& caption) {
  BuyerData data = blank_data();
  data[kBuyerCode] = code;
  data[kBuyerCaption] = caption;
  return data;
}

bool is_blank(const std::string& code) { return rt::alltrim(code).empty(); }

// The key of every partner table's index by code.
constexpr const char* kCodeKey = "KUDS_";

// Builds the partner table's index by code again, with the table held
// alone, together with the rest of the table's indexes that do not fit it
// (a look-up that found one not fitting marked them all); each build is
// said while it runs. Where the table cannot be had alone (this program's
// own areas or another register hold it) nothing is built: the cause is
// told, and the register's next start builds them.
tables::Status rebuild_code_index(const char* table, const char* index) {
  tables::KeepSelection keep;
  tables::Status st = base::use_table(table, {.alias = "PARTNER_NTX", .exclusive = true, .new_area = true});
  if (st.ok()) st = tables::rebuild_index_group({{.file = index, .key = kCodeKey}});
  if (tables::Status closed = tables::close_area(); st.ok()) st = closed;
  tables::set_neterr(false);
  return st;
}

// The box of a look-up that could not be made: the table, the code the
// operator looked up and the cause.
void tell_unread(const char* table, const std::string& code, const tables::Status& st) {
  base::C_GRESKA("Podaci za šifru "_w + rt::alltrim(code) + " iz " + table + ".DBF nisu pročitani:\r\n"_w +
                     ui::serbian_cause(st),
                 "STOP");
}

// Opens the partner table with its index by code, shared and read-only. An
// index that is missing, was left behind by a rewrite of the table or was
// found not fitting it is built again first. False when the table cannot
// be read: a table held exclusively elsewhere gives the not-found values, as
// it always did; any other cause, and an index that cannot be built again,
// is told in a box, so the document never loses the buyer's data
// unannounced.
bool open_partner(const char* table, const char* index, const std::string& code) {
  if (!tables::index_agrees(table, index)) {
    if (tables::Status st = rebuild_code_index(table, index); !st.ok()) {
      tell_unread(table, code, st);
      return false;
    }
  }
  tables::Status st = base::use_table(
      table, {.alias = table, .exclusive = false, .read_only = true, .new_area = true, .indexes = {index}});
  if (st.ok()) return true;
  tables::set_neterr(false);
  if (st.kind() != tables::Status::Kind::Locked) tell_unread(table, code, st);
  return false;
}

// Seeks the code in a partner table and takes the record's fields, the name
// cut to 37 characters unless the caller takes it from elsewhere.
void look_up_partner(BuyerData& data, const std::string& code, const char* table, const char* index, bool take_name) {
  tables::KeepSelection keep;
  if (!rt::file_exists(std::string(table) + ".DBF")) return;
  if (!open_partner(table, index, code)) return;
  // A look-up that fails (an index found not fitting its table) is told: the
  // document never takes another partner's data, nor loses the buyer's
  // unannounced. The table's indexes are marked then, and the next look-up
  // builds them again.
  if (const tables::Status sought = tables::seek(rt::Value(code)); !sought.ok()) {
    tell_unread(table, code, sought);
  } else if (tables::found()) {
    take_fields(data, kPartnerFields);
    if (take_name) data[kBuyerName] = rt::left(tables::field_text_as_stored("KUDN_"), 37);
  }
  (void)tables::close_area();  // opened read-only
}

// The school and publisher variants: the same lookup in their own table.
BuyerData partner_data(const std::string& code, const std::string& caption, const char* table, const char* index) {
  if (is_blank(code)) return blank_data();
  BuyerData data = not_found(code, caption);
  look_up_partner(data, code, table, index, true);
  return data;
}

std::string code_argument(const rt::Args& args) { return args[0].text_or(""); }

}  // namespace

BuyerData customer_data(const std::string& code_in) {
  // The document's fields are read where the caller stands.
  const std::string document_code = tables::field_text_as_stored("DOBS_");
  const std::string document_name = tables::field_text_as_stored("DOBN_");
  const std::string shown_name = document_name.empty() ? " " : document_name;
  if (documents::is_material_store(rt::vars::get("OTIP").text_or(""))) {
    BuyerData data = blank_data();
    data[kBuyerCode] = document_code.empty() ? " " : document_code;
    data[kBuyerName] = shown_name;
    data[kBuyerPostCode] = "Magacin materijala " + rt::vars::get("MAG").text_or("");
    data[kBuyerCountry] = rt::vars::get("MAG_NAZ").text_or(" ");
    data[kBuyerCaption] = "ZA POGON";
    return data;
  }
  const std::string code = code_in.empty() ? document_code : code_in;
  BuyerData data = not_found(code, "ZA KUPCA");
  look_up_partner(data, code, "KUP", "KUP_S", false);
  data[kBuyerName] = shown_name;
  return data;
}

BuyerData pupil_data(const std::string& code) {
  if (is_blank(code)) return blank_data();
  BuyerData data = not_found(code, "ZA KUPCA");
  tables::KeepSelection keep;
  if (!tables::select_alias("SIF")) return data;
  if (!tables::locate([&] { return tables::field_text_as_stored("KUDS_") == code; }).ok() || !tables::found())
    return data;
  take_fields(data, kPupilFields);
  data[kBuyerName] = tables::field_text_trimmed("PREZIME_") + " " + tables::field_text_trimmed("IME_");
  data[kBuyerCountry] = "SRBIJA";
  data[kBuyerCaption] = "KUPAC";
  return data;
}

BuyerData school_data(const std::string& code) { return partner_data(code, "ZA KUPCA", "KUP", "KUP_S"); }

BuyerData publisher_data(const std::string& code) { return partner_data(code, "ZA IZDAVAČA"_w, "DOB", "DOB_S"); }

rt::Value to_value(const BuyerData& data) {
  rt::ValueList items(data.begin(), data.end());
  return rt::Value::array(std::move(items));
}

rt::Value PODACI__O__KUPCU__KUPAC(const rt::Args& args) { return to_value(customer_data(code_argument(args))); }
rt::Value PODACI__O__KUPCU__UCENIK(const rt::Args& args) { return to_value(pupil_data(code_argument(args))); }
rt::Value PODACI__O__KUPCU__SKOLA(const rt::Args& args) { return to_value(school_data(code_argument(args))); }
rt::Value PODACI__O__KUPCU__IZDAVAC(const rt::Args& args) { return to_value(publisher_data(code_argument(args))); }
rt::Value OZNAKE_OBJEKTA(const rt::Args&) { return rt::Value(""); }

}  // namespace invoices::laser
