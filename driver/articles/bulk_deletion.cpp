/*
 * Removes articles from the device in four ways, each ending in a box the user sees. DELETE_ALL
 * walks the device with the first/next reader and deletes each record as it reads it, while
 * DELETE_LISTA hands a per-row deletion to the work-list batch runner. DELETE_ALL_A and the raw
 * packet send a single deletion that yields nothing to judge, so show_outcome reads the article
 * count again afterwards. The three delete-all forms first pass delete_all_head, which needs the
 * day's check to pass, a readable non-zero count and a yes. Only after that do they open the port,
 * and they release it before their result boxes.
 */
#include "driver/articles/bulk_deletion.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/articles/article_reading.h"
#include "driver/articles/box_lines.h"
#include "driver/articles/device_reading.h"
#include "driver/articles/single_article.h"
#include "driver/articles/work_list_batch.h"
#include "driver/link/port.h"
#include "driver/link/device_exchange.h"
#include "driver/service/article_counters.h"
#include "driver/service/running_totals.h"
#include "platform/base/boxes.h"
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

// 3000 hundredths is the 30-second wait after the raw packet; tests pass their own pause and
// receive this value.
constexpr int kRawPauseHundredths = 3000;
// Built with an explicit length of 5 so the zero byte inside stays part of the packet; the
// C-string constructor would stop at it.
const std::string kRawPacket("\x02\x01\x0E\x00\x0F", 5);
constexpr std::string_view kAck = "\x06";

// Hundredths to milliseconds: 3000 becomes 30000 ms.
void sleep_hundredths(int hundredths) { std::this_thread::sleep_for(std::chrono::milliseconds(hundredths * 10)); }

std::string n(double v) { return rt::num_text(v); }

// The number of articles in the device; nothing when the counters were not read.
std::optional<long> device_count() {
  // The counters come back as an array whose third element holds the article count as text; a
  // non-array or fewer than three elements counts as not read.
  rt::Value counters = rt::invoke(&service::FP550_ART_IZBROJI, {});
  if (!counters.is_array() || counters.as_array().size() < 3) return std::nullopt;
  // The count text is read as a number, so "00003" gives 3.
  return static_cast<long>(rt::val(counters.as_array()[2].text_or("")));
}

// Question lines for the forms that delete by the device's own commands; raw_question words the
// same count for the raw packet.
std::vector<std::string> all_question(long count) {
  return {"Iz Spiska artikla Fiskalnog printera", "koji sadrži ukupno PLU artikala: "_w + n(count),
          "biće izvršeno brisanje svih artikala"_w};
}

std::vector<std::string> raw_question(long count) {
  return {"Iz PLU Spiska artikla Fiskalnog printera", "koji sadrži ukupno PLU artikala: "_w + n(count),
          "biće izvršeno brzo brisanje svih artikala"_w};
}

// The head of the three delete-all forms: the Z report, at least one article,
// the question. The count of articles, or nothing when one of them stopped it.
std::optional<long> delete_all_head(const std::string& title, std::vector<std::string> (*question)(long)) {
  // The day's check comes first; when it fails, its box is the only one shown, and no count is
  // read, so only the check command goes out.
  if (!rt::invoke(&service::FP550_DNEVNI_IZVESTAJ_PROVERI, {}).logical_or(false)) return std::nullopt;
  std::optional<long> count = device_count();
  // Without a count nothing is asked and the caller returns false.
  if (!count) return std::nullopt;
  std::string model = link::current_model();
  // A count of zero gets its own error box; one or more goes on to the question.
  if (*count == 0) {
    base::C__GRESKA("NEMA ARTIKALA U FISKALNOM PRINTERU", "ARTIKLI U PRINTERU " + model, {}, "CB");
    return std::nullopt;
  }
  // A no to the question returns nothing, so the caller stops with false before any port is opened
  // or clock read.
  if (!base::C__NEDA(box_text(question(*count)), title, {}, "CB", "R")) return std::nullopt;
  return count;
}

// Headings of the refused-articles list: a title, a line naming the model, and a rule of 45
// dashes.
std::vector<std::string> failure_headings() {
  return {"LISTA ARTIKALA", "KOJI NISU USPEŠNO OBRISANI IZ PRINTERA-"_w + link::current_model(), std::string(45, '-')};
}

