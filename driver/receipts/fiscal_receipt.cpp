/*
 * Exports the fiscal receipt commands: open, sell, pay, pay the rest, close, read the transaction
 * status, and read the last document number. Except for the last-document read, each export sends
 * one frame on the port the caller already holds and, when an answer came, copies it into c_PODACI
 * and c_STATUS. Amounts come back from the device in para and are turned into dinars. A sale
 * checks its code, quantity and price before sending and sends nothing if any of them is refused.
 */
#include "driver/receipts/fiscal_receipt.h"

#include <optional>
#include <string>

#include "driver/link/device_command.h"
#include "driver/link/no_answer_box.h"
#include "driver/link/number_fields.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "settings/store/operator_password.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

const link::Command kOpen{0x30, "OTVARANJE FISKALNOG BONA", "OTVORI FISKALNI", "FI-01"};
const link::Command kSell{.byte = 0x34, .code = "FI-02"};  // titles with Serbian letters are set at run time
const link::Command kPay{0x35, "NAPLATA FISKALNOG BONA", "NAPLATI FISKALNI", "FI-03"};
const link::Command kPayRest{0x35, "DOPLATA FISKALNOG BONA", "DOPLATI FISKALNI", "FI-04"};
const link::Command kClose{0x38, "ZATVARANJE FISKALNOG BONA", "ZATVORI FISKALNI", "FI-05"};
const link::Command kLastDocument{.byte = 0x71, .title = "BROJ POSLEDNJEG IZDATOG DOKUMENTA", .code = "FI-113"};

// A value that is not text counts as blank, just like empty or space-only text.
bool blank(const rt::Value& v) { return !v.is_text() || rt::alltrim(v.as_text()).empty(); }

// Ten digits of para at a 1-based position, in dinars.
double para_field(const std::string& data, int position) { return rt::val(rt::substr(data, position, 10)) / 100.0; }

// The amount after the code and the sign of a payment answer, in dinars.
double payment_amount(const std::string& data) {
  // Skips the code and the sign, so "R+34" gives 0.34. A result of 0 is returned as is.
  double para = rt::val(rt::substr(data, 3));
  return para == 0 ? 0 : rt::round_half_away(para / 100.0, 2);
}

}  // namespace

link::Reply open_receipt(const rt::Args& args) {
  // Each missing field takes its default, giving "1;<operator password>,1".
  std::string data =
      args[0].text_or("1") + ";" + args[1].text_or(settings::store::operator_password()) + "," + args[2].text_or("1");
  link::Reply reply = link::send_command(kOpen, data, link::PortUse::Held);
  // An answer of one character or less is not copied, and the open export returns "*" for it.
  if (reply.sent && reply.answer.size() > 1) link::copy_answer(reply);
  return reply;
}

link::Reply pay_rest() { return link::send_command(kPayRest, "", link::PortUse::Held); }

link::Reply close_receipt() {
  link::Reply reply = link::send_command(kClose, "", link::PortUse::Held);
  if (reply.sent && reply.answer.size() > 1) link::copy_answer(reply);
  return reply;
}

rt::Value FP550_OTVORI_FISKALNI(const rt::Args& args) {
  link::Reply reply = open_receipt(args);
  if (!reply.sent) return rt::Value("");
  if (reply.answer.size() <= 1) return rt::Value("*");
  return rt::Value(reply.data);
}

rt::Value FP550_STAMPAJ_FISKALNI(const rt::Args& args) {
  std::string title = "ŠTAMPANJE FISKALNOG BONA"_w;
  std::string failure = "ŠTAMPAJ FISKALNI"_w;
  link::Command sell = kSell;
  sell.title = title;
  sell.failure = failure;
  // The sign (first argument) is accepted and not sent.
  std::optional<std::string> plu = link::device_article_code(args[1].text_or("1"), title);
  std::optional<std::string> quantity;
  // The quantity is checked only after the code was accepted, and the price only after the
  // quantity was accepted.
  if (plu) quantity = link::device_number(device::kQuantity, "KOLIČINA"_w, args[2].text_or("1"), title);
  std::optional<std::string> price;
  if (quantity && args[3].is_text()) price = link::device_number(device::kPrice, "CENA", args[3].as_text(), title);
  // A refused code leaves quantity empty, so any refused field lands here and nothing is sent.
  if (!quantity || (args[3].is_text() && !price)) {
    link::refused_before_sending(sell);
    return rt::Value(false);
  }
  // For example "S00101*1" or, with a price, "S101*1#0.19".
  std::string data = "S" + *plu + "*" + *quantity;
  if (price) data += "#" + *price;
  link::Reply reply = link::send_command(sell, data, link::PortUse::Held);
  if (!reply.sent) return rt::Value(false);
  link::copy_answer(reply);
  return rt::Value(true);
}

rt::Value FP550_DOPLATI_FISKALNI(const rt::Args&) { return rt::Value(pay_rest().sent); }

