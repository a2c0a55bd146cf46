// Reading the device's articles (command 0x6B): the first free article
// number ("X"), one article ("R" + PLU) and the two answer parsers that turn
// an article answer into the device article record, chosen by device model.
// Beside them a display of one article and the service menu's checks.
//
// Device article record: eight texts {PLU, VAT group code "00".."08", VAT
// rate, price, sold quantity, name, value (price x quantity), VAT amount in
// the value}, the last two rounded to two decimals. A one-element result
// stands for an article that was not read: {"P"} the frame was not sent,
// {"A"} the device did not give the article (its data does not begin with
// "P"), and also {"A"} for a model code outside both parser families.
#pragma once

#include <string>

#include "driver/link/no_answer_box.h"
#include "runtime/value.h"

namespace driver::articles {

// True when `v` is a device article record (not a marker, not empty).
bool is_article_record(const rt::Value& v);
// Element i (from 0) of a record as text; "" when it is not there.
std::string record_element(const rt::Value& record, size_t i);

// The record of an article answer by the model in use (fp); NIL when the
// model is in neither family. Assigns xTot for the DP35 family.
rt::Value record_for_model(const std::string& answer);

// True when the model in use gives its articles back (it has an article
// answer layout). Else an error box titled `title` says that this model's
// articles cannot be read back, and the caller stops before it asks anything:
// a walk or a read there finds nothing, whatever the device holds.
bool articles_read_back(const std::string& title);

// The most "next" steps a walk of the device's articles takes: a device that
// never ends its list does not hold the walk for ever.
inline constexpr long kMostNextCommands = 100000;

// FP550_ART_SLOBODAN(): the first free article number; "" when the frame was
// not sent or the device refused. Opens and closes the port.
rt::Value FP550_ART_SLOBODAN(const rt::Args& args);
// FP550_ART_OCITAJ(PLU = "00001"): the device article record or a marker;
// a_PODACI := the record. A code that is no article code (digits, 1 to
// 99999; link/number_fields.h) is refused before any exchange with its box:
// {"P"}, as for a frame not sent. REQUIRES: the port is open (OTVORIPORT).
rt::Value FP550_ART_OCITAJ(const rt::Args& args);

struct ArticleRead {
  rt::Value record;       // as FP550_ART_OCITAJ gives it
  bool answered = false;  // the device answered: a marker then means a refusal
  bool refused = false;   // the code is none the device reads: nothing was sent (after the box)
  link::Reading verdict = link::Reading::NoAnswer;  // of the exchange: Read when the record is there
  link::Reply reply;
};
// FP550_ART_OCITAJ's work with the reply's verdict beside the record.
// `tells`: the caller tells a missing answer (no still-busy box of the link).
ArticleRead read_article(const std::string& code, bool tells = false);
// FP550_ART_PODACI(answer): P,PLU,letter,price,sold,name.
rt::Value FP550_ART_PODACI(const rt::Args& args);
// DP35_ART_PODACI(answer): P<PLU>,letter,price,sold,total,name; every "P"
// of the first field is removed, the device's total goes to xTot.
rt::Value DP35_ART_PODACI(const rt::Args& args);
// ART_PODACI(answer): FP550_ART_PODACI, result dropped.
rt::Value ART_PODACI(const rt::Args& args);

// FP550_ART_OCITAJ_MSG(PLU): opens the port, reads the article, closes the
// port and shows it; the record, or {} when the port did not open or the
// article was not read: a refusal (the device does not have the article, or
// the model gives none back) shows the refusal box, a silent device or an
// answer that holds no article the no-answer box. aPoruka := what was read.
rt::Value FP550_ART_OCITAJ_MSG(const rt::Args& args);
// FP550_ART_IZBROJI_TEST(): shows the article counters; returns them. No
// counters (no answer, a refusal, fields that are not numbers): the
// no-answer or refusal box, {}.
rt::Value FP550_ART_IZBROJI_TEST(const rt::Args& args);
// FP550_ART_SLOBODAN_TEST(): shows the first free article number; returns
// it. No number: the no-answer or refusal box, "".
rt::Value FP550_ART_SLOBODAN_TEST(const rt::Args& args);
// FP550_ART_OCITAJ_TEST(): shows the articles 00101, 00102, 00103, then an
// end message. NIL.
rt::Value FP550_ART_OCITAJ_TEST(const rt::Args& args);

}  // namespace driver::articles
