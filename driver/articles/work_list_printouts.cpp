/*
 * Builds text reports of the work list, plus two demo helpers that fill and re-price it.
 * `ARTIKLI_PRINT` writes a plain or long list with totals. `RADNU_LISTU_STAMPAJ` writes a framed
 * list in name order, using a scratch index it deletes afterwards. The demo helpers write ten test
 * articles, or shift every price by one. Every report is built as lines, joined by
 * `printout_text`, written to the report file and opened in the outside viewer by
 * `write_and_show`.
 */
#include "driver/articles/work_list_printouts.h"

#include "driver/articles/work_list.h"
#include "driver/receipts/viewer_settings.h"
#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::articles {

using tables::field_number;
using tables::field_text_as_stored;
using tables::field_text_trimmed;

namespace {

const std::string kListTitle = "RADNA LISTA ARTIKALA";
// The rule's column widths, 4, 2, 5, 13, 25, 3, 12, 1 and 4, match the pieces of `framed_line`.
const std::string kFrameRule = "|----|--|-----|-------------|-------------------------|---|------------|-|----|";

// Returns false after an error box when the file cannot be written; in that case the viewer is not
// opened.
bool write_and_show(const std::vector<std::string>& lines, int width) {
  std::string file = base::CTXT();
  if (rt::Status written = rt::write_file_atomic(file, printout_text(lines)); !written.ok()) {
    base::C__GRESKA("Nije upisan izveštaj:;"_w + ui::serbian_cause(written), kListTitle, {}, "CB");
    return false;
  }
  rt::invoke(&receipts::NOTEPAD2, rt::Args{file, "HELP", width});
  return true;
}

// One line of the plain list for the current record (or the header).
std::string plain_line(bool long_layout) {
  // Text fields are padded to fixed widths and numbers right-aligned, so all lines line up.
  // `VEZA_` is added trimmed at the end and is not padded.
  std::string line = rt::padr(field_text_as_stored("ROBS_"), 5) + " " + rt::padr(field_text_as_stored("ROBN_"), 32) +
                     " " + rt::padr(field_text_as_stored("TARI_"), 1) + " " + rt::str(field_number("PPUP_"), 5, 1) +
                     " " + rt::str(field_number("CENA_MPR_"), 13, 2);
  if (long_layout)
    line += " " + rt::str(field_number("ZALI_"), 15, 3) + " " + rt::str(field_number("CENA_FAK_"), 13, 2) + " " +
            rt::str(field_number("CENA_NAB_"), 13, 2);
  return line + " " + field_text_trimmed("VEZA_");
}

std::string plain_header(bool long_layout) {
  // The middle one of the three single blanks fills the one-column `TARI_` slot of `plain_line`,
  // keeping "PDV %" above its column.
  std::string line = rt::padr("ŠIFRA"_w, 5) + " " + rt::padr("NAZIV ARTIKLA", 32) + " " + " " + " " +
                     rt::padl("PDV %", 5) + " " + rt::padl("CENA", 13);
  if (long_layout)
    line += " " + rt::padl("KOLIČINA"_w, 15) + " " + rt::padl("VREDNOST", 13) + " " + rt::padl("PDV IZNOS", 13);
  return line;
}

// `ROBK_` is cut to 13 characters and then padded, so a longer barcode cannot push the later
// columns out of line.
std::string framed_line(int number) {
  return "|" + rt::str(number, 4) + "|" + rt::padr(field_text_as_stored("GRUP_"), 2) + "|" +
         rt::padr(field_text_as_stored("ROBS_"), 5) + "|" + rt::padr(rt::left(field_text_as_stored("ROBK_"), 13), 13) +
         "|" + rt::padr(field_text_as_stored("ROBN_"), 25) + "|" + rt::padr(field_text_as_stored("MERA_"), 3) + "|" +
         rt::str(field_number("CENA_MPR_"), 12, 2) + "|" + rt::padr(field_text_as_stored("TARI_"), 1) + "|" +
         rt::str(field_number("PPUP_"), 4, 1) + "|";
}

std::string stamp_now() { return rt::dtoc(rt::today()) + " " + rt::time_text(); }

bool ask_demo(const std::string& text, const std::string& title) { return base::C__NEDA(text, title, {}, "CB"); }

}  // namespace

std::string printout_text(const std::vector<std::string>& lines) {
  std::string text;
  // Each line is preceded by CRLF and a two-space indent, so the text starts with a line break and
  // has no line break at the end.
  for (const std::string& line : lines) text += "\r\n  " + line;
  return text;
}

