/*
 * Sends the fiscal device's operator commands, each through operator_exchange, which opens and
 * closes the port around one frame and copies the answer only when the frame went out. The
 * exported commands join their data with commas and fill a missing password from
 * settings::store::operator_password. read_operator splits the 0x70 answer into ten texts:
 * FP550_OPERATER_IZVESTAJ returns them, and FP550_OPERATER_IZVESTAJ_MSG judges the reply before
 * showing them in a box. The _TEST variants prompt the user, stop at the first cancelled prompt,
 * normalise what was typed and then go through the same commands, some of them by rt::invoke.
 */
#include "driver/articles/operator_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "driver/articles/box_lines.h"
#include "driver/articles/entry_prompt.h"
#include "driver/link/device_command.h"
#include "driver/link/no_answer_box.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/store/operator_password.h"

namespace driver::articles {

namespace {

// The blank text that the operator and password prompts start from; the name prompt starts from 24
// blanks instead.
const std::string kBlank15(15, ' ');
// Shown in place of both passwords in the confirmation and result boxes, so a typed password never
// appears in any box.
constexpr char kHiddenPassword[] = "****";

// One operator exchange with the port opened and closed around it; copies
// the answer when the frame went out. `tells`: the caller tells a missing
// answer.
link::Reply operator_exchange(char byte, std::string_view title, std::string_view label, const std::string& data,
                              bool tells = false) {
  // `tells` goes through as tells_no_answer; only FP550_OPERATER_IZVESTAJ_MSG passes true, because
  // it shows its own box for a missing answer.
  link::Reply reply = link::send_command({.byte = byte, .title = title, .code = label, .tells_no_answer = tells},
                                         data, link::PortUse::OpenAndClose);
  // An unsent frame copies nothing, so c_PODACI and c_STATUS keep whatever the caller had in them.
  if (reply.sent) link::copy_answer(reply);
  return reply;
}

// Only a text argument is taken as given, even an empty one; a missing, NIL or numeric argument
// takes the configured operator password instead.
std::string password_arg(const rt::Args& args, size_t i) {
  return args[i].is_text() ? args[i].as_text() : settings::store::operator_password();
}

// The operator number typed: trimmed, as a number, one digit.
std::string operator_entry(const std::string& typed) { return rt::str(rt::val(rt::alltrim(typed)), 1); }

// Trimmed, read as a number and zero-padded to four digits: "7" becomes "0007".
std::string password_entry(const std::string& typed) { return rt::strzero(rt::val(rt::alltrim(typed)), 4); }

// The device took the command: it answered and did not refuse.
bool device_took_it(const link::Reply& reply) { return reply.answered() && rt::alltrim(reply.data) != "F"; }

// Builds "op,old,new" with the operator defaulting to "1". With no arguments and a configured
// password of 4826, this gives "1,4826,4826". Both the exported command and the interactive one
// use it.
link::Reply set_password(const rt::Args& args) {
  std::string data = args[0].text_or("1") + "," + password_arg(args, 1) + "," + password_arg(args, 2);
  return operator_exchange(0x65, "ZADAJ LOZINKU OPERATERA", "101", data);
}

}  // namespace

// The result only says that the frame went out: a refusal ("F") still gives true.
rt::Value FP550_OPERATER_PASSWORD(const rt::Args& args) { return rt::Value(set_password(args).sent); }

rt::Value FP550_OPERATER_NAME(const rt::Args& args) {
  // An empty text name is sent as it is ("3,4826,"); only a missing name takes
  // kDefaultOperatorName.
  std::string data = args[0].text_or("1") + "," + password_arg(args, 1) + "," + args[2].text_or(kDefaultOperatorName);
  return rt::Value(operator_exchange(0x66, "ZADAJ IME OPERATERA", "102", data).sent);
}

rt::Value FP550_IZVESTAJ_PO_OPERATERIMA(const rt::Args&) {
  return rt::Value(operator_exchange(0x69, "IZVEŠTAJ PO OPERATERIMA"_w, "105", "").sent);
}

rt::Value FP550_OPERATER_NULIRANJE(const rt::Args& args) {
  // Operator and password only: {"2"} gives "2,4826" when 4826 is the configured password.
  std::string data = args[0].text_or("1") + "," + password_arg(args, 1);
  return rt::Value(operator_exchange(0x68, "NULIRANJE PRODAJE OPERATERA", "104", data).sent);
}

namespace {

// The operator's figures as FP550_OPERATER_IZVESTAJ reads them, with the reply.
struct OperatorRead {
  link::Reply reply;
  // Stays an empty array when the frame was not sent, which is the {} that FP550_OPERATER_IZVESTAJ
  // returns.
  rt::Value figures;
};

// Answer fields 1 and 6 are kept whole, and fields 2 to 5 are each split into a count and an
// amount, giving 1 + 8 + 1 = 10 texts. "12,3;450.00,…" starts with "12", "3" and "450.00". A
// missing field yields empty texts, so the list always has ten entries when the frame was sent.
OperatorRead read_operator(const std::string& op, bool tells) {
  OperatorRead read{.reply = operator_exchange(0x70, "DOBIJANJE PODATAKA O OPERATERU", "112", op, tells),
                    .figures = rt::Value::array()};
  if (!read.reply.sent) return read;
  const std::string& answer = read.reply.data;
  rt::ValueList data;
  for (int n = 1; n <= 6; ++n) {
    // Turning ";" into "=" lets a pair be split on "=" whichever of the two separators the device
    // used.
    std::string field = rt::strtran(rt::token(answer, ",", n), ";", "=");
    if (n == 1 || n == 6) {
      data.emplace_back(field);
    } else {
      data.emplace_back(rt::token(field, "=", 1));
      data.emplace_back(rt::token(field, "=", 2));
    }
  }
  read.figures = rt::Value::array(std::move(data));
  return read;
}

// The figures read as such: the count of fiscal receipts is a number.
bool figures_readable(const std::string& answer) {
  // The first field, trimmed, must be non-empty and all digits: "12" is readable, while "" or "F"
  // is not.
  const std::string receipts = rt::alltrim(rt::token(answer, ",", 1));
  return !receipts.empty() && receipts.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

rt::Value FP550_OPERATER_IZVESTAJ(const rt::Args& args) { return read_operator(args[0].text_or("1"), false).figures; }

rt::Value FP550_OPERATER_IZVESTAJ_MSG(const rt::Args& args) {
  // A numeric operator becomes text without decimals (4 gives "4"), so the data and the box titles
  // read the same for numbers and texts.
  std::string op = args[0].is_number() ? rt::str(args[0].as_number(), 1) : args[0].text_or("1");
  OperatorRead read;
  {
    // The frame ends with the block, before the reply is judged or any box is shown.
    rt::vars::PrivateFrame call;  // as a call of FP550_OPERATER_IZVESTAJ
    read = read_operator(op, true);
  }
  // When the frame never went out there is no reply to judge, so only the "Nema podataka" box is
  // shown.
  if (!read.reply.sent) {
    base::C__GRESKA("Za operatera broj " + op, "Nema podataka");
    return rt::Value(false);
  }
  const std::string title = "PODACI O OPERATERU BROJ: " + op;
  // Anything short of Read (no answer, a refusal, unreadable figures) shows the unread box and
  // returns false, so blank figures are never displayed.
  if (link::Reading verdict = link::reading_of(read.reply, figures_readable(read.reply.data));
      verdict != link::Reading::Read) {
    link::unread_box(verdict, read.reply, "OČITAVANJE PODATAKA O OPERATERU"_w, "PODACI O OPERATERU NISU PROČITANI"_w,
                     title);
    return rt::Value(false);
  }
  // d[0] is the receipts count, d[1] to d[8] are count/amount pairs and d[9] is the name, which
  // the box shows first.
  const rt::ValueList& d = read.figures.as_array();
  auto at = [&d](size_t i) { return d[i].text_or(""); };
  base::C__PROCITAJ(
      joined_lines({"Ime operatera        " + at(9), "br.fiskalnih isečaka "_w + at(0),
                    "br.prodaja=iznos     " + at(1) + " = " + at(2), "br.popusta=iznos     " + at(3) + " = " + at(4),
                    "br.dodataka=iznos    " + at(5) + " = " + at(6), "br.korekcija=iznos   " + at(7) + " = " + at(8),
                    " "}),
      "PODACI O OPERATERU BROJ: " + op, {}, "C");
  // NIL after the figures box, as distinct from false on every failure path.
  return rt::Value();
}

// The interactive commands stop at Esc on any of their prompts, before
// anything reaches the device: going on with the blanks a cancelled prompt
// leaves would set a password of 0000 or erase a name.
rt::Value FP550_OPERATER_PASSWORD_TEST(const rt::Args&) {
  // Each answer is checked before the next prompt, so a cancel asks nothing more and sends
  // nothing.
  std::optional<std::string> typed_op = entry_or_cancel(kBlank15, "Broj operatera 1-8");
  if (!typed_op) return rt::Value();
  std::optional<std::string> typed_old = secret_or_cancel(kBlank15, "Stara Lozinka:");
  if (!typed_old) return rt::Value();
  std::optional<std::string> typed_new = secret_or_cancel(kBlank15, "Nova Lozinka:");
  if (!typed_new) return rt::Value();
  // Normalised only after all three answers: " 3 " gives "3" and "7" gives "0007".
  std::string op = operator_entry(*typed_op);
  std::string old_password = password_entry(*typed_old);
  std::string new_password = password_entry(*typed_new);
  const std::string title = "Promena lozinke operatera";
  // A "no" here returns before any frame is built.
  if (!base::C__NEDA(joined_lines({"Za operatera   : " + op, std::string("Menja se stara : ") + kHiddenPassword,
                                   std::string("U novu lozinku : ") + kHiddenPassword}),
                     title, {}, "CB", "R"))
    return rt::Value();
  // All three arguments are texts, so none of set_password's defaults apply.
  link::Reply reply = set_password(rt::Args{op, old_password, new_password});
  // A sent frame is not enough; the success box needs an answer that is not the refusal "F".
  if (reply.sent && device_took_it(reply)) {
    base::C__PORUKA(
        joined_lines({"Zapiši: za operatera   : "_w + op, std::string("Postavljena je lozinka : ") + kHiddenPassword}),
        "Promenjena je lozinka operatera", {}, "CB", "R");
  } else {
    base::C__GRESKA(joined_lines({"Za operatera   : " + op, "Lozinka nije promenjena."}),
                    "Nije promenjena lozinka operatera", {}, "CB", "R");
  }
  return rt::Value();
}

rt::Value FP550_OPERATER_NAME_TEST(const rt::Args&) {
  std::optional<std::string> typed_op = entry_or_cancel(kBlank15, "Broj operatera 1-8");
  if (!typed_op) return rt::Value();
  std::optional<std::string> typed_name = entry_or_cancel(std::string(24, ' '), "Ime operatera:");
  if (!typed_name) return rt::Value();
  std::string op = operator_entry(*typed_op);
  // "  PETAR  " is sent as "PETAR".
  std::string name = rt::alltrim(*typed_name);
  // The configured password goes into Pwd and is read back from it for the name command.
  rt::vars::assign("Pwd", settings::store::operator_password());
  // Shows the figures, sets the name, then shows them again (commands 70, 66, 70); the results are
  // ignored, so a failed display does not stop the name being sent.
  rt::invoke(&FP550_OPERATER_IZVESTAJ_MSG, rt::Args{op});
  rt::invoke(&FP550_OPERATER_NAME, rt::Args{op, rt::vars::get("Pwd"), name});
  rt::invoke(&FP550_OPERATER_IZVESTAJ_MSG, rt::Args{op});
  return rt::Value();
}

rt::Value FP550_OPERATER_IZVESTAJ_TEST(const rt::Args&) {
  std::optional<std::string> typed_op = entry_or_cancel(kBlank15, "Broj operatera 1-8");
  if (!typed_op) return rt::Value();
  std::string op = operator_entry(*typed_op);
  // The typed operator, cut to one digit, is the only data of the 0x70 frame.
  rt::invoke(&FP550_OPERATER_IZVESTAJ_MSG, rt::Args{op});
  return rt::Value();
}

}  // namespace driver::articles
