/*
 * Copies every article held in the device into a newly created work list, one record per article.
 * FP550_ART_READ_ALL checks the read-back state, counts the device's articles, asks the user, then
 * creates and opens the list and holds the port open. It walks the device with
 * FP550_ART_OCITAJ_FIRST_NEXT, using mode 1 for the first article and mode 2 for each next one,
 * and writes each record through write_device_article into the selected area. The walk ends at the
 * first reply that is not an article record, or after kMostNextCommands next-steps.
 * RADNU_LISTU_NAPRAVI_FP runs that read and then the list printout.
 */
#include "driver/articles/device_reading.h"

#include <string>
#include <vector>

#include "driver/articles/article_reading.h"
#include "driver/articles/box_lines.h"
#include "driver/articles/work_list.h"
#include "driver/articles/work_list_printouts.h"
#include "driver/link/no_answer_box.h"
#include "driver/receipts/article_commands.h"
#include "driver/link/device_command.h"
#include "driver/link/port.h"
#include "driver/service/article_counters.h"
#include "platform/base/boxes.h"
#include "platform/base/table_failure.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::articles {

namespace {

// One step of the walk: FP550_ART_OCITAJ_FIRST_NEXT as a call of its own.
rt::Value walk_step(int mode) { return rt::invoke(&FP550_ART_OCITAJ_FIRST_NEXT, rt::Args{mode}); }

// The device's article counters, read in a frame of their own as a call of
// FP550_ART_IZBROJI is.
service::ArticleCounters device_counters() {
  // Opens a private frame for named variables, as a call of FP550_ART_IZBROJI would.
  rt::vars::PrivateFrame call;
  return service::count_articles();
}

}  // namespace

rt::Value FP550_ART_OCITAJ_FIRST_NEXT(const rt::Args& args) {
  // Only the number 1 asks for the first article; anything else, nil included, asks for the next
  // one.
  bool first = args[0].is_number() && args[0].as_number() == 1;
  static const std::string title = "OČITAVANJE ARTIKLA U PRINTERU"_w;
  // Sends "F" for first or "N" for next on the port the caller already holds, so the port is not
  // opened and closed on each step.
  link::Reply reply = link::send_command({.byte = receipts::kArticleCommand, .title = title, .code = "107-F"},
                                         first ? "F" : "N", link::PortUse::Held);
  // An unsent command gives an empty array, as any other reply that is not an article does.
  if (!reply.sent) return rt::Value::array();
  link::copy_answer(reply);
  const std::string& data = reply.data;
  // Only an answer whose data starts with "P" is turned into a record.
  if (rt::left(data, 1) != "P") return rt::Value::array();
  rt::Value record = record_for_model(data);
  return record.is_nil() ? rt::Value::array() : record;
}

// The blank record is appended first, so when a replace fails the row still exists and only that
// field stays empty.
rt::Status write_device_article(const rt::Value& record) {
  if (rt::Status appended = tables::append_blank(); !appended.ok()) return appended;
  std::string name = record_element(record, 5), unit;
  // The name is split at the first "/". For "MLEKO /L", p is 7, so the name becomes "MLEKO" and
  // the unit "L" (up to three characters after the slash). With no slash the whole text is trimmed
  // and the unit stays empty.
  if (size_t p = rt::at("/", name); p > 0) {
    unit = rt::alltrim(rt::substr(name, static_cast<int>(p) + 1, 3));
    name = rt::alltrim(rt::left(name, static_cast<int>(p) - 1));
  } else {
    name = rt::alltrim(name);
  }
  struct Put {
    const char* field;
    rt::Value value;
  } puts[] = {
      {"ROBS_", rt::strzero(rt::val(record_element(record, 0)), 5)},
      {"TARI_", " "},
      {"PPUP_", rt::val(record_element(record, 2))},
      {"CENA_MPR_", rt::val(record_element(record, 3))},
      {"ZALI_", rt::val(record_element(record, 4))},
      {"CENA_FAK_", rt::val(record_element(record, 6))},
      {"CENA_NAB_", rt::val(record_element(record, 7))},
      {"VEZA_", "(" + link::current_model() + ")"},
      {"DOBK_", rt::dtoc(rt::today()) + " " + rt::time_text()},
      {"ROBN_", name},
      {"MERA_", unit},
  };
  // Every field is still written after a failure; only the first failure is returned.
  rt::Status first_refusal;
  for (const Put& p : puts) {
    rt::Status st = tables::replace(p.field, p.value);
    if (first_refusal.ok() && !st.ok()) first_refusal = st;
  }
  return first_refusal;
}