rt::Value ARTIKLI_PRINT(const rt::Args& args) {
  tables::KeepSelection keep;
  std::string file = work_list_file();
  std::string title = args[0].text_or("");
  // Only the number 1 selects the long layout; any other value, or no value, gives the plain one.
  bool long_layout = args[1].is_number() && args[1].as_number() == 1;
  // The date settings are applied even when `go` is false and nothing is printed.
  bool go = args[2].logical_or(true);
  rt::set_date_german();
  rt::set_century(true);
  if (!go) return rt::Value(false);
  if (!rt::file_exists(file)) {
    base::C__GRESKA("NIJE FORMIRANA RADNA LISTA:;" + work_list_file(), kListTitle, {}, "CB");
    return rt::Value(false);
  }
  if (open_work_list(file) == 0) return rt::Value(false);
  uint32_t count = tables::reccount();
  tables::Status walked = tables::go_top();
  std::string separator(long_layout ? 104 : 60, '-');
  // The heading names the title, then `DOBK_` of the record at the top of the list.
  std::vector<std::string> lines = {"RADNA LISTA ARTIKALA: ",  title,    field_text_as_stored("DOBK_"), separator,
                                    plain_header(long_layout), separator};
  double value_total = 0, vat_total = 0;
  for (; walked.ok() && !tables::eof(); walked = tables::skip()) {
    lines.push_back(plain_line(long_layout));
    // The totals add up the `CENA_FAK_` and `CENA_NAB_` columns, which the header names VREDNOST
    // and PDV IZNOS.
    value_total += field_number("CENA_FAK_");
    vat_total += field_number("CENA_NAB_");
  }
  (void)tables::close_area();  // only read
  tables::raise_if_failed(walked, "ARTIKLI_PRINT");
  lines.push_back(separator);
  if (long_layout) {
    // The count fills 60 columns, the width of the plain part of a line. "SVEGA:" sits over the
    // 15-column quantity field, so the two totals fall under `CENA_FAK_` and `CENA_NAB_`.
    lines.push_back(rt::padr(rt::str(count, 10), 60) + " " + rt::padr("SVEGA:", 15) + " " +
                    rt::str(value_total, 13, 2) + " " + rt::str(vat_total, 13, 2));
    lines.push_back(separator);
  } else {
    lines.push_back(rt::padr(rt::str(count, 10), 15));
  }
  // The widths of 104 and 64 columns give the viewer room for the 104 and 60-column separators.
  write_and_show(lines, long_layout ? 104 : 64);
  return rt::Value();
}

rt::Value RADNU_LISTU_STAMPAJ(const rt::Args&) {
  tables::KeepSelection keep;
  std::string index = base::GDE_EXE() + "/RLISTA_N.NTX";
  rt::set_date_format("dd.mm.yyyy");
  std::string file = work_list_file();
  // The named variable ARTIKLI receives the list's full path.
  rt::vars::assign("ARTIKLI", file);
  // A missing list is first created empty, so the printout then shows only the heading and a count
  // of 0.
  if (!rt::file_exists(file) && !create_work_list(file)) return rt::Value(false);
  if (open_work_list(file, "LISTA", true, file) == 0) return rt::Value(false);
  // The index orders the walk by article name; it is a file of its own in the program folder.
  tables::Status walked = tables::index_on("ROBN_", index);
  std::string link = field_text_as_stored("VEZA_");
  // A `VEZA_` that starts with "(" marks the articles as read from the fiscal printer, and it is
  // quoted in the heading.
  std::string source = rt::left(link, 1) == "(" ? "ARTIKLI IZ FISKALNOG PRINTERA " + link
                                                : std::string("ARTIKLI IZ REGISTAR KASE (KASA)");
  std::vector<std::string> lines = {rt::time_text(),
                                    rt::dtoc(rt::today()),
                                    " ",
                                    "RADNA LISTA: " + source,
                                    " ",
                                    kFrameRule,
                                    "|R.BR|GR|SIFRA|BAR COD      |NAZIV ARTIKLA            |JMR|  CENA SA PP|T|PP %|",
                                    kFrameRule};
  int number = 0;
  for (; walked.ok() && !tables::eof(); walked = tables::skip()) {
    // Each record line is followed by a rule line, so every row stands in its own frame.
    lines.push_back(framed_line(++number));
    lines.push_back(kFrameRule);
  }
  (void)tables::close_area();  // only read; the index is its own file
  (void)rt::erase_file(index);  // a scratch index: the next print builds it anew
  tables::raise_if_failed(walked, "RADNU_LISTU_STAMPAJ");
  lines.insert(lines.end(), {" ", "Ukupno artikala na Listi   " + std::to_string(number), " "});
  return rt::Value(write_and_show(lines, 85));
}

rt::Value RADNU_LISTU_ARTIKALA_VIDI(const rt::Args&) {
  // Only the title is passed, so the plain layout is used and `go` takes its default of true.
  rt::invoke(&ARTIKLI_PRINT, rt::Args{"POSTOJEĆI SPISAK ARTIKALA"_w});
  return rt::Value();
}

