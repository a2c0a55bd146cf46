/*
 * Asks the device to print its periodic report over a date range or its per-article report, and
 * wraps both in prompts. The periodic report turns dates into six-digit ddmmyy text, which needs
 * the date format set first, and reports only whether the frame went out. The per-article front
 * ends ask before printing. The programmed-articles one first counts the articles under the wait
 * notice so the question can show the count, and stops when no count was read.
 */
#include "driver/service/periodic_reports.h"

#include "driver/service/article_counters.h"
#include "driver/link/device_command.h"
#include "driver/service/noticed_exchange.h"
#include "platform/base/boxes.h"
#include "platform/base/period_prompt.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::service {

namespace {

// With German dates and no century, dtoc gives "05.03.21"; removing every ".", "-" and "/" leaves
// "050321".
std::string six_digits(rt::Date d) { return rt::strtran(rt::strtran(rt::strtran(rt::dtoc(d), "."), "-"), "/"); }

// A missing argument, a non-date or an empty date all mean today.
rt::Date date_arg(const rt::Args& args, size_t i) {
  return args[i].is_date() && !args[i].as_date().empty() ? args[i].as_date() : rt::today();
}

}  // namespace

rt::Value FP550_PERIODICNI_IZVESTAJ(const rt::Args& args) {
  // The format is set before formatting and left set, so callers see "dd.mm.yy" afterwards.
  rt::set_date_german();
  rt::set_century(false);
  std::string cd1 = six_digits(date_arg(args, 0));
  std::string cd2 = six_digits(date_arg(args, 1));
  rt::vars::assign("cd1", cd1);
  rt::vars::assign("cd2", cd2);
  // Only whether the frame went out is returned, so a device refusal of a reversed or future range
  // still gives true.
  return rt::Value(
      noticed_exchange({.byte = 0x4F, .title = "PERIODIČNI IZVEŠTAJ"_w, .code = "79", .keep_result = false},
                       cd1 + "," + cd2)
          .sent);
}

rt::Value FP550_PERIODICNI_IZVESTAJ_TEST(const rt::Args&) {
  if (!base::PERIOD_DATUMA2()) return rt::Value();
  FP550_PERIODICNI_IZVESTAJ(rt::Args{rt::vars::get("DATUM1"), rt::vars::get("DATUM2")});
  return rt::Value();
}

rt::Value FP550_IZVESTAJ_PO_ARTIKLIMA(const rt::Args& args) {
  // A missing argument or 0 selects today's sales; any other number, negative ones too, selects
  // the programmed articles.
  bool today = args[0].number_or(0) == 0;
  std::string data = today ? "0" : "1";
  std::string title =
      today ? "IZVEŠTAJ O ARTIKLIMA PRODATIM U TOKU DANA"_w : "IZVEŠTAJ O ARTIKLIMA UPISANIM U FISKALNI PRINTER"_w;
  // The code "111-0" or "111-1" names this command in its test-mode message.
  std::string code = "111-" + data;
  return rt::Value(link::send_command({.byte = 0x6F, .title = title, .code = code, .keep_result = false}, data,
                                      link::PortUse::OpenAndClose)
                       .sent);
}

rt::Value FP550_IZVESTAJ_PO_ARTIKLIMA_TEST0(const rt::Args&) {
  std::string question =
      "Izveštaj o artiklima prodatim u toku dana;štampa se samo na traci fiskalnog printera;"
      "i može da bude veliki i da dugo traje.; ;Štampa se šifra artikla, naziv, cena, prodata;"
      "količina, vrednost za prodatu količinu artikla; ;Služi za slanje u robno knjigovodstvo firme,;"
      "ako se nabavka i prodaja artikala vode robno"_w;
  if (!base::C__NEDA(question, "Lista prodatih artikala :: " + link::current_model(), {}, "C", "B"))
    return rt::Value(false);
  base::EC_P();
  FP550_IZVESTAJ_PO_ARTIKLIMA(rt::Args{0});
  base::EC_K();
  return rt::Value();
}

rt::Value FP550_IZVESTAJ_PO_ARTIKLIMA_TEST1(const rt::Args&) {
  base::EC_P();
  ArticleCounters read = count_articles(true);
  base::EC_K();
  rt::Value counters = read.counters;
  rt::vars::assign("aData", counters);
  // The box appears only when the frame went out but no counters were read. In that case no
  // question is asked and nothing is printed.
  if (read.reply.sent && read.verdict != link::Reading::Read) {
    // No count of articles to ask about: not 0.
    counters_not_read_box(read);
    return rt::Value(false);
  }
  double count = 0;
  // The third counter is the article count: counters "32","03000","00042" give 42, and fewer than
  // three counters leave it at 0.
  if (counters.as_array().size() >= 3) count = rt::val(counters.as_array()[2].text_or(""));
  rt::vars::assign("broj_artikala", count);
  std::string question = "Ukupno artikala u fiskalnom printeru = " + rt::num_text(count, 0) + "; ;" +
                         "Izveštaj o artiklima upisanim u fiskalni printer;"
                         "štampa se isključivo na traci fiskalnog printera;"
                         "i može da bude jako veliki i da štampa dugo traje,;"
                         "a takođe da zahteva veliki utrošak papirne trake.; ;"
                         "Štampa se šifra artikla, naziv artikla i cena."_w;
  if (!base::C__NEDA(question, "Lista artikala upisanih u Fiskalni Printer :: " + link::current_model(), {}, "C", "B"))
    return rt::Value(false);
  base::EC_P();
  FP550_IZVESTAJ_PO_ARTIKLIMA(rt::Args{1});
  base::EC_K();
  return rt::Value();
}

}  // namespace driver::service