rt::Value FP550_NAPLATI_FISKALNI(const rt::Args& args) {
  std::string data;
  // Only a mode together with an amount makes the data, for example "P", "+" and "1.00" give
  // "P+1.00". Otherwise an empty payment frame is sent.
  if (!blank(args[0]) && !blank(args[2])) {
    std::optional<std::string> amount = link::device_number(device::kPrice, "IZNOS", args[2].as_text(), kPay.title);
    if (!amount) {
      link::refused_before_sending(kPay);
      return rt::Value(0);
    }
    // A missing sign counts as "+".
    data = args[0].as_text() + args[1].text_or("+") + *amount;
  }
  link::Reply reply = link::send_command(kPay, data, link::PortUse::Held);
  if (!reply.sent) return rt::Value(0);
  link::copy_answer(reply);
  const std::string& answer = reply.data;
  char code = answer.empty() ? '\0' : answer[0];
  if (code == 'R') return rt::Value(payment_amount(answer));
  if (code == 'D') {
    // The customer still owes: the rest is paid in cash at once.
    double owed = payment_amount(answer);
    // The rest-payment's result is not checked; the negative amount is returned either way, for
    // example -0.16 for "D+16".
    pay_rest();
    return rt::Value(owed == 0 ? 0.0 : -owed);
  }
  // "F", another code or no answer: nothing more is sent.
  return rt::Value(0);
}

rt::Value FP550_ZATVORI_FISKALNI(const rt::Args&) {
  link::Reply reply = close_receipt();
  // Gives "" for a frame not sent and for an answer of one character or less.
  if (!reply.sent || reply.answer.size() <= 1) return rt::Value("");
  return rt::Value(reply.data);
}

TransactionStatus read_transaction_status() {
  std::string title = "STATUS FISKALNOG ISEČKA"_w;
  // Built at run time because its title holds Serbian letters.
  link::Command status{.byte = 0x4C, .title = title, .code = "76"};
  link::Reply reply = link::send_command(status, "T", link::PortUse::Held);
  TransactionStatus read;
  if (!reply.sent) return read;
  read.sent = true;
  link::copy_answer(reply);
  const std::string& data = reply.data;
  // Sets FiskalniNefiskalni from the answer's first character, and does so even for an empty
  // answer.
  read.open = !data.empty() && data[0] == '1';
  rt::vars::assign("FiskalniNefiskalni", read.open ? "OTVOREN" : "ZATVOREN");
  // answered needs both a reply and non-empty data. TEST1 relies on this to tell an unanswered
  // status from a difference of 0.
  read.answered = reply.answered() && !data.empty();
  read.total = para_field(data, 8);
  read.paid = para_field(data, 19);
  return read;
}

rt::Value FP550_SABERI_FISKALNI(const rt::Args&) {
  TransactionStatus read = read_transaction_status();
  // Gives {} when the frame was not sent, otherwise {total, paid} in dinars.
  if (!read.sent) return rt::Value::array();
  return rt::Value::array({read.total, read.paid});
}

namespace {

// The last document number's read as FP550_POSLEDNJI_BROJ_ISECKA makes it.
// `tells`: the caller tells a missing answer.
link::Reply read_last_document(bool tells) {
  link::Command command = kLastDocument;
  command.tells_no_answer = tells;
  // Opens and closes the port itself, unlike the Held receipt commands that run inside one
  // opening.
  link::Reply reply = link::send_command(command, "", link::PortUse::OpenAndClose);
  if (reply.sent) link::copy_answer(reply);
  return reply;
}

bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

rt::Value FP550_POSLEDNJI_BROJ_ISECKA(const rt::Args&) {
  link::Reply reply = read_last_document(false);
  return rt::Value(reply.sent ? reply.data : "");
}

rt::Value FP550_POSLEDNJI_BROJ_ISECKA_TEST(const rt::Args&) {
  link::Reply reply = read_last_document(true);
  std::string number = rt::alltrim(reply.data);
  // On models flagged receipt_number_second_field, the number is the second comma-separated field.
  if (link::model_in_use().receipt_number_second_field) number = rt::token(number, ",", 2);
  const link::Reading verdict = link::reading_of(reply, all_digits(number));
  // cbroj is set only when the number is all digits and the reading counts as read; otherwise it
  // is cleared.
  rt::vars::assign("cbroj", verdict == link::Reading::Read ? number : "");
  // A frame that did not go out has had the serial layer's box; a read
  // that brought no number (or a refusal) shows no number.
  if (!reply.sent) return rt::Value();
  const std::string title = "Dokument: FISKALNI ISEČAK"_w;
  if (verdict != link::Reading::Read) {
    link::unread_box(verdict, reply, "OČITAVANJE BROJA POSLEDNJEG ISEČKA"_w, "BROJ POSLEDNJEG ISEČKA NIJE PROČITAN"_w,
                     title);
    return rt::Value();
  }
  // Puts the number on its own line of the box, indented by ten spaces.
  base::C__PROCITAJ("Broj poslednjeg izdatog Isečka;"_w + std::string(10, ' ') + number + "; ", title);
  return rt::Value();
}

}  // namespace driver::receipts
