/*
 * Reads the device's VAT groups and rates with command 0x53, or writes the register's checked VAT
 * table to it, and turns the device's comma-separated answer into a text report. FP550_PDVSTOPE
 * puts writing behind a question and the level 7 access code, sends through noticed_exchange, and
 * builds the report with vat_report_lines only when an answer other than a refusal came back. The
 * finished report goes to wTxt and into a read box.
 */
#include "driver/service/device_vat_rates.h"

#include "driver/link/no_answer_box.h"
#include "driver/service/answer_fields.h"
#include "driver/service/noticed_exchange.h"
#include "platform/base/access_code.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"
#include "settings/vat/tax_letters.h"
#include "settings/vat/vat_check.h"

namespace driver::service {

// The flags come from fixed 1-based positions starting at 4, so the first answer field is expected
// to be two characters wide: for "02,010110000,..." the flags are "010110000".
std::vector<std::string> vat_report_lines(const std::string& data) {
  using settings::vat::kGroupCount;
  using settings::vat::latin_letter_of_group;
  std::string flags = rt::substr(data, 4, kGroupCount);
  std::string letters, numbers;
  for (int g = 0; g < kGroupCount; ++g) {
    letters += latin_letter_of_group(g);
    numbers += std::to_string(g);
  }
  std::vector<std::string> lines = {
      "PORESKE GRUPE I STOPE SA KOJIMA JE",
      "FISKALIZOVAN FISKALNI PRINTER " + link::current_model(),
      "-----------------------------------",
      "Poreske grupe          = " + letters,
      "Poreske grupe          = " + numbers,
      "Poreske grupe ON/OFF   = " + flags,
      std::string(15, ' '),
  };
  // Group g shows its flag character and field g+3 as its rate. For group 3 of the factory answer
  // that is flag "1" and field 6, "20", giving "= 1   20 %  ON". Any flag other than "0", a
  // missing one included, reads ON.
  for (int g = 0; g < kGroupCount; ++g) {
    std::string flag = rt::substr(data, 4 + g, 1);
    lines.push_back("poreska grupa___" + latin_letter_of_group(g) + " = " + flag + "   " + field(data, g + 3) + " %" +
                    "  " + (flag == "0" ? "OFF" : "ON"));
  }
  lines.push_back(" ");
  return lines;
}

rt::Value FP550_PDVSTOPE(const rt::Args& args) {
  std::string fp = link::current_model();
  // KodKom holds the command byte, the same 0x53 that is sent.
  rt::vars::assign("KodKom", std::string(1, '\x53'));
  std::string data;
  if (args[0].number_or(0) != 0) {
    data = settings::vat::checked_device_vat_data();
    // An empty result means the settings check failed and has already shown its own box, so
    // nothing is asked or sent.
    if (rt::alltrim(data).empty()) return rt::Value(false);
    std::string question =
        "STOP:;U FISKALNI PRINTER BIĆE UPISANE PDV STOPE;KOJE SE NALAZE UPISANE U TABELU PDV STOPA;"
        "I GRUPA A KOJE SU U TOJ TABELI ČEKIRANE !;_________________________________________;"
        "Ponovo Dobro proverite: da li je u tabelu;PDV stopa i grupa sve ispravno upisano, i;"
        "da li su čekirane ispravne PDV stope.;Tek posle toga startujte ovu operaciju."_w;
    if (!base::C__NEDA(question, "PROMENA PORESKIH STOPA U FISKALNOM PRINTERU " + fp, {}, "CB", "R"))
      return rt::Value(false);
    if (!base::C__SIFRA(7)) return rt::Value(false);
  }
  // In read mode data stays empty, so the frame carries no data. The code "83" names this command
  // in its test-mode message.
  link::Reply reply = noticed_exchange(
      {.byte = 0x53, .title = "PORESKE GRUPE I STOPE", .code = "83", .tells_no_answer = true}, data);
  if (!reply.sent) return rt::Value(false);
  const std::string& answer = reply.data;
  if (!reply.answered() || answer.empty()) {
    link::no_answer_box("PORESKE STOPE NISU POTVRĐENE"_w, "PORESKE GRUPE I STOPE :: " + fp);
    return rt::Value(false);
  }
  if (rt::alltrim(answer) == "F") {
    base::C__GRESKA(
        "FISKALNI PRINTER JE ODBIO KOMANDU;PORESKE STOPE NISU "_w + (data.empty() ? "PROČITANE"_w : "UPISANE"),
        "PORESKE GRUPE I STOPE :: " + fp, {}, "C", "R");
    return rt::Value(false);
  }
  std::string text;
  // Report lines are joined with ";", which is where the read box splits them into lines again.
  for (const std::string& l : vat_report_lines(answer)) {
    if (!text.empty()) text += ";";
    text += l;
  }
  rt::vars::assign("wTxt", text);
  base::C__PROCITAJ(text, "PORESKE GRUPE I STOPE :: " + fp, {}, "C", "R");
  return rt::Value(true);
}

}  // namespace driver::service