rt::Value C__ZAPISI(const rt::Args& args) {
  // No result to give: a record the work list did not take is said in F27's box.
  if (rt::Status st = write_device_article(args[0]); !st.ok()) (void)base::table_written(st, tables::alias());
  return rt::Value();
}

rt::Value FP550_ART_READ_ALL(const rt::Args&) {
  tables::KeepSelection keep;
  std::string model = link::current_model();
  const std::string title = "ČITANJE ARTIKALA IZ PRINTERA "_w + model;
  // The read needs the device's read-back state; otherwise it stops with false.
  if (!articles_read_back(title)) return rt::Value(false);
  service::ArticleCounters device = device_counters();
  const rt::Value& counters = device.counters;
  // A reply with fewer than three counters stops the read. A no-answer box is shown only when the
  // device stayed silent.
  if (!counters.is_array() || counters.as_array().size() < 3) {
    // A refusal is the device's answer; silence is said in a box.
    if (!device.answered)
      link::no_answer_box("ARTIKLI NISU PROČITANI"_w, "ARTIKLI U PRINTERU " + model, "CB", {});
    return rt::Value(false);
  }
  // The third counter is the article count, and zero stops the read before the question is asked.
  long device_count = static_cast<long>(rt::val(counters.as_array()[2].text_or("")));
  if (device_count == 0) {
    base::C__GRESKA("NEMA ARTIKALA U FISKALNOM PRINTERU", "ARTIKLI U PRINTERU " + model, {}, "CB");
    return rt::Value(false);
  }
  // If the question returns false, the read ends before any list is created.
  if (!base::C__NEDA(joined_lines({"Iz Spiska artikala Fiskalnog printera",
                                   "koji sadrži ukupno artikala: "_w + std::to_string(device_count),
                                   "artikli se prepisuju je u Radnu listu", ""}),
                     title, {}, "CB", "R"))
    return rt::Value(false);

  std::string file = work_list_file();
  // ARTIKLI names the new list's file before it is created.
  rt::vars::assign("ARTIKLI", file);
  if (!create_work_list(file)) return rt::Value(false);
  if (open_work_list(file) == 0) return rt::Value(false);
  double start = rt::seconds_since_midnight();
  // When the port does not open, the freshly opened list is closed again.
  if (!link::open_model_port()) {  // the serial layer has shown why
    (void)tables::close_area();    // nothing was written to it
    return rt::Value(false);
  }
  long read = 0, written = 0;
  // The first step is taken on its own, so an empty device gets its own box and the progress bar
  // counts the remaining device_count - 1 articles.
  rt::Value record = walk_step(1);
  if (!is_article_record(record)) {
    link::release_model_port();
    base::C__GRESKA("NEMA NI JEDNOG ARTIKLA U FISKALNOM PRINTERU", "NEMA ARTIKALA U PRINTERU " + model, {}, "CB");
    (void)tables::close_area();  // nothing was written to it
    return rt::Value(false);
  }
  ++read;
  if (write_device_article(record).ok()) ++written;
  ui::progress_start("", static_cast<int>(device_count - 1));
  // The walk is capped at kMostNextCommands next-steps, even if the device keeps answering.
  for (long n = 0; n < kMostNextCommands; ++n) {
    record = walk_step(2);
    if (!is_article_record(record)) break;
    ++read;
    if (write_device_article(record).ok()) ++written;
    ui::progress_step(std::to_string(device_count) + "|" + std::to_string(read) + " --- " + record_element(record, 5));
  }
  ui::progress_end();
  // The port is released before the list is closed. A failed close returns false with no summary.
  link::release_model_port();
  double elapsed = seconds_since(start);
  if (!close_written(file)) return rt::Value(false);
  base::C__PORUKA(joined_lines({"Iz Spiska artikala Fiskalnog printera",
                                "koji sadrži ukupno artikala           : "_w + std::to_string(read),
                                "- prepisano je u Radnu listu ukupno   : " + std::to_string(written),
                                "- neprepisanih artikala ima ukupno    : " + std::to_string(device_count - written),
                                "Vreme trajanja čitanja iz printera    : "_w + seconds_text(elapsed) + " s", ""}),
                  title, {}, "CB", "R");
  // NIL on success; false only on the early stops.
  return rt::Value();
}

}  // namespace driver::articles

namespace driver::articles {

// The printout runs even when the read returned false.
rt::Value RADNU_LISTU_NAPRAVI_FP(const rt::Args&) {
  rt::invoke(&FP550_ART_READ_ALL, {});
  rt::invoke(&RADNU_LISTU_STAMPAJ, {});
  return rt::Value();
}

}  // namespace driver::articles
