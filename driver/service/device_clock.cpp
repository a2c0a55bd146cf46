/*
 * Reads the device clock with command 0x3E and checks and splits its "dd-mm-yy hh:mm:ss" answer,
 * shifts the clock an hour with 0x3C, and sets it with 0x3D from a dialog. read_clock is the
 * single read path: it copies the answer and switches the process to four-digit German dates, and
 * clock_reading judges the reply through clock_readable. The summer/winter shift brackets its
 * command with two hour reads and compares them.
 */
#include "driver/service/device_clock.h"

#include <cstdio>

#include "driver/link/device_command.h"
#include "driver/link/no_answer_box.h"
#include "platform/base/access_code.h"
#include "platform/base/boxes.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace driver::service {

namespace {

void use_four_digit_dates() {
  rt::set_date_german();
  rt::set_century(true);
}

// Two decimal digits at `at` whose value is at most max; a string too short for them fails instead
// of being read past its end.
bool two_digits(const std::string& s, size_t at, int max) {
  if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  return (s[at] - '0') * 10 + (s[at + 1] - '0') <= max;
}

// Unchecked: clock_readable runs two_digits on the same position first.
int two_digit_value(const std::string& s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

}  // namespace

bool clock_readable(const std::string& data) {
  // Seventeen characters cover "dd-mm-yy hh:mm:ss"; the digits come first, then is_valid_ymd
  // checks the whole date with the year taken as 20yy, so "31-02-21" fails though each pair of
  // digits passes.
  if (data.size() < 17 || !two_digits(data, 0, 31) || !two_digits(data, 3, 12) || !two_digits(data, 6, 99))
    return false;
  const std::string time = data.substr(9, 8);
  return rt::is_valid_ymd(2000 + two_digit_value(data, 6), two_digit_value(data, 3), two_digit_value(data, 0)) &&
         clock_time_allowed(time);
}

rt::Value clock_pair(const std::string& data) {
  // rt::substr counts from 1, so positions 1, 4 and 7 hold the day, month and year; a short or
  // empty answer gives empty parts, hence "..20".
  std::string date = rt::substr(data, 1, 2) + "." + rt::substr(data, 4, 2) + ".20" + rt::substr(data, 7, 2);
  return rt::Value::array({date, rt::substr(data, 10, 8)});
}

bool clock_date_allowed(rt::Date date) {
  // Both bounds are exclusive: 31.12.2014 and 31.12.2098 are themselves refused.
  return date > rt::Date::from_ymd(2014, 12, 31) && date < rt::Date::from_ymd(2098, 12, 31);
}

bool clock_time_allowed(const std::string& time) {
  return time.size() == 8 && time[2] == ':' && time[5] == ':' && two_digits(time, 0, 23) && two_digits(time, 3, 59) &&
         two_digits(time, 6, 59);
}

std::string clock_text(rt::Date date, const std::string& time) {
  int y = 0, m = 0, d = 0;
  date.to_ymd(y, m, d);
  char buf[16];
  // Only the last two year digits go out, so 2021 becomes "21".
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d, m, y % 100);
  return std::string(buf) + " " + time;
}

namespace {

// The clock read as FP550_PROCITAJ_DATUM makes it: the reply, its answer
// copied when the frame went out. `tells`: the caller tells a missing answer.
link::Reply read_clock(bool tells) {
  link::Reply reply = link::send_command(
      {.byte = 0x3E, .title = "PROCITAJ DATUM I SAT", .code = "62", .keep_result = false, .tells_no_answer = tells}, "",
      link::PortUse::OpenAndClose);
  // An unsent frame returns before the copy and before the date format changes.
  if (!reply.sent) return reply;
  link::copy_answer(reply);
  use_four_digit_dates();
  return reply;
}

link::Reading clock_reading(const link::Reply& reply) { return link::reading_of(reply, clock_readable(reply.data)); }

// The first two characters of the time of a clock read; "" when the device
// gave no time that reads as one.
std::string read_hour() {
  link::Reply reply = read_clock(true);
  // Any verdict other than Read gives "", which the shift treats as proving nothing.
  if (!reply.sent || clock_reading(reply) != link::Reading::Read) return "";
  // Characters 1 and 2 of the time part, e.g. "14" from "14:07:09".
  return rt::left(clock_pair(reply.data).as_array()[1].text_or(""), 2);
}

}  // namespace

rt::Value FP550_PROCITAJ_DATUM(const rt::Args&) {
  link::Reply reply = read_clock(false);
  // Only an unsent frame gives the empty array; an answer that holds no moment still goes through
  // clock_pair.
  if (!reply.sent) return rt::Value::array();
  return clock_pair(reply.data);
}

rt::Value FP550_PROCITAJ_DATUM_TEST(const rt::Args&) {
  link::Reply reply = read_clock(true);
  if (!reply.sent) return rt::Value();
  const std::string title = "FISKALNI PRINTER " + link::current_model();
  if (link::Reading verdict = clock_reading(reply); verdict != link::Reading::Read) {
    link::unread_box(verdict, reply, "OČITAVANJE DATUMA I SATA"_w, "DATUM I VREME NISU PROČITANI"_w, title, "CB");
    return rt::Value();
  }
  rt::Value pair = clock_pair(reply.data);
  base::C__PORUKA("Datum i vreme:;" + pair.as_array()[0].text_or("") + ";" + pair.as_array()[1].text_or("") + ";",
                  title, {}, "CB", "R");
  return rt::Value();
}

