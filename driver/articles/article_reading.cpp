/*
 * Turns the device's article answers into eight-text records and runs the reads and checks built
 * on them. read_article sends "R" plus the PLU on a port the caller already holds, lets
 * record_for_model choose FP550_ART_PODACI or DP35_ART_PODACI by the model's answer layout, and
 * stores a good record in a_PODACI. first_free_number sends "X", opening and closing the port
 * itself. The display and check exports wrap a read in a private variable frame, then judge the
 * reply's verdict to pick the message, refusal or no-answer box.
 */
#include "driver/articles/article_reading.h"

#include <optional>
#include <vector>

#include "driver/articles/box_lines.h"
#include "driver/receipts/article_commands.h"
#include "driver/link/device_command.h"
#include "driver/link/no_answer_box.h"
#include "driver/link/number_fields.h"
#include "driver/link/port.h"
#include "driver/service/answer_fields.h"
#include "driver/service/article_counters.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/vat/vat_conversions.h"

namespace driver::articles {

namespace {

using service::field;

// The record from the five fields an answer gives.
rt::Value make_record(const std::string& plu, const std::string& letter, const std::string& price,
                      const std::string& sold, const std::string& name) {
  // The letter goes through SLOVO__IZ_PORESKE_GRUPE; when that gives no text the group is "03", as
  // for the empty letter of "P,5" in the tests.
  std::string group = settings::vat::SLOVO__IZ_PORESKE_GRUPE(rt::Args{letter}).text_or("03");
  std::string rate = rt::num_text(settings::vat::rate_for_group_code(group));
  // Price times sold, rounded half away from zero to two decimals: 0.25 x 0.5 = 0.125 gives 0.13.
  std::string value = rt::num_text(rt::round_half_away(rt::val(price) * rt::val(sold), 2));
  double r = rt::val(rate);
  // The VAT share of a gross amount, in percent: rate 20 gives 20 x 100 / 120 = 16.667, so a value
  // of 360 holds 60 of VAT; rate 0 gives 0.
  double factor = r * 100 / (r + 100);
  // Taken from the value already rounded, so 0.13 x 16.667 / 100 = 0.0217 gives 0.02.
  std::string vat = rt::num_text(rt::round_half_away(rt::val(value) * factor / 100, 2));
  return rt::Value::array({plu, group, rate, price, sold, name, value, vat});
}

std::string counters_title() { return "BROJANJE ARTIKALA U FP " + link::current_model(); }

}  // namespace

bool is_article_record(const rt::Value& v) { return v.is_array() && v.as_array().size() == 8; }

std::string record_element(const rt::Value& record, size_t i) {
  if (!record.is_array() || record.as_array().size() <= i) return "";
  return record.as_array()[i].text_or("");
}

rt::Value record_for_model(const std::string& answer) {
  // A model with no article layout falls out of the switch to NIL, which read_article leaves as
  // the {"A"} marker.
  switch (link::model_in_use().article_answers) {
    case link::ArticleAnswers::Fp550:
      return FP550_ART_PODACI(rt::Args{answer});
    case link::ArticleAnswers::Dp35:
      return DP35_ART_PODACI(rt::Args{answer});
    case link::ArticleAnswers::None:
      break;
  }
  return rt::Value();
}

bool articles_read_back(const std::string& title) {
  if (link::model_in_use().article_answers != link::ArticleAnswers::None) return true;
  base::C__GRESKA(joined_lines({"ARTIKLI SE NE MOGU OČITATI IZ PRINTERA "_w + link::current_model(),
                                "Ovaj model ne daje podatke o svojim artiklima."}),
                  title, {}, "CB");
  return false;
}

rt::Value FP550_ART_PODACI(const rt::Args& args) {
  std::string a = args[0].text_or("");
  // Field 1 is the leading "P"; fields 2 to 6 are PLU, letter, price, sold and name, and a missing
  // field comes back as "".
  return make_record(field(a, 2), field(a, 3), field(a, 4), field(a, 5), field(a, 6));
}

rt::Value DP35_ART_PODACI(const rt::Args& args) {
  std::string a = args[0].text_or("");
  // Assigned before the record is built, from field 5, the device's own total, which the record
  // does not use.
  rt::vars::assign("xTot", field(a, 5));
  // Field 1 carries the PLU joined to its "P", so "P00007" becomes "00007"; the name here is field
  // 6.
  return make_record(rt::strtran(field(a, 1), "P", ""), field(a, 2), field(a, 3), field(a, 4), field(a, 6));
}

rt::Value ART_PODACI(const rt::Args& args) {
  // The record is parsed and dropped, so this export always gives NIL.
  FP550_ART_PODACI(args);
  return rt::Value();
}

namespace {

// The first free article number as FP550_SLOBODAN reads it, with the reply.
struct FreeNumber {
  link::Reply reply;
  std::string number;  // as the export returns it
};

FreeNumber first_free_number(bool tells) {
  static const std::string title = "PRVI SLOBODAN PLU BROJ U PRINTERU";
  link::Reply reply = link::send_command(
      {.byte = receipts::kArticleCommand, .title = title, .code = "107-X", .tells_no_answer = tells}, "X",
      link::PortUse::OpenAndClose);
  // A frame not sent gives "", the same as a refusal; only reply.sent tells the two apart.
  if (!reply.sent) return {.reply = reply, .number = ""};
  link::copy_answer(reply);
  const std::string& data = reply.data;
  if (rt::alltrim(data) == "F") return {.reply = reply, .number = ""};
  // Position 3 onward drops the first two characters: "1234567" gives "34567", passed on unchecked
  // here.
  return {.reply = reply, .number = rt::substr(data, 3)};
}

// An article number as the device writes one: one to five digits.
bool article_number(const std::string& s) {
  return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

rt::Value FP550_ART_SLOBODAN(const rt::Args&) { return rt::Value(first_free_number(false).number); }

namespace {

// The article read's command (its title holds a Serbian letter).
link::Command read_command() {
  static const std::string title = "OČITAVANJE ARTIKLA U PRINTERU"_w;
  return {.byte = receipts::kArticleCommand, .title = title, .code = "107-R"};
}

}  // namespace

ArticleRead read_article(const std::string& code, bool tells) {
  const link::Command command = read_command();
  // A code the device cannot take ends here with the refusal box, {"P"}, refused set and no reply.
  std::optional<std::string> plu = link::device_article_code(code, command.title);
  if (!plu) {
    link::refused_before_sending(command);
    return {.record = rt::Value::array({"P"}), .answered = false, .refused = true, .verdict = {}, .reply = {}};
  }
  link::Command told = command;
  told.tells_no_answer = tells;
  // PortUse::Held uses the caller's open port; with it closed the frame is not sent and {"P"}
  // stays.
  link::Reply reply = link::send_command(told, "R" + *plu, link::PortUse::Held);
  ArticleRead read{.record = rt::Value::array({"P"}), .answered = reply.answered(), .reply = reply};
  if (!reply.sent) return read;
  link::copy_answer(reply);
  const std::string& data = reply.data;
  // Once the frame is sent the marker becomes {"A"}; only a parsed record replaces it.
  read.record = rt::Value::array({"A"});
  // Only data starting with "P" is parsed, so a refusal "F" or empty data stays NIL and the
  // verdict says nothing was read.
  rt::Value record = rt::left(data, 1) == "P" ? record_for_model(data) : rt::Value();
  read.verdict = link::reading_of(reply, !record.is_nil());
  if (record.is_nil()) return read;
  // Changed only on a good read; a failed read leaves the earlier value.
  rt::vars::assign("a_PODACI", record);
  read.record = std::move(record);
  return read;
}

rt::Value FP550_ART_OCITAJ(const rt::Args& args) { return read_article(args[0].text_or("00001")).record; }

rt::Value FP550_ART_OCITAJ_MSG(const rt::Args& args) {
  std::string plu = args[0].text_or("");
  // A code the device cannot read is refused before the port is opened.
  if (!link::device_article_code(plu, read_command().title)) {
    link::refused_before_sending(read_command());
    return rt::Value::array();
  }
  base::EC_P();
  // A port that does not open ends here, EC_K paired with the EC_P above, with no box of this
  // export's own.
  if (!link::open_model_port()) {
    base::EC_K();
    return rt::Value::array();
  }
  ArticleRead article;
  {
    rt::vars::PrivateFrame call;  // as a call of FP550_ART_OCITAJ
    article = read_article(plu, true);
  }
  rt::vars::assign("aPoruka", article.record);
  link::release_model_port();
  base::EC_K();
  rt::Value read = article.record;
  std::string model = link::current_model();
  if (!is_article_record(read)) {
    // The device's refusal is all it says: the article is not there, or the
    // model gives none back.
    const std::string code = "PLU ŠIFRA ARTIKLA "_w + plu;
    // A refusal gets the refusal box, a sent frame without a record the no-answer box; a frame not
    // sent adds no box here.
    if (article.verdict == link::Reading::Refused)
      link::refusal_box("OČITAVANJE ARTIKLA"_w, article.reply, joined_lines({code, "NIJE NAĐENA U FPRINTERU"_w}),
                        "ARTIKAL U PRINTERU " + model);
    else if (article.reply.sent)
      link::no_answer_box(joined_lines({code, "NIJE PROČITANA"_w}), "ARTIKAL U PRINTERU " + model);
    return rt::Value::array();
  }
  const rt::ValueList& r = read.as_array();
  // The record holds PLU, group, rate, price, sold, name, value, VAT; the box lists them in
  // another order.
  auto at = [&r](size_t i) { return r[i].text_or(""); };
  base::C__PROCITAJ(
      joined_lines({"PLU ŠIFRA ARTIKLA = "_w + at(0), "PLU NAZIV ARTIKLA = " + at(5), "PDV GRUPA         = " + at(1),
                    "PDV STOPA         = " + at(2), "CENA ARTIKLA      = " + at(3), "PRODATA KOLIČINA  = "_w + at(4),
                    "VREDNOST (PAZAR)  = " + at(6), "PDV IZNOS         = " + at(7), " "}),
      "* ARTIKAL U FISKALNOM PRINTERU  " + model);
  return read;
}

rt::Value FP550_ART_IZBROJI_TEST(const rt::Args&) {
  service::ArticleCounters read;
  {
    rt::vars::PrivateFrame call;  // as a call of FP550_ART_IZBROJI
    read = service::count_articles(true);
  }
  // Anything short of Read returns {}; a box shows only when the frame was sent.
  if (read.verdict != link::Reading::Read) {
    if (read.reply.sent) service::counters_not_read_box(read);
    return rt::Value::array();
  }
  rt::Value counters = read.counters;
  const rt::ValueList& c = counters.as_array();
  base::C__PORUKA("Dužina Naziva artikla     : "_w + c[0].text_or("") + ";Max. broj PLU artikala    : " +
                      c[1].text_or("") + ";Upisani broj PLU artikala : " + c[2].text_or("") + ";",
                  counters_title());
  return counters;
}

rt::Value FP550_ART_SLOBODAN_TEST(const rt::Args&) {
  base::EC_P();
  FreeNumber read;
  {
    rt::vars::PrivateFrame call;  // as a call of FP550_ART_SLOBODAN
    read = first_free_number(true);
  }
  base::EC_K();
  if (!read.reply.sent) return rt::Value(read.number);
  // The reply counts as Read only when the number is one to five digits.
  if (link::Reading verdict = link::reading_of(read.reply, article_number(read.number));
      verdict != link::Reading::Read) {
    link::unread_box(verdict, read.reply, "TRAŽENJE PRVOG SLOBODNOG PLU BROJA"_w,
                     "PRVI SLOBODAN PLU BROJ NIJE PROČITAN"_w, counters_title());
    return rt::Value("");
  }
  base::C__PORUKA("PRVI SLOBODAN PLU BROJ: " + read.number, counters_title());
  return rt::Value(read.number);
}

rt::Value FP550_ART_OCITAJ_TEST(const rt::Args&) {
  // Each PLU is its own FP550_ART_OCITAJ_MSG call, so each opens and releases the port and shows
  // one box.
  for (const char* plu : {"00101", "00102", "00103"}) rt::invoke(&FP550_ART_OCITAJ_MSG, rt::Args{plu});
  base::C__PORUKA("KRAJ ČITANJA PLU ARTIKALA"_w, "KRAJ");
  return rt::Value();
}

}  // namespace driver::articles
