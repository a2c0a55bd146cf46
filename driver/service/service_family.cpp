/*
 * Service commands that each send one device command, opening the port before it and closing it
 * after: the beep, the diagnostics, the cash drawer, the fiscal memory number and its test, and
 * the on-line checks. Reading the fiscal memory number stores the raw, transliterated and full
 * forms in named variables. PRINTER_NA_LINIJI builds on that read and leaves the public
 * broj_fiskalne_memorije holding either a marker or the number. Each function shows a box only for
 * the modes it checks.
 */
#include "driver/service/service_family.h"

#include "driver/link/code_page.h"
#include "driver/link/device_command.h"
#include "driver/service/answer_fields.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace driver::service {

namespace {

// Sends a command with no data. The result says whether the frame went out, not whether the device
// answered.
rt::Value simple(char byte, std::string_view title, std::string_view label) {
  return rt::Value(
      link::send_command({.byte = byte, .title = title, .code = label}, "", link::PortUse::OpenAndClose).sent);
}

// On line means the frame went out and an answer came back. A box appears, for either outcome,
// only when the argument is exactly the number 1.
bool on_line_check(char byte, const rt::Args& args) {
  link::Reply reply = link::send_command({.byte = byte, .title = "PRINTER JAVI SE"}, "", link::PortUse::OpenAndClose);
  bool on_line = reply.sent && reply.answered();
  bool boxes = args[0].is_number() && args[0].as_number() == 1;
  if (boxes && on_line) base::C__PORUKA("PRINTER JE NA LINIJI", link::current_model(), {}, "A");
  if (boxes && !on_line) base::C__GRESKA("PRINTER NIJE NA LINIJI", link::current_model(), {}, "A");
  return on_line;
}

}  // namespace

std::string no_memory_marker() { return " • "_w; }

std::string not_on_line_marker() { return "••• N I J E  N A  L I N I J I •••"_w; }

// Takes field 5 of the answer, transliterates its first two characters from code page 1251
// Cyrillic to Latin, and appends rt::substr(number, 3, 6). When the field is missing, the result
// is an empty string.
std::string fiscal_memory_number(const std::string& data) {
  std::string number = field(data, 5);
  if (number.empty()) return "";
  std::string latin = link::cyrillic_1251_text_to_latin(rt::left(number, 2));
  return latin + rt::substr(number, 3, 6);
}

rt::Value FP550_BEEP(const rt::Args&) { return simple(0x50, "BIPER ZVUČNI SIGNAL"_w, "80"); }

rt::Value FP550_DIAGNOSTIKA(const rt::Args&) { return simple(0x47, "DIAGNOSTIKA PRINTERA", "71"); }

rt::Value FP550_FIOKA(const rt::Args&) { return simple(0x6A, "OTVORI FIOKU ZA NOVAC", "106"); }

// If the frame is not sent, it returns an empty string and leaves the named variables unchanged.
// If it is sent, it sets cIBFMciril, cIBFMlatin and cIBFM; cIBFM is empty when field 5 is missing.
rt::Value FP550_IBFM(const rt::Args&) {
  link::Reply reply = link::send_command(
      {.byte = 0x5A, .title = "Identifikacioni Broj Fiskalne Memorije", .code = "90"}, "", link::PortUse::OpenAndClose);
  if (!reply.sent) return rt::Value("");
  link::copy_answer(reply);
  const std::string& data = reply.data;
  std::string raw = field(data, 5);
  rt::vars::assign("cIBFMciril", rt::left(raw, 2));
  rt::vars::assign("cIBFMlatin", link::cyrillic_1251_text_to_latin(rt::left(raw, 2)));
  std::string number = fiscal_memory_number(data);
  rt::vars::assign("cIBFM", number);
  return rt::Value(number);
}

// An empty number, whether the frame was not sent or the field was missing, is shown as
// NEDOSTUPAN.
rt::Value FP550_IBFM_BROJ(const rt::Args&) {
  std::string number = FP550_IBFM(rt::Args{}).text_or("");
  if (number.empty()) number = "NEDOSTUPAN";
  base::ALERTBOX("IBFM broj;" + number, {"   OK   "}, "IBFM BROJ FISKALNE MEMORIJE", "A", "R");
  return rt::Value();
}

// The kind goes out as the command's data and picks the title: T means the write test, and
// anything else means the read test. The result is the first character of the answer. The function
// returns true whenever the frame went out, whatever the test found.
rt::Value FP550_TESTMEM(const rt::Args& args) {
  std::string kind = args[0].text_or("");
  rt::vars::assign("KodKom", std::string(1, '\x59'));
  link::Reply reply = link::send_command({.byte = 0x59, .title = "TEST FISKALNE MEMORIJE", .code = "89"}, kind,
                                         link::PortUse::OpenAndClose);
  if (!reply.sent) return rt::Value(false);
  std::string test = rt::left(reply.data, 1);
  rt::vars::assign("test", test);
  std::string title = kind == "T" ? "TEST UPISA FISKALNE MEMORIJE" : "TEST ČITANJA FISKALNE MEMORIJE"_w;
  // No answer leaves the test empty: that is no result, so it asks for a repeat.
  if (test == "P")
    base::C__PORUKA(test + ": NEMA GREŠKE"_w, title);
  else if (test == "F")
    base::C__GRESKA(test + ": POSTOJI GREŠKA"_w, title);
  else
    base::C__GRESKA(test + ": TREBA PONOVITI TEST", title);
  return rt::Value(true);
}

// A mode that is not a number counts as 1. Mode 1 shows only the error box, mode 2 shows both
// boxes, and other modes show none. When the model has no fiscal memory, the marker set first
// stays in place and false comes back before any command is sent.
rt::Value PRINTER_NA_LINIJI(const rt::Args& args) {
  double mode = args[0].number_or(1);
  rt::vars::assign("nBrojac", 32);
  rt::vars::set_public("broj_fiskalne_memorije", no_memory_marker());
  std::string fp = link::current_model();
  if (!link::model_in_use().fiscal_memory) return rt::Value(false);
  base::EC_P("FISKALNI PRINTER " + fp);
  std::string number = FP550_IBFM(rt::Args{}).text_or("");
  base::EC_K();
  if (number.empty()) {
    rt::vars::set_public("broj_fiskalne_memorije", not_on_line_marker());
    if (mode == 1 || mode == 2)
      base::C__GRESKA("PRINTER " + fp + ";NIJE NA LINIJI", "STOP::FISKALNI PRINTER ", {}, "CB");
    return rt::Value(false);
  }
  rt::vars::set_public("broj_fiskalne_memorije", number);
  if (mode == 2) base::C__PORUKA("PRINTER " + fp + ";JE NA LINIJI", "OK::FISKALNI PRINTER", {}, "CB");
  return rt::Value(true);
}

rt::Value FP_JAVISE(const rt::Args& args) { return PRINTER_NA_LINIJI(args); }

rt::Value FP550_OK(const rt::Args& args) { return rt::Value(on_line_check(0x50, args)); }

rt::Value DP35_OK(const rt::Args& args) { return rt::Value(on_line_check(0x2D, args)); }

}  // namespace driver::service
