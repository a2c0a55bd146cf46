#include "driver/receipts/article_commands.h"

#include <string>
#include <vector>

#include "driver/receipts/device_command.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/vat/tax_letters.h"
#include "settings/vat/vat_conversions.h"

namespace driver::receipts {

namespace {

constexpr char kArticleCommand = 0x6B;

std::string device_title() { return "FISKALNI PRINTER " + model_code(); }

std::string refusal_text(const std::string& plu) {
  const std::vector<std::string> lines = {
      "NIJE IZVRŠEN UPIS ARTIKLA "_w + plu,
      " ",
      "U toku prodaje a Pre štampe Dnevnog izveštaja:"_w,
      "Upis novog artikla je moguć ako PLU šifre artikla nema u FPrinteru,"_w,
      "Izmena cene postojećeg artikla je moguća na novu cenu ili na nulu,"_w,
      "ali Naziv artikla, Jedinica mere i PDV stopa ne mogu se promeniti."_w,
      " ",
      "Posle štampe Dnevnog izveštaja a dok još nije bilo prodaje:"_w,
      "Upis novog artikla je moguć, a moguća je i izmena svih podataka"_w,
      "kod postojećeg artikla (osim PLU šifre artikla)."_w,
      "Upis artikla nije moguć samo u slučajevima:"_w,
      "  - kad zadati naziv artikla već postoji u FPrinteru"_w,
      "  - kad zadata PDV stopa nije dozvoljena/fiskalizovana u FPrinteru",
      "  - kad je zadata cena artikla nula",
  };
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : ";") + line;
  return text;
}

// One article exchange; true when the device confirmed. The refusal and the
// confirmation are the command's test-mode boxes.
bool article_exchange(const Command& command, const std::string& data, const std::string& refused,
                      const std::string& done) {
  if (!send_command(command, data, false)) return false;
  copy_answer();
  std::string answer = rt::alltrim(answer_data());
  if (answer == "F" || answer.empty()) {
    test_mode_error(refused, device_title());
    return false;
  }
  test_mode_message(done, device_title());
  return true;
}

double rate_arg(const rt::Value& v) {
  if (v.is_number()) return v.as_number();
  if (v.is_text()) return rt::val(v.as_text());
  return 0;
}

}  // namespace

rt::Value FP550_ART_UPISI(const rt::Args& args) {
  std::string plu = text_arg(args, 1, "00001");
  std::string price = text_arg(args, 2, "0.11");
  std::string name = rt::strtran(text_arg(args, 3, "DEMO ARTIKAL"), ",", ".");
  std::optional<int> group = settings::vat::group_for_rate(rate_arg(args[4]), plu, name);
  if (!group) {
    rt::vars::assign("lRet", false);
    return rt::Value(false);
  }
  return rt::Value(program_article(settings::vat::letter_of_group(*group), plu, price, name));
}

bool program_article(char letter, const std::string& plu, const std::string& price, const std::string& name) {
  static const std::string title = "UPIS ARTIKLA U PRINTER";
  std::string data = "P" + std::string(1, letter) + plu + "," + price + "," + name;
  return article_exchange(Command{kArticleCommand, title, title, "107-P"}, data, refusal_text(plu),
                          "IZVRŠEN JE UPIS ARTIKLA "_w + plu);
}

rt::Value FP550_ART_CENA(const rt::Args& args) {
  std::string plu = text_arg(args, 0, "");
  std::string price = text_arg(args, 1, "");
  static const std::string title = "PROMENA CENE ARTIKLA U PRINTERU";
  return rt::Value(article_exchange(Command{kArticleCommand, title, title, "107-C"}, "C" + plu + "," + price,
                                    "NIJE IZVRŠENA PROMENA CENE ARTIKLA PLU = "_w + plu,
                                    "IZVRŠENO JE PROMENA CENE ARTIKLA "_w + plu));
}

}  // namespace driver::receipts
