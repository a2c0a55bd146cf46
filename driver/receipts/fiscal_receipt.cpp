#include "driver/receipts/fiscal_receipt.h"

#include <string>

#include "driver/receipts/device_command.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "settings/store/operator_password.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

const Command kOpen{0x30, "OTVARANJE FISKALNOG BONA", "OTVORI FISKALNI", "FI-01"};
const Command kSell{0x34, "", "", "FI-02"};  // titles with Serbian letters are set at run time
const Command kPay{0x35, "NAPLATA FISKALNOG BONA", "NAPLATI FISKALNI", "FI-03"};
const Command kPayRest{0x35, "DOPLATA FISKALNOG BONA", "DOPLATI FISKALNI", "FI-04"};
const Command kClose{0x38, "ZATVARANJE FISKALNOG BONA", "ZATVORI FISKALNI", "FI-05"};
const Command kLastDocument{0x71, "BROJ POSLEDNJEG IZDATOG DOKUMENTA", "BROJ POSLEDNJEG IZDATOG DOKUMENTA",
                            "FI-113"};

bool blank(const rt::Value& v) { return !v.is_text() || rt::alltrim(v.as_text()).empty(); }

// The answer as it came (cFP_Odgovor) is longer than one byte.
bool answer_longer_than_one_byte() { return rt::vars::get("cFP_Odgovor").text_or("").size() > 1; }

// Ten digits of para at a 1-based position, in dinars.
double para_field(const std::string& data, int position) {
  return rt::val(rt::substr(data, position, 10)) / 100.0;
}

// The amount after the code and the sign of a payment answer, in dinars.
double payment_amount(const std::string& data) {
  double para = rt::val(rt::substr(data, 3));
  return para == 0 ? 0 : rt::round_half_away(para / 100.0, 2);
}

}  // namespace

rt::Value FP550_OTVORI_FISKALNI(const rt::Args& args) {
  std::string data = text_arg(args, 0, "1") + ";" + text_arg(args, 1, settings::store::operator_password()) + "," +
                     text_arg(args, 2, "1");
  if (!send_command(kOpen, data, false)) return rt::Value("");
  if (!answer_longer_than_one_byte()) return rt::Value("*");
  copy_answer();
  return rt::Value(answer_data());
}

rt::Value FP550_STAMPAJ_FISKALNI(const rt::Args& args) {
  // The sign (first argument) is accepted and not sent.
  std::string data = "S" + text_arg(args, 1, "1") + "*" + text_arg(args, 2, "1");
  if (args[3].is_text()) data += "#" + args[3].as_text();
  std::string title = "ŠTAMPANJE FISKALNOG BONA"_w;
  std::string failure = "ŠTAMPAJ FISKALNI"_w;
  Command sell = kSell;
  sell.title = title;
  sell.failure = failure;
  if (!send_command(sell, data, false)) return rt::Value(false);
  copy_answer();
  return rt::Value(true);
}

rt::Value FP550_DOPLATI_FISKALNI(const rt::Args&) { return rt::Value(send_command(kPayRest, "", false)); }

rt::Value FP550_NAPLATI_FISKALNI(const rt::Args& args) {
  std::string data;
  if (!blank(args[0]) && !blank(args[2])) {
    // A missing sign counts as "+".
    data = args[0].as_text() + text_arg(args, 1, "+") + args[2].as_text();
  }
  if (!send_command(kPay, data, false)) return rt::Value(0);
  copy_answer();
  std::string answer = answer_data();
  char code = answer.empty() ? '\0' : answer[0];
  if (code == 'R') return rt::Value(payment_amount(answer));
  if (code == 'D') {
    // The customer still owes: the rest is paid in cash at once.
    double owed = payment_amount(answer);
    FP550_DOPLATI_FISKALNI(rt::Args{});
    return rt::Value(owed == 0 ? 0.0 : -owed);
  }
  // "F", another code or no answer: nothing more is sent.
  return rt::Value(0);
}

rt::Value FP550_ZATVORI_FISKALNI(const rt::Args&) {
  if (!send_command(kClose, "", false)) return rt::Value("");
  if (!answer_longer_than_one_byte()) return rt::Value("");
  copy_answer();
  return rt::Value(answer_data());
}

rt::Value FP550_SABERI_FISKALNI(const rt::Args&) {
  std::string title = "STATUS FISKALNOG ISEČKA"_w;
  Command status{0x4C, title, title, "76"};
  if (!send_command(status, "T", false)) return rt::Value::array();
  copy_answer();
  std::string data = answer_data();
  bool open = !data.empty() && data[0] == '1';
  rt::vars::assign("FiskalniNefiskalni", open ? "OTVOREN" : "ZATVOREN");
  return rt::Value::array({para_field(data, 8), para_field(data, 19)});
}

rt::Value FP550_POSLEDNJI_BROJ_ISECKA(const rt::Args&) {
  if (!send_command(kLastDocument, "", true)) return rt::Value("");
  copy_answer();
  return rt::Value(answer_data());
}

rt::Value FP550_POSLEDNJI_BROJ_ISECKA_TEST(const rt::Args&) {
  std::string number = rt::alltrim(FP550_POSLEDNJI_BROJ_ISECKA(rt::Args{}).text_or(""));
  if (model_code() == "FP600") number = rt::token(number, ",", 2);
  rt::vars::assign("cbroj", number);
  base::C__PROCITAJ("Broj poslednjeg izdatog Isečka;"_w + std::string(10, ' ') + number + "; ",
                    "Dokument: FISKALNI ISEČAK"_w);
  return rt::Value();
}

}  // namespace driver::receipts