// The outcome of a one-command deletion, judged by the count after it (the
// deletion itself gives no result to go by).
rt::Value show_outcome(const std::string& first_line, long before, double seconds) {
  // An unread count ends in the unknown-outcome box and false, while either judged outcome returns
  // NIL.
  std::optional<long> after = device_count();
  std::string model = link::current_model();
  std::string time = "vreme: " + seconds_text(seconds) + " s";
  if (!after) {
    base::C__GRESKA(box_text({first_line, "BROJ ARTIKALA POSLE BRISANJA NIJE PROČITAN"_w, "ISHOD BRISANJA NIJE POZNAT",
                              time}),
                    "BRISANJE ARTIKALA IZ PRINTERA " + model, {}, "CB");
    return rt::Value(false);
  }
  // Both 0 and 1 left count as success, so a device holding three articles that keeps one still
  // reports the deletion done, naming the 3 it held before.
  if (*after == 0 || *after == 1) {
    base::C__PORUKA(box_text({first_line, "BRISANJE JE USPELO", "Iz Spiska artikla Fiskalnog printera",
                              "koji je sadržao artikala "_w + n(before), "obrisani su svi artikli.", time}),
                    "USPELO::BRISANJE ARTIKALA IZ PRINTERA " + model, {}, "CB", "B");
  } else {
    // Any other count is a failure, and this box gives the count left rather than the one before:
    // 5 left shows 5.
    base::C__PORUKA(box_text({first_line, "BRISANJE NIJE USPELO", "Spisak artikla Fiskalnog printera",
                              "sadrži ukupno artikala "_w + n(*after), time}),
                    "NEUSPELO::BRISANJE ARTIKALA IZ PRINTERA " + model, {}, "CB", "R");
  }
  return rt::Value();
}

}  // namespace

rt::Value FP550_ART_DELETE_ALL(const rt::Args&) {
  std::string model = link::current_model();
  const std::string title = "BRISANJE ARTIKALA IZ PRINTERA " + model;
  if (!articles_read_back(title)) return rt::Value(false);  // the walk would find none
  std::optional<long> count = delete_all_head(title, &all_question);
  if (!count) return rt::Value(false);
  // Timing starts after the question, so the user's answering time is not in the reported
  // duration.
  double start = rt::seconds_since_midnight();
  if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
  // Argument 1 reads the first record and 2 the next; each record is deleted right after it is
  // read, so reads and deletions alternate on the line.
  rt::Value record = rt::invoke(&FP550_ART_OCITAJ_FIRST_NEXT, rt::Args{1});
  // No record on the first read releases the port and stops with false, even though the head's
  // count was non-zero.
  if (!is_article_record(record)) {
    link::release_model_port();
    base::C__GRESKA("NEMA NI JEDNOG ARTIKLA U FISKALNOM PRINTERU", "NEMA ARTIKALA U PRINTERU " + model, {}, "CB");
    return rt::Value(false);
  }
  long deleted = 0, processed = 0;
  std::vector<std::string> failures;
  // A true result adds to deleted; anything else lists code and name (record elements 0 and 5) for
  // the failure list; processed counts both and feeds the progress text.
  auto delete_one = [&](const rt::Value& r) {
    if (rt::invoke(&FP550_ART_OBRISI, rt::Args{record_element(r, 0)}).logical_or(false))
      ++deleted;
    else
      failures.push_back(record_element(r, 0) + " " + record_element(r, 5));
    ++processed;
  };
  delete_one(record);
  // The first article is deleted before the progress starts, so it is sized count - 1: three
  // articles give two steps.
  ui::progress_start("", static_cast<int>(*count - 1));
  // kMostNextCommands bounds the walk however many records the device returns; a non-record ends
  // it earlier.
  for (long i = 0; i < kMostNextCommands; ++i) {
    record = rt::invoke(&FP550_ART_OCITAJ_FIRST_NEXT, rt::Args{2});
    if (!is_article_record(record)) break;
    delete_one(record);
    // Progress text is "total|done --- name", e.g. "3|2 --- VINO KABERNET" after the second
    // deletion.
    ui::progress_step(n(*count) + "|" + n(processed) + " --- " + record_element(record, 5));
  }
  ui::progress_end();
  link::release_model_port();
  double seconds = seconds_since(start);
  base::C__PORUKA(
      box_text({"Iz Spiska artikla Fiskalnog printera", "koji je sadržavao ukupno artikala  : "_w + n(*count),
                "- uspešno je obrisano artikala     : "_w + n(deleted),
                "- nije uspešno obrisano artikala   : "_w + n(static_cast<double>(failures.size())),
                "Vreme trajanja brisanja printera   : " + seconds_text(seconds) + " s"}),
      title, {}, "CB", "R");
  // Only a run with no refusals returns true; otherwise the list is shown 50 wide and the result
  // is NIL.
  if (failures.empty()) return rt::Value(true);
  show_result_list(title, failure_headings(), failures, 50);
  return rt::Value();
}

