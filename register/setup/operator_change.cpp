#include "register/setup/operator_change.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/program_services.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "register/setup/current_operator.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace mostran::setup {
namespace {

constexpr int kFirstOperator = 5;
constexpr int kLastOperator = 20;

void range_box() { base::C__GRESKA("Prihvataju se brojevi od 5-20", "Broj Kasira|Konobara", {}, "G1"); }

bool restaurant_mode() { return rt::invoke(RESTORANSKI_MOD_DA_NE, {}).logical_or(false); }

// Told: another program held USER.CFG, the network box named it, and the
// operator gave up there.
enum class Taken { Yes, NoRecord, Busy, Told, Unreadable, BadStatus };

// Reads record `number` of USER.CFG into the operator variables and USER.TMP;
// a USER.TMP that cannot be written gets a box. Unreadable: the record could
// not be read, `failure` says why.
Taken take_operator(const std::string& user_cfg, int number, std::string& failure) {
  tables::UseOptions options;
  options.alias = "PASS";
  options.exclusive = false;
  options.new_area = true;
  if (const tables::Status opened = base::use_table(user_cfg, options); !opened.ok())
    return base::held_by_another(opened) ? Taken::Told : Taken::Busy;
  if (number > static_cast<int>(tables::reccount())) {
    (void)tables::close_area();  // only read
    return Taken::NoRecord;
  }
  if (tables::Status read = tables::go_to(static_cast<uint32_t>(number)); !read.ok()) {
    (void)tables::close_area();  // only read
    failure = ui::serbian_cause(read);
    return Taken::Unreadable;
  }
  // An operator the password system has deleted is no operator any more.
  if (tables::deleted()) {
    (void)tables::close_area();  // only read
    return Taken::NoRecord;
  }
  const rt::Value id = tables::field_get("POSTBR_");
  const std::string name = tables::field_text_as_stored("USERID_");
  const std::string status = tables::field_text_as_stored("STATUS_");
  (void)tables::close_area();  // only read
  // USER.TMP keeps the status after its last "|": one holding "|" would be
  // read back as another status.
  if (status.find('|') != std::string::npos) {
    failure = status;
    return Taken::BadStatus;
  }

  rt::vars::assign("KORISNIK", id);
  rt::vars::assign("KORISNIKIME", name);
  rt::vars::assign("KORISNIKSTATUS", status);
  // The operator lives on in USER.TMP; a change that could not be stored is
  // said, else the next start would quietly bring back the previous operator.
  const std::string record = rt::strzero(id.number_or(0), 2) + "|" + rt::alltrim(name) + "|" + rt::alltrim(status);
  if (rt::Status written = rt::write_file_atomic(user_tmp_path(), record); !written.ok()) {
    base::C__GRESKA("Izabrani kasir nije upisan:;" + ui::serbian_cause(written), "USER.TMP");
  }
  return Taken::Yes;
}

}  // namespace

rt::Value PROMENA_KASIRA(const rt::Args&) {
  tables::KeepSelection keep;
  const bool restaurant = restaurant_mode();
  const auto answer = ui::ask_text(
      {.title = "PROMENA:", .label = restaurant ? "KONOBAR BROJ" : "KASIR BROJ", .initial = "  ", .width = 2});
  if (!answer || rt::alltrim(*answer).empty()) return {};

  const double number = rt::val(*answer);
  if (number < kFirstOperator || number > kLastOperator) {
    range_box();
    return {};
  }

  const std::string user_cfg = rt::resolve_in(base::GDE_EXE(), "USER.CFG");
  if (!rt::file_exists(user_cfg)) {
    base::C__GRESKA("Password sistem nije postavljen", "USER.CFG", {}, "G1");
  } else {
    std::string failure;
    switch (take_operator(user_cfg, static_cast<int>(number), failure)) {
      case Taken::Yes:
        break;
      case Taken::NoRecord:
        range_box();
        return {};
      case Taken::Busy:
        base::S_NET("USER.CFG");
        break;
      case Taken::Told:
        break;
      case Taken::Unreadable:
        base::C__GRESKA(failure, "USER.CFG", {}, "G1");
        return {};
      case Taken::BadStatus:
        base::C__GRESKA("Status kasira ne sme sadržati znak |:;"_w + rt::alltrim(failure), "USER.CFG", {}, "G1");
        return {};
    }
  }

  if (restaurant_mode()) {
    rt::invoke(XKONOBAR, {});
  } else {
    rt::invoke(XKASIR, {1});
  }
  return {};
}

}  // namespace mostran::setup
