/*
 * Builds the ';'-joined refusal texts for programming and deleting an article, and the title of
 * the boxes that show them. The programming refusal is a PLU line followed by a fixed list whose
 * entries each hold both wordings. programming_refusal picks one text per entry, and joined puts
 * the lines together. The title reads the model in use at each call.
 */
#include "driver/receipts/article_refusals.h"

#include <vector>

#include "driver/link/device_exchange.h"
#include "runtime/cp1250.h"

namespace driver::receipts {
namespace {

// One line of the programming refusal in each wording; most lines read the
// same in both.
struct RefusalLine {
  // The text for the command's own test-mode box.
  std::string command;
  // The text for the outcome box a caller shows afterwards.
  std::string outcome_box;
};

// A line that reads the same in both wordings.
RefusalLine same(std::string line) { return {line, line}; }

// The programming refusal after its first line (which names the PLU).
const std::vector<RefusalLine>& programming_lines() {
  // Built once on first use. Its thirteen entries make a fourteen-line refusal, and only the
  // fourth and fifth entries differ between wordings.
  static const std::vector<RefusalLine> lines = {
      same(" "),
      same("U toku prodaje a Pre štampe Dnevnog izveštaja:"_w),
      same("Upis novog artikla je moguć ako PLU šifre artikla nema u FPrinteru,"_w),
      {.command = "Izmena cene postojećeg artikla je moguća na novu cenu ili na nulu,"_w,
       .outcome_box = "Izmena cene postojećeg artikla je moguća na novu cenu ili na nulu."_w},
      {.command = "ali Naziv artikla, Jedinica mere i PDV stopa ne mogu se promeniti.",
       .outcome_box = "ali, Naziv artikla, Jedinica mere i PDV stopa ne mogu se promeniti,"},
      same(" "),
      same("Posle štampe Dnevnog izveštaja a dok još nije bilo prodaje:"_w),
      same("Upis novog artikla je moguć, a moguća je i izmena svih podataka"_w),
      same("kod postojećeg artikla (osim PLU šifre artikla)."_w),
      same("Upis artikla nije moguć samo u slučajevima:"_w),
      same("  - kad zadati naziv artikla već postoji u FPrinteru"_w),
      same("  - kad zadata PDV stopa nije dozvoljena/fiskalizovana u FPrinteru"),
      same("  - kad je zadata cena artikla nula"),
  };
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  // A separator is added only once text is non-empty, so an empty first line would lose the next
  // separator. The blank lines here are " " and the first line is never empty. Example: {"a", "b"}
  // gives "a;b".
  for (const std::string& line : lines) text += (text.empty() ? "" : ";") + line;
  return text;
}

}  // namespace

std::string programming_refusal(const std::string& plu, RefusalWording wording) {
  // The PLU goes into the first line as given, with no trimming or padding.
  std::vector<std::string> lines = {"NIJE IZVRŠEN UPIS ARTIKLA "_w + plu};
  for (const RefusalLine& line : programming_lines())
    lines.push_back(wording == RefusalWording::Command ? line.command : line.outcome_box);
  return joined(lines);
}

std::string deletion_refusal(const std::string& plu) {
  return joined({"NIJE IZVRŠENO BRISANJE ARTIKLA PLU = "_w + plu,
                 "Brisanje artikla je moguće samo posle štampe Dnevnog izveštaja"_w,
                 "Biće izvršeno ako zadata PLU šifra artikla postoji u FPrinteru,"_w,
                 "ali samo pod uslovom da to nije jedina PLU šifra u FPrinteru."_w});
}

// Read at each call, so the title follows the model in use at that moment.
std::string article_box_title() { return "FISKALNI PRINTER " + link::current_model(); }

}  // namespace driver::receipts