rt::Value FP550_ART_DELETE_LISTA(const rt::Args&) {
  long deleted = 0;
  BatchSpec spec;
  spec.title = "BRISANJE ARTIKALA IZ FISKALNOG PRINTERA " + link::current_model();
  // The batch calls this with the number of work-list rows for the question box.
  spec.question = [](long total) {
    return std::vector<std::string>{"Po Spisku artikla - Radnoj listi", "koji sadrži ukupno artikala: "_w + n(total),
                                    "biće izvršeno brisanje artikala iz"_w, "Spiska artikala Fiskalnog printera"};
  };
  // Runs on the current work-list row: the stored code goes to the device, and a refused row goes
  // to run.entries with its stored name.
  spec.action = [&deleted](BatchRun& run) {
    std::string code = tables::field_text_as_stored("ROBS_");
    if (rt::invoke(&FP550_ART_OBRISI, rt::Args{code}).logical_or(false))
      ++deleted;
    else
      run.entries.push_back(code + " " + tables::field_text_as_stored("ROBN_"));
  };
  // deleted is shared by reference between action and summary; both run inside run_batch, before
  // this function returns.
  spec.summary = [&deleted](const BatchRun& run, double seconds) {
    return box_text({"Iz Spiska artikala iz Radne liste artikala",
                     "koja sadrži ukupno artikala         : "_w + n(run.total),
                     "- obrisano je iz Fiskalnog printera : " + n(deleted),
                     "- neuspelo brisanje iz printera     : " + n(static_cast<double>(run.entries.size())),
                     "Vreme trajanja brisanja iz printera : " + seconds_text(seconds) + " s"});
  };
  spec.headings = &failure_headings;
  spec.width = 50;
  // The batch's result is returned as it is, so refusals still give true once the batch has run.
  return rt::Value(run_batch(spec));
}

rt::Value FP550_ART_DELETE_ALL_A(const rt::Args&) {
  std::string model = link::current_model();
  std::optional<long> count = delete_all_head("BRZO BRISANJE ARTIKALA IZ PRINTERA A " + model, &all_question);
  if (!count) return rt::Value(false);
  double start = rt::seconds_since_midnight();
  // The wait box opens before the port, so a failed opening closes it again and Wait and WaitEnd
  // stay paired.
  base::EC_P("BRZO BRISANJE SVIH ARTIKALA A " + model);
  if (!link::open_model_port()) {  // the serial layer has shown why
    base::EC_K();
    return rt::Value(false);
  }
  // The deletion's own result is not looked at; only the count afterwards decides.
  rt::invoke(&FP550_ART_OBRISI, rt::Args{"A"});
  link::release_model_port();
  double seconds = seconds_since(start);
  base::EC_K();
  // The model's flag changes only the first line of the outcome box; the judging is the same.
  bool service_mode_only = link::model_in_use().reset_delete_in_service_mode;
  return show_outcome(service_mode_only ? "RESET BRISANJE: samo u servisnom modu" : "RESET BRISANJE:", *count, seconds);
}

rt::Value GP550_ART_DELETE_ALL(const rt::Args&) { return delete_all_by_raw_packet(&sleep_hundredths); }

rt::Value delete_all_by_raw_packet(const RawDeletionPause& pause) {
  std::string model = link::current_model();
  std::optional<long> count = delete_all_head("BRZO BRISANJE ARTIKALA IZ PRINTERA " + model, &raw_question);
  if (!count) return rt::Value(false);
  double start = rt::seconds_since_midnight();
  // Here the port opens before the wait box, so a failed opening has no wait box to close.
  if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
  base::EC_P("BRZO BRISANJE SVIH ARTIKALA-" + model);
  // The device's reply to the packet is stored in cFP_Odgovor before the pause begins.
  rt::vars::assign("cFP_Odgovor", link::exchange_raw(kRawPacket).answer);
  pause(kRawPauseHundredths);
  // A byte left unsent has had its box; the count afterwards tells the outcome.
  (void)link::send_text(link::current_port(), kAck);
  // The port is released after kAck has gone out, and only then is the time taken.
  link::release_model_port();
  double seconds = seconds_since(start);
  base::EC_K();
  return show_outcome("RESET BRISANJE:", *count, seconds);
}

}  // namespace driver::articles