rt::Value TEST_SPISAK_ARTIKALA_NAPRAVI(const rt::Args&) {
  tables::KeepSelection keep;
  // When the answer is No, NIL is returned and the list is left untouched.
  if (!ask_demo("Napravi test Spisak artikala;odnosno Radnu listu artikala;za demonstraciju rada kase;"
                "sa većim brojem artikala."_w,
                kListTitle))
    return rt::Value();
  std::string file = work_list_file();
  // The list is rebuilt empty before the ten articles are written, so its earlier contents are
  // lost.
  if (!create_work_list(file)) return rt::Value(false);
  if (open_work_list(file) == 0) return rt::Value(false);
  struct Demo {
    const char* code;
    std::string name;
    double rate;
    double price;
  };
  const Demo demos[] = {
      {"00101", "VINO TAMJANIKA 0.7", 20, 0.11},      {"00102", "VINO KABERNET 0.7", 10, 0.12},
      {"00103", "VINO BURGUNDAC 0.7", 20, 0.13},      {"00104", "RAKIJA ŠLJIVOVICA 0.5"_w, 20, 0.14},
      {"00105", "RAKIJA KLEKOVAČA 0.5"_w, 20, 0.15},  {"00106", "RAKIJA JABUKOVAČA 0.5"_w, 20, 0.16},
      {"00107", "RAKIJA KRUŠKOVAČA 0.5"_w, 20, 0.17}, {"00108", "RAKIJA DUNJEVAČA 0.5"_w, 20, 0.18},
      {"00109", "SOK OD DUNJA 1/1", 10, 0.19},        {"00110", "SOK OD KUPINA 1/1", 10, 0.20},
  };
  bool written = true;
  for (const Demo& d : demos) {
    // `written` stays last, so every article is still tried after an earlier failure. Within one
    // article, the first failed step skips the remaining replaces.
    written = tables::append_blank().ok() && tables::replace("ROBS_", d.code).ok() &&
              tables::replace("ROBN_", d.name).ok() && tables::replace("PPUP_", d.rate).ok() &&
              tables::replace("CENA_MPR_", d.price).ok() && tables::replace("TARI_", " ").ok() &&
              tables::replace("DOBK_", stamp_now()).ok() && written;
  }
  // The commit runs even after a failed write, and its result is added to `written`.
  written = tables::commit().ok() && written;
  if (written) {
    // The result of the close is taken into account only when everything before it succeeded.
    written = tables::close_area().ok();
  } else {
    (void)tables::close_area();  // the box below says the list was not written
  }
  tables::select_area(keep.area());
  if (!written) {
    base::C__GRESKA("Test spisak artikala nije upisan:;" + file, kListTitle, {}, "CB");
    return rt::Value(false);
  }
  base::C__PORUKA("Napravljen je Test spisak artikala;" + work_list_file(), kListTitle, {}, "CB");
  rt::invoke(&RADNU_LISTU_ARTIKALA_VIDI, {});
  return rt::Value();
}

rt::Value TEST_SPISAK_ARTIKALA_PROMENI_CENE(const rt::Args&) {
  tables::KeepSelection keep;
  if (!ask_demo("Promeni cene u test Spisku artikala;odnosno u test Radnoj listi artikala;"
                "za demonstraciju rada promene cena u;printeru na većem broju artikala."_w,
                "RADNA LISTA ARTIKALA Promena cena"))
    return rt::Value();
  std::string file = work_list_file();
  if (open_work_list(file) == 0) return rt::Value(false);
  tables::Status changed = tables::go_top();
  // The first record's price decides the direction for the whole list. The demo prices 0.11 to
  // 0.20 round to 0, so the first run adds 1 (0.11 becomes 1.11). On the next run 1.11 rounds to
  // 1, so 1 is subtracted and the prices return.
  double step = rt::round_half_away(field_number("CENA_MPR_"), 0) == 0 ? 1 : -1;
  for (; changed.ok() && !tables::eof(); changed = tables::skip()) {
    // A failed replace ends the loop, and `changed` keeps that failure for the box below.
    changed = tables::replace("CENA_MPR_", field_number("CENA_MPR_") + step);
    if (!changed.ok()) break;
  }
  if (!changed.ok()) {
    (void)tables::close_area();  // the box names what failed
    tables::select_area(keep.area());
    base::C__GRESKA("Upis u " + file + " nije uspeo:;" + ui::serbian_cause(changed), "RADNA LISTA", {}, "CB");
    return rt::Value(false);
  }
  // `close_written` commits and closes the list, and shows its own box if either step fails.
  const bool written = close_written(file);
  tables::select_area(keep.area());
  if (!written) return rt::Value(false);
  base::C__PORUKA("CENE SU PROMENJENE", kListTitle, {}, "CB");
  return rt::Value();
}

}  // namespace driver::articles