rt::Value FP550_LETNJEZIMSKOVREME(const rt::Args&) {
  std::string fp = link::current_model();
  int choice =
      base::ALERTBOX("Za letnje vreme Sat se pomera napred za 1 sat;Za zimsko vreme Sat se pomera nazad za 1 sat ;" +
                         std::string(45, '_') + ";" + "Ovo možete/smete raditi samo jednom godišnje!"_w,
                     {"Letnje vreme", "Zimsko vreme", "Prekid"}, "FISKALNI PRINTER-" + fp, "CB", "R");
  // Both 0 (the box closed) and 3 (Prekid) end here, before the access code is asked.
  if (choice != 1 && choice != 2) return rt::Value(false);
  bool summer = choice == 1;
  // The code is asked before any frame, so a refused code sends nothing at all.
  if (!base::C__SIFRA(7)) return rt::Value(false);
  // The hour read before the shift is the baseline that the read after it is compared with.
  std::string before = read_hour();
  if (!link::send_command({.byte = 0x3C, .title = "KOREKCIJA LETNJE-ZIMSKO VREME", .code = "60", .keep_result = false},
                          summer ? "1" : "0", link::PortUse::OpenAndClose)
           .sent)
    return rt::Value(false);
  std::string after = read_hour();
  std::string title = (summer ? "LETNJE VREME-" : "ZIMSKO VREME-") + fp;
  if (before.empty() || after.empty())
    // A read that brought no time proves nothing either way.
    base::C__GRESKA("SAT NIJE MOGUĆE PROVERITI;PROČITAJTE DATUM I SAT IZ PRINTERA"_w, title, {}, "CB", "R");
  else if (before == after)
    base::C__GRESKA("SAT NIJE POMEREN", title, {}, "CB", "R");
  else
    base::C__PORUKA("SAT JE POMEREN", title, {}, "CB", summer ? "R" : "B");
  return rt::Value(true);
}

rt::Value FP550_UPIS_DATUMA_SATA(const rt::Args&) {
  std::string fp = link::current_model();
  use_four_digit_dates();
  rt::Value date(rt::today()), time(rt::time_text());
  bool confirmed = false;

  ui::Form form;
  form.title = "FISKALNI PRINTER-" + fp;
  form.look.font = "10.Courier Bold";
  form.text({0, 1}, "PROMENA DATUMA I SATA:");
  form.text({1, 1}, "Datum/Date  ");
  ui::Control& date_field = form.entry("dDatum", {1, ui::kAfterPrevious}, ui::Binding::reference(date));
  date_field.look = {"10.Courier", -1, -1, "114", " dozvoljeni datumi od 31.12.2014 do 31.12.2098 "};
  // The checks capture date and time by reference, the same Values the entries are bound to, so
  // each check sees what is in its entry at that moment.
  date_field.valid = [&date] { return date.is_date() && clock_date_allowed(date.as_date()); };
  form.text({2, 1}, "Sat:Min:Sec ");
  ui::Control& time_field = form.entry("cTime", {2, ui::kAfterPrevious}, ui::Binding::reference(time), "99:99:99");
  time_field.look = {"10.Courier", -1, -1, "114", " Dozvoljeno vreme od 00:00:00 do 23:59:59 "};
  time_field.valid = [&time] { return clock_time_allowed(time.text_or("")); };
  form.end_button({4, 1}, {10, 2}, "&Potvrdi", ui::key_alt('P'), [&confirmed](ui::FormSession&) { confirmed = true; });
  form.end_button({4, 11}, {10, 2}, "Odustani", ui::kKeyEsc, [&confirmed](ui::FormSession&) { confirmed = false; });
  ui::run_form(form);
  // Only a confirmed dialog with a date and an allowed time goes on; anything else returns " ",
  // which callers take as cancelled.
  if (!confirmed || !date.is_date() || !clock_time_allowed(time.text_or(""))) return rt::Value(" ");

  std::string cTime = time.as_text();
  // E.g. 05.03.2021 and "14:07:09" give "05-03-21 14:07:09".
  std::string text = clock_text(date.as_date(), cTime);
  std::string question = "UPIS U FISKALNI PRINTER-" + fp + ";DATUMA I VREMENA SAT:MIN:SEC;   ;   " + text +
                         ";   ;   Datum = " + rt::dtoc(date.as_date()) + ";   Vreme = " + cTime + "; ;" +
                         "Ova operacija je moguća samo"_w + ";u servisnom modu printera.; ";
  // The question comes before the access code, so a No never asks for the code.
  if (!base::C__NEDA(question, "IZMENA DATUMA U PRINTERU-" + fp, {}, "CB", "R")) return rt::Value(" ");
  if (!base::C__SIFRA(7)) return rt::Value(" ");
  return rt::Value(text);
}

rt::Value FP550_UPISI_DATUM(const rt::Args&) {
  std::string text = FP550_UPIS_DATUMA_SATA(rt::Args{}).text_or("");
  // The dialog's " " trims to empty, so a cancel, a No or a refused code sends nothing.
  if (rt::alltrim(text).empty()) return rt::Value("");
  if (!link::send_command({.byte = 0x3D, .title = "ZADAJ DATUM I SAT", .code = "61", .keep_result = false}, text,
                          link::PortUse::OpenAndClose)
           .sent)
    return rt::Value("");
  // The read-back copies the device's new clock into the host's answer variable; its result is
  // discarded.
  FP550_PROCITAJ_DATUM(rt::Args{});
  return rt::Value("");
}

}  // namespace driver::service
