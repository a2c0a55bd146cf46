// A generated day of trade on each of the ten models, against fpsim.
//
// A shop programs its VAT rates and articles, sells on receipts drawn at
// random (several rates, quantities to the thousandth, sales at a lower price
// than the programmed one, a cancelled receipt, cash with change, card,
// cheque with the rest in cash, several operators), takes an X report, then
// the Z report; then it changes prices and an operator's password, moves the
// clock, and sells a second day up to its Z report.
//
// Amounts reach half a para (rounded away from zero) and the fields their
// widest: names of 32 characters, the article number 99999, quantities to the
// thousandth, a receipt of 99,999,999.99 that fills the day's ten-digit total.
//
// Every figure the driver gives back is compared with this test's own
// recomputation in whole para, from the inputs alone: the receipt's total and
// paid amount, the change, the VAT printed on each receipt, the day per VAT
// group and by kind of payment, the X and Z reports, each operator's figures,
// and the articles' takings and VAT as the driver reads them back. Every rule
// the device has is broken once on the way: the device must refuse, and the
// driver must tell its caller (a result, a box, or only c_PODACI where a sent
// frame is the command's whole result).
//
// The day is drawn from a fixed seed; KASA_DAY_SEED draws one more. The test
// waits on the device's answers only.
#include <algorithm>
#include <array>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/articles/article_reading.h"
#include "driver/articles/articles_fixture.h"
#include "driver/articles/bulk_deletion.h"
#include "driver/articles/device_reading.h"
#include "driver/articles/operator_commands.h"
#include "driver/articles/single_article.h"
#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/service/article_counters.h"
#include "driver/service/daily_reports.h"
#include "driver/service/device_clock.h"
#include "driver/service/device_vat_rates.h"
#include "driver/service/periodic_reports.h"
#include "driver/service/running_totals.h"
#include "driver/service/service_family.h"
#include "platform/base/access_code.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/store/device_models.h"
#include "settings/vat/vat_conversions.h"

namespace {

using namespace driver::articles;
namespace receipts = driver::receipts;
namespace service = driver::service;

constexpr uint64_t kFixedSeed = 20261216;
constexpr long long kLargestAmount = 9'999'999'999;  // ten digits of para in the device's answers

// The register's VAT groups for the day: 0 % (group 0), 20 % (3), 10 % (4)
// and 8 % (5).
const char* const kVatGroups = "000000201008000000";
const char* const kVatFlags = "010111000";
const int kRates[] = {0, 8, 10, 20};

// ---- The test's own arithmetic, in whole para and thousandths ----

long long half_away(long long numerator, long long denominator) {
  return numerator >= 0 ? (2 * numerator + denominator) / (2 * denominator)
                        : -((-2 * numerator + denominator) / (2 * denominator));
}
// A sale line: `milli` thousandths at `price` para.
long long line_value(long long price, long long milli) { return half_away(price * milli, 1000); }
// The VAT a value holds at a rate in percent.
long long vat_in(long long value, int rate) { return half_away(value * rate, 100 + rate); }

std::string money(long long para) {
  char buf[32];
  long long a = para < 0 ? -para : para;
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", para < 0 ? "-" : "", a / 100, a % 100);
  return buf;
}
// A quantity as a host sends it: whole, or with all three decimals.
std::string quantity_text(long long milli) {
  char buf[32];
  if (milli % 1000 == 0)
    std::snprintf(buf, sizeof buf, "%lld", milli / 1000);
  else
    std::snprintf(buf, sizeof buf, "%lld.%03lld", milli / 1000, milli % 1000);
  return buf;
}
rt::Date days_after(rt::Date d, int days) { return rt::Date{d.jdn + days}; }
long long para_of(double dinars) { return std::llround(dinars * 100); }
long long para_of(const std::string& text) { return para_of(rt::val(text)); }
// The numbers of an array result; {} for anything else.
std::vector<double> numbers(const rt::Value& v) {
  std::vector<double> out;
  if (!v.is_array()) return out;
  for (const rt::Value& e : v.as_array()) out.push_back(e.number_or(-1));
  return out;
}

// Deterministic draws from one seed.
class Draw {
 public:
  explicit Draw(uint64_t seed) : gen_(seed) {}
  long long between(long long lo, long long hi) {
    return lo + static_cast<long long>(gen_() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool one_in(long long n) { return between(1, n) == 1; }
  size_t index(size_t size) { return static_cast<size_t>(between(0, static_cast<long long>(size) - 1)); }

 private:
  std::mt19937_64 gen_;
};

// ---- The day's inputs ----

struct Article {
  std::string plu;
  std::string name;
  int rate = 0;
  int group = 0;
  long long price = 0;  // para
  long long sold = 0;   // thousandths since the last Z report
};

struct Sale {
  size_t article = 0;
  long long milli = 1000;
  std::optional<long long> price;  // sold at this price instead of the programmed one
};

enum class Payment { Cash, Card, ChequeThenCash };

// What a receipt tries beyond its own sales.
enum class Breaks {
  Nothing,
  ReceiptRules,  // every rule of an open receipt, once
  Overflow,      // one para more than the device's fields carry
};

struct Receipt {
  int op = 1;
  std::vector<Sale> sales;
  Payment payment = Payment::Cash;
  long long extra_cash = 0;  // handed over beyond the total
};

// ---- What the device must hold, recomputed ----

struct DayFigures {
  std::array<long long, 9> groups{};
  long long card = 0, cheque = 0, cash = 0, receipts = 0;
  long long total() const {
    long long t = 0;
    for (long long g : groups) t += g;
    return t;
  }
};

struct OperatorFigures {
  long long receipts = 0, lines = 0, amount = 0;
};

struct Book {
  DayFigures day;
  long long reports = 0;    // Z reports made
  long long documents = 0;  // fiscal receipts closed, ever (the last number)
  std::array<OperatorFigures, 8> ops{};
  std::array<std::string, 8> passwords{"4826", "4826", "4826", "4826", "4826", "4826", "4826", "4826"};
  std::vector<std::vector<long long>> receipt_vat;  // per closed receipt: its VAT lines, sorted
};

// ---- The generated day ----

class GeneratedDay : public driver::articles::testing::ArticlesFixture,
                     public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ArticlesFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ini::write_value(base::access_code_file(), "SIFRE", "nivo7", base::hash_access_code("7777")).ok());
    // As the host declares them, to read a refusal and its status.
    rt::vars::set_public("c_PODACI", rt::Value(""));
    rt::vars::set_public("c_STATUS", rt::Value(""));
  }

  std::string model() const { return GetParam(); }
  const settings::store::DeviceModel& row() const { return *settings::store::find_device_model(model()); }
  bool reads_articles() const { return row().article_answers != settings::store::ArticleAnswers::None; }

  void run_day(uint64_t seed);

  // Set-up: VAT rates in the register and the device, the day's articles.
  void program_vat_rates();
  void draw_articles(Draw& draw);
  void program_articles();
  void programming_refusals();

  // Trade.
  Receipt draw_receipt(Draw& draw);
  void sell(const Receipt& r, Breaks breaks = Breaks::Nothing);
  void bad_numbers_refused(const Article& a);
  // A call whose number the driver refuses: `result`, the box naming the
  // field and the value, and no frame.
  void refused_before_sending(rt::ExportFn fn, rt::Args args, const char* result, const std::string& field,
                              const std::string& value);
  void widest_receipt(Draw& draw);
  void cancelled_receipt();
  void wrong_password_refused(int op);
  long long sale_price(const Sale& s) const { return s.price ? *s.price : articles_[s.article].price; }

  // What the device holds, against the book.
  void check_running_totals(const char* when);
  void check_operators(const char* when);
  void check_articles(const char* when);
  void check_report_box(const ui::LogEntry& box, long long number, const DayFigures& day, const char* what);
  void x_report();
  void z_report();
  void check_receipt_vat_on_paper();

  // Between the days.
  void refusals_after_sales();
  void after_the_report(Draw& draw);
  void clock_rules();
  std::string device_clock();
  void set_clock(const std::string& date, const char* time);
  void periodic_report_rules();
  void fiscal_memory_test();
  void delete_all_at_the_end();

  // Opens the port for a series of commands; closes it again.
  void hold_port() { ASSERT_TRUE(driver::link::open_model_port(false)); }
  void release_port() { driver::link::release_model_port(); }

  std::string last_box() const {
    std::vector<ui::LogEntry> shown = boxes();
    return shown.empty() ? "<no box>" : shown.back().title + "|" + shown.back().lines[0];
  }

  std::vector<Article> articles_;
  std::map<int, int> group_rates_;  // the rate of each VAT group the day uses
  Book book_;
};

void GeneratedDay::run_day(uint64_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed) + " on " + model());
  restart_device({"--model", model()});
  use_model(model());
  articles_.clear();
  group_rates_.clear();
  book_ = Book();
  Draw draw(seed);

  program_vat_rates();
  draw_articles(draw);
  program_articles();
  programming_refusals();

  // The first day: receipts, one of them breaking the receipt rules, one cancelled.
  long long count = draw.between(5, 7);
  long long rule_breaker = draw.between(0, count - 1), cancelled = draw.between(0, count - 1);
  for (long long i = 0; i < count; ++i) {
    if (i == cancelled) cancelled_receipt();
    Receipt r = draw_receipt(draw);
    if (i == rule_breaker) wrong_password_refused(r.op);
    sell(r, i == rule_breaker ? Breaks::ReceiptRules : Breaks::Nothing);
    if (HasFatalFailure()) return;
  }
  check_running_totals("after the first receipts");
  check_operators("after the first receipts");
  check_articles("after the first receipts");
  x_report();
  refusals_after_sales();
  z_report();
  check_running_totals("after the Z report");
  check_operators("after the Z report");
  check_articles("after the Z report");

  after_the_report(draw);

  // The second day.
  count = draw.between(3, 5);
  for (long long i = 0; i < count; ++i) {
    sell(draw_receipt(draw));
    if (HasFatalFailure()) return;
  }
  check_running_totals("on the second day");
  check_operators("on the second day");
  check_articles("on the second day");
  z_report();

  // A third day of one receipt as wide as the fields go.
  widest_receipt(draw);
  check_running_totals("after the widest receipt");
  check_operators("after the widest receipt");
  x_report();
  z_report();
  check_receipt_vat_on_paper();
  fiscal_memory_test();
  delete_all_at_the_end();
}

void GeneratedDay::program_vat_rates() {
  ASSERT_TRUE(ini::INI_WRITE("C", "PDV", "PDVgrupe", rt::Value(kVatGroups), file("KASA.INI")));
  ASSERT_TRUE(ini::INI_WRITE("C", "PDV", "PDVflag", rt::Value(kVatFlags), file("KASA.INI")));
  script({"Y", "7777", "1"});
  EXPECT_EQ(rt::to_literal(call(&service::FP550_PDVSTOPE, {1})), ".T.") << "a device without sales takes rates";
}

void GeneratedDay::draw_articles(Draw& draw) {
  std::vector<long long> plus{99999};  // the widest number
  while (plus.size() < 9) {
    long long plu = draw.between(1, 99998);
    if (std::find(plus.begin(), plus.end(), plu) == plus.end()) plus.push_back(plu);
  }
  settings::vat::Rates rates = settings::vat::current_rates();
  for (size_t i = 0; i < plus.size(); ++i) {
    Article a;
    a.plu = rt::strzero(static_cast<double>(plus[i]), 5);
    // Names as wide as the device keeps them, some shorter; each its own.
    a.name = "ARTIKAL " + a.plu + " ";
    size_t width = draw.one_in(2) ? 32 : static_cast<size_t>(draw.between(16, 31));
    while (a.name.size() < width) a.name += static_cast<char>('A' + draw.between(0, 25));
    a.rate = kRates[draw.index(std::size(kRates))];
    a.group = settings::vat::group_for_rate(rates, a.rate, a.plu, a.name).value_or(-1);
    group_rates_[a.group] = a.rate;
    switch (draw.between(0, 2)) {
      case 0:
        a.price = draw.between(1, 999);  // small: a few para to ten dinars
        break;
      case 1:
        a.price = draw.between(1000, 999'999);
        break;
      default:
        a.price = draw.between(1'000'000, 9'999'999);  // up to a hundred thousand dinars
        break;
    }
    articles_.push_back(a);
  }
}

void GeneratedDay::program_articles() {
  hold_port();
  for (const Article& a : articles_)
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ART_UPISI, {"", a.plu, money(a.price), a.name, a.rate})), ".T.")
        << a.plu << " " << a.name;
  release_port();
  EXPECT_EQ(rt::to_literal(call(&service::FP550_ART_IZBROJI)),
            "{\"32\", \"03000\", \"" + rt::strzero(static_cast<double>(articles_.size()), 5) + "\"}");
}

// Programming the device refuses at any time, each told by a false result and
// the device's "F" in c_PODACI.
void GeneratedDay::programming_refusals() {
  const Article& a = articles_[0];
  std::string unused = "77777";
  for (const Article& b : articles_)
    if (b.plu == unused) unused = "77778";
  struct Case {
    const char* rule;
    rt::Args args;
  } cases[] = {
      {"a price of 0", {"", unused, "0.00", "NULA CENA", 20}},
      {"a name another article has", {"", unused, "1.00", a.name, a.rate}},
      {"a name past 32 characters", {"", unused, "1.00", std::string(33, 'D'), 20}},
      {"an empty name", {"", unused, "1.00", "", 20}},
  };
  hold_port();
  for (const Case& c : cases) {
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ART_UPISI, c.args)), ".F.") << c.rule;
    EXPECT_EQ(text_var("c_PODACI"), "F") << c.rule;
  }
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ART_CENA, {a.plu, "0.00"})), ".F.") << "a new price of 0";
  EXPECT_EQ(text_var("c_PODACI"), "F") << "a new price of 0";
  // An article number or a price the device cannot read never reaches it.
  for (const char* code : {"00000", "123456", "1,5"})
    refused_before_sending(&receipts::FP550_ART_UPISI, {"", code, "1.00", "BROJ", 20}, ".F.", "PLU ŠIFRA ARTIKLA"_w,
                           code);
  for (const char* price : {"1.001", "1e2", "1,5"}) {
    refused_before_sending(&receipts::FP550_ART_UPISI, {"", unused, price, "CENA", 20}, ".F.", "CENA ARTIKLA " + unused,
                           price);
    refused_before_sending(&receipts::FP550_ART_CENA, {a.plu, price}, ".F.", "CENA ARTIKLA " + a.plu, price);
  }
  release_port();
}

void GeneratedDay::refused_before_sending(rt::ExportFn fn, rt::Args args, const char* result, const std::string& field,
                                          const std::string& value) {
  const size_t frames = sim_->received().size();
  const std::string podaci = text_var("c_PODACI");
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(fn, args)), result) << field << " = " << value;
  EXPECT_EQ(sim_->received().size(), frames) << field << " = " << value << ": no frame";
  EXPECT_EQ(text_var("c_PODACI"), podaci) << field << " = " << value;
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 1u) << field << " = " << value;
  EXPECT_EQ(shown[0].lines.at(0), field + " = \"" + value + "\"") << "the box names the field and what it holds";
}

Receipt GeneratedDay::draw_receipt(Draw& draw) {
  Receipt r;
  r.op = static_cast<int>(draw.between(1, 8));
  long long lines = draw.between(1, 4);
  for (long long i = 0; i < lines; ++i) {
    Sale s;
    s.article = draw.index(articles_.size());
    switch (draw.between(0, 3)) {
      case 0:
        s.milli = 1000;
        break;
      case 1:
        s.milli = 1000 * draw.between(2, 12);
        break;
      case 2:
        s.milli = draw.between(10, 999);  // part of a unit, to the thousandth
        break;
      default:
        s.milli = draw.between(1001, 99'999);
        break;
    }
    // The day's figures stay inside the device's fields.
    if (articles_[s.article].price > 1'000'000) s.milli = std::min<long long>(s.milli, 9'999);
    if (draw.one_in(4)) {  // a sale at a lower price than the programmed one
      long long programmed = articles_[s.article].price;
      s.price = programmed > 1 ? draw.between(1, programmed - 1) : programmed;
    }
    r.sales.push_back(s);
  }
  if (draw.one_in(2)) {  // a line worth an odd number of half para: rounded up
    Sale s;
    s.article = draw.index(articles_.size());
    s.price = 2 * draw.between(0, 49'999) + 1;
    s.milli = 500 + 1000 * draw.between(0, 3);
    r.sales.push_back(s);
  }
  r.payment = static_cast<Payment>(draw.between(0, 2));
  r.extra_cash = draw.one_in(3) ? 0 : draw.between(1, 500'000);
  return r;
}

void GeneratedDay::wrong_password_refused(int op) {
  hold_port();
  std::string wrong = book_.passwords[static_cast<size_t>(op - 1)] == "0000" ? "0001" : "0000";
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_OTVORI_FISKALNI, {std::to_string(op), wrong, "1"})), "\"F\"")
      << "a receipt opened without the operator's password";
  release_port();
}

// One receipt as the host makes it, checked at each step. With `break_rules`
// every rule of an open receipt is broken once on the way.
void GeneratedDay::sell(const Receipt& r, Breaks breaks) {
  const bool break_rules = breaks == Breaks::ReceiptRules;
  const std::string op = std::to_string(r.op);
  hold_port();
  std::string opened =
      call(&receipts::FP550_OTVORI_FISKALNI, {op, book_.passwords[static_cast<size_t>(r.op - 1)], "1"}).text_or("");
  std::string number = rt::strzero(static_cast<double>(book_.documents + 1), 7);
  ASSERT_EQ(opened, number) << "the receipt opens with its number";

  if (break_rules) {
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_OTVORI_FISKALNI, {op, "4826", "1"})), "\"F\"")
        << "a second receipt while one is open";
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ZATVORI_FISKALNI)), "\"F\"") << "a close before any payment";
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_STAMPAJ_FISKALNI, {"+", "88888", "1"})), ".T.")
        << "the frame went out";
    EXPECT_EQ(text_var("c_PODACI"), "F") << "an article the device does not hold";
    EXPECT_NE(text_var("c_STATUS")[0] & 0x02, 0) << "the refused answer carries the refusal bit";
    bad_numbers_refused(articles_[0]);
  }

  long long total = 0;
  std::map<int, long long> by_group;
  for (const Sale& s : r.sales) {
    Article& a = articles_[s.article];
    rt::Args args{"+", a.plu, quantity_text(s.milli)};
    if (s.price) args = rt::Args{"+", a.plu, quantity_text(s.milli), money(*s.price)};
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_STAMPAJ_FISKALNI, args)), ".T.");
    EXPECT_EQ(text_var("c_PODACI"), "P") << a.plu << " x " << quantity_text(s.milli);
    EXPECT_EQ(text_var("c_STATUS")[0] & 0x02, 0) << "an answer that refuses nothing carries no refusal bit";
    long long value = line_value(sale_price(s), s.milli);
    total += value;
    by_group[a.group] += value;
    a.sold += s.milli;
  }

  std::vector<double> status = numbers(call(&receipts::FP550_SABERI_FISKALNI));
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(para_of(status[0]), total) << "the receipt's total before payment";
  EXPECT_EQ(para_of(status[1]), 0);

  if (break_rules) {
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_NAPLATI_FISKALNI, {"D", "+", money(total + 1)})), "0")
        << "a card payment beyond the total";
    EXPECT_EQ(text_var("c_PODACI"), "F");
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_NAPLATI_FISKALNI, {"C", "+", money(total + 1)})), "0")
        << "a cheque beyond the total";
    EXPECT_EQ(text_var("c_PODACI"), "F");
    // The report opens and closes the port itself: the host calls it between
    // the receipt's commands, not on the port they hold.
    release_port();
    script({"1"});
    EXPECT_EQ(rt::to_literal(call(&service::FP550_PRESEK_STANJA, {1, 1})), ".T.");
    EXPECT_NE(last_box().find("FISKALNI PRINTER JE ODBIO IZVE"), std::string::npos)
        << "an X report with a receipt open: " << last_box();
    script({"1", "7777", "1"});
    EXPECT_EQ(rt::to_literal(call(&service::FP550_LETNJEZIMSKOVREME)), ".T.");
    EXPECT_EQ(last_box(), "LETNJE VREME-" + model() + "|SAT NIJE POMEREN") << "summer time with a receipt open";
    script({"1"});
    EXPECT_EQ(rt::to_literal(call(&service::FP550_DNEVNI_IZVESTAJ, {0, 1})), ".T.");
    EXPECT_NE(last_box().find("FISKALNI PRINTER JE ODBIO IZVE"), std::string::npos)
        << "a Z report with a receipt open: " << last_box();
    script({"Y", "7777", "1"});
    EXPECT_EQ(rt::to_literal(call(&service::FP550_PDVSTOPE, {1})), ".F.") << "VAT rates with a receipt open";
    EXPECT_NE(last_box().find("FISKALNI PRINTER JE ODBIO KOMANDU"), std::string::npos) << last_box();
    // Even in service mode the clock stays while a receipt is open.
    std::string today = device_clock();
    sim_->set_rules("mode service");
    set_clock(rt::dtoc(days_after(rt::ctod(today), 1)), "12:00:00");
    sim_->set_rules("mode sales");
    EXPECT_EQ(device_clock(), today) << "the clock set with a receipt open";
    hold_port();
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {"A"})), ".F.") << "deleting all with a receipt open";
    EXPECT_EQ(text_var("c_PODACI"), "F");
  }

  if (breaks == Breaks::Overflow) {
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_STAMPAJ_FISKALNI, {"+", articles_[0].plu, "1", "0.01"})), ".T.");
    EXPECT_EQ(text_var("c_PODACI"), "F") << "one para past the receipt's widest total";
    refused_before_sending(&receipts::FP550_NAPLATI_FISKALNI, {"P", "+", money(kLargestAmount + 1)}, "0", "IZNOS",
                           money(kLargestAmount + 1));
  }

  long long card = 0, cheque = 0, paid = 0;
  switch (r.payment) {
    case Payment::Cash: {
      paid = total + r.extra_cash;
      double change = call(&receipts::FP550_NAPLATI_FISKALNI, {"P", "+", money(paid)}).number_or(-1);
      EXPECT_EQ(para_of(change), r.extra_cash) << "the change";
      break;
    }
    case Payment::Card: {
      paid = card = total;
      EXPECT_EQ(para_of(call(&receipts::FP550_NAPLATI_FISKALNI, {"D", "+", money(total)}).number_or(-1)), 0);
      break;
    }
    case Payment::ChequeThenCash: {
      cheque = total / 2;
      paid = total;
      double result = call(&receipts::FP550_NAPLATI_FISKALNI, {"C", "+", money(cheque)}).number_or(-1);
      EXPECT_EQ(para_of(result), -(total - cheque)) << "the rest, paid in cash at once";
      break;
    }
  }
  status = numbers(call(&receipts::FP550_SABERI_FISKALNI));
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(para_of(status[0]), total) << "the total after payment";
  EXPECT_EQ(para_of(status[1]), paid) << "paid";

  if (break_rules) {
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_STAMPAJ_FISKALNI, {"+", articles_[0].plu, "1"})), ".T.");
    EXPECT_EQ(text_var("c_PODACI"), "F") << "a sale after the payment";
  }

  EXPECT_EQ(call(&receipts::FP550_ZATVORI_FISKALNI).text_or(""), number) << "the close";
  release_port();

  ++book_.documents;
  DayFigures& day = book_.day;
  std::vector<long long> vat;
  for (const auto& [group, value] : by_group) {
    day.groups[static_cast<size_t>(group)] += value;
    vat.push_back(vat_in(value, group_rates_.at(group)));
  }
  std::sort(vat.begin(), vat.end());
  book_.receipt_vat.push_back(vat);
  day.card += card;
  day.cheque += cheque;
  day.cash += total - card - cheque;
  ++day.receipts;
  OperatorFigures& o = book_.ops[static_cast<size_t>(r.op - 1)];
  ++o.receipts;
  o.lines += static_cast<long long>(r.sales.size());
  o.amount += total;
}

// Numbers a sale cannot hold: a quantity of nothing is the device's refusal,
// told in c_PODACI (the sale's frame went out, which is all its result
// says); a number the device cannot read is the driver's, before any frame.
void GeneratedDay::bad_numbers_refused(const Article& a) {
  for (const char* quantity : {"0", "0.0"}) {
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_STAMPAJ_FISKALNI, {"+", a.plu, quantity})), ".T.");
    EXPECT_EQ(text_var("c_PODACI"), "F") << "the quantity \"" << quantity << "\"";
  }
  for (const char* quantity : {"inf", "nan", "1e1", "0x10", "1.0001", "-1", "1,5", "", "00000000001"})
    refused_before_sending(&receipts::FP550_STAMPAJ_FISKALNI, {"+", a.plu, quantity}, ".F.", "KOLIČINA"_w, quantity);
  for (const char* price : {"1e2", "1.001", "-1.00", "inf", "100000000.00"})
    refused_before_sending(&receipts::FP550_STAMPAJ_FISKALNI, {"+", a.plu, "1", price}, ".F.", "CENA", price);
}

// Fields at their widest on a day of its own: one sale of 99,999,999.99 fills
// the receipt's and the day's ten digits; one para more is refused, so is
// cash past that amount, and so is any sale on the next receipt (which the
// host then cancels).
void GeneratedDay::widest_receipt(Draw& draw) {
  Receipt r;
  r.op = static_cast<int>(draw.between(1, 8));
  r.sales.push_back(Sale{draw.index(articles_.size()), 1000, kLargestAmount});
  r.payment = Payment::Card;
  sell(r, Breaks::Overflow);
  hold_port();
  EXPECT_NE(call(&receipts::FP550_OTVORI_FISKALNI,
                 {std::to_string(r.op), book_.passwords[static_cast<size_t>(r.op - 1)], "1"})
                .text_or("F"),
            "F");
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_STAMPAJ_FISKALNI, {"+", articles_[0].plu, "1", "0.01"})), ".T.");
  EXPECT_EQ(text_var("c_PODACI"), "F") << "a sale past the day's widest total";
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_NAPLATI_FISKALNI)), "0");
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ZATVORI_FISKALNI)), "\"\"") << "cancelled";
  release_port();
}

// A receipt opened and cancelled: the payment without data settles it at
// nothing, the close gives no number; the day does not count it.
void GeneratedDay::cancelled_receipt() {
  hold_port();
  EXPECT_NE(call(&receipts::FP550_OTVORI_FISKALNI).text_or("F"), "F");
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_NAPLATI_FISKALNI)), "0");
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ZATVORI_FISKALNI)), "\"\"") << "no document number";
  release_port();
}

void GeneratedDay::check_running_totals(const char* when) {
  SCOPED_TRACE(when);
  const DayFigures& day = book_.day;
  std::vector<double> groups = numbers(call(&service::FP550_DNEVNI_PDV));
  ASSERT_EQ(groups.size(), 10u);
  for (size_t g = 0; g < 9; ++g) EXPECT_EQ(para_of(groups[g]), day.groups[g]) << "group " << g;
  EXPECT_EQ(para_of(groups[9]), day.total()) << "the day's total";

  std::vector<double> balance = numbers(call(&service::FP550_DNEVNI_SALDO));
  ASSERT_EQ(balance.size(), 6u);
  EXPECT_EQ(para_of(balance[0]), day.cash) << "cash";
  EXPECT_EQ(para_of(balance[1]), row().balance_second_total ? day.total() : 0) << "the second total";
  EXPECT_EQ(para_of(balance[2]), day.card) << "card";
  EXPECT_EQ(para_of(balance[3]), day.cheque) << "cheque";
  EXPECT_EQ(balance[4], static_cast<double>(book_.reports)) << "Z reports";
  EXPECT_EQ(balance[5], static_cast<double>(book_.documents)) << "fiscal receipts";
}

void GeneratedDay::check_operators(const char* when) {
  SCOPED_TRACE(when);
  for (size_t i = 0; i < book_.ops.size(); ++i) {
    rt::Value got = call(&FP550_OPERATER_IZVESTAJ, {std::to_string(i + 1)});
    ASSERT_TRUE(got.is_array() && got.as_array().size() >= 3) << rt::to_literal(got);
    const rt::ValueList& f = got.as_array();
    EXPECT_EQ(f[0].text_or(""), std::to_string(book_.ops[i].receipts)) << "operator " << i + 1;
    EXPECT_EQ(f[1].text_or(""), std::to_string(book_.ops[i].lines)) << "operator " << i + 1;
    EXPECT_EQ(para_of(f[2].text_or("")), book_.ops[i].amount) << "operator " << i + 1;
  }
}

// Each article as the driver reads it back: the price, the quantity sold since
// the Z report, the takings (price x quantity) and the VAT in them. A model
// that gives no article back refuses every read.
void GeneratedDay::check_articles(const char* when) {
  SCOPED_TRACE(when);
  hold_port();
  for (const Article& a : articles_) {
    rt::Value got = call(&FP550_ART_OCITAJ, {a.plu});
    if (!reads_articles()) {
      EXPECT_EQ(texts(got), "A") << a.plu;
      EXPECT_EQ(text_var("c_PODACI"), "F") << "the device refuses to read an article back";
      continue;
    }
    ASSERT_TRUE(is_article_record(got)) << a.plu << ": " << rt::to_literal(got);
    long long value = line_value(a.price, a.sold);
    EXPECT_EQ(record_element(got, 0), a.plu);
    EXPECT_EQ(record_element(got, 1), "0" + std::to_string(a.group)) << a.plu;
    EXPECT_EQ(para_of(record_element(got, 3)), a.price) << a.plu;
    EXPECT_EQ(std::llround(rt::val(record_element(got, 4)) * 1000), a.sold) << a.plu << ": the quantity sold";
    EXPECT_EQ(record_element(got, 5), a.name) << a.plu;
    EXPECT_EQ(para_of(record_element(got, 6)), value) << a.plu << ": the takings";
    EXPECT_EQ(para_of(record_element(got, 7)), vat_in(value, a.rate)) << a.plu << ": the VAT in the takings";
  }
  release_port();
}

// The thirteen lines of a report's results box against a day.
void GeneratedDay::check_report_box(const ui::LogEntry& box, long long number, const DayFigures& day,
                                    const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(box.lines.size(), 13u) << box.title;
  auto value_of = [&box](size_t line) { return rt::alltrim(rt::substr(box.lines[line], 26)); };
  EXPECT_EQ(value_of(0), std::to_string(number)) << "the report's number";
  EXPECT_EQ(value_of(1), money(day.total())) << "its total";
  for (size_t g = 0; g < 9; ++g) EXPECT_EQ(value_of(3 + g), money(day.groups[g])) << "group " << g;
}

void GeneratedDay::x_report() {
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&service::FP550_PRESEK_STANJA, {1, 1})), ".T.");
  ASSERT_EQ(boxes().size(), 1u);
  check_report_box(boxes()[0], book_.reports + 1, book_.day, "the X report");
}

void GeneratedDay::z_report() {
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&service::FP550_DNEVNI_IZVESTAJ, {0, 1})), ".T.");
  ASSERT_EQ(boxes().size(), 1u);
  check_report_box(boxes()[0], book_.reports + 1, book_.day, "the Z report");
  ++book_.reports;

  std::vector<double> last = numbers(call(&service::FP550_ZADNJI_DNEVNI_IZVESTAJ));
  ASSERT_GE(last.size(), 10u);
  for (size_t g = 0; g < 9; ++g) EXPECT_EQ(para_of(last[g]), book_.day.groups[g]) << "the last report, group " << g;
  EXPECT_EQ(last[9], static_cast<double>(book_.reports)) << "the last report's number";

  book_.day = DayFigures();
  for (OperatorFigures& o : book_.ops) o = OperatorFigures();
  for (Article& a : articles_) a.sold = 0;
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&service::FP550_DNEVNI_IZVESTAJ_PROVERI, {1})), ".T.") << "the day closed";
  EXPECT_TRUE(boxes().empty()) << last_box();
}

// The VAT each closed receipt printed, receipt by receipt.
void GeneratedDay::check_receipt_vat_on_paper() {
  std::vector<std::string> lines;
  std::istringstream paper(sim_->paper());
  for (std::string line; std::getline(paper, line);) lines.push_back(line);
  std::vector<std::vector<long long>> printed;
  std::vector<long long> current;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("PDV ", 0) == 0) {
      // An amount too wide for a narrow roll goes whole to the next line.
      std::string amount = line.substr(line.find_last_of(' ') + 1);
      if (amount.ends_with('%') && i + 1 < lines.size()) amount = lines[++i];
      current.push_back(para_of(amount));
    } else if (line.find("ФИСКАЛНИ ИСЕЧАК") != std::string::npos) {
      std::sort(current.begin(), current.end());
      printed.push_back(current);
      current.clear();
    }
  }
  EXPECT_EQ(printed, book_.receipt_vat);
}

// After sales and before the Z report the device refuses new VAT rates,
// deleting a sold article or all of them, and a new name for a sold article;
// it still takes a new article and a new price.
void GeneratedDay::refusals_after_sales() {
  size_t sold = articles_.size();
  for (size_t i = 0; i < articles_.size(); ++i)
    if (articles_[i].sold > 0) sold = i;
  ASSERT_LT(sold, articles_.size()) << "the day sold something";
  Article& a = articles_[sold];

  script({"Y", "7777", "1"});
  EXPECT_EQ(rt::to_literal(call(&service::FP550_PDVSTOPE, {1})), ".F.") << "VAT rates after sales";
  EXPECT_NE(last_box().find("FISKALNI PRINTER JE ODBIO KOMANDU"), std::string::npos) << last_box();

  script({});
  hold_port();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {a.plu})), ".F.") << "deleting a sold article";
  EXPECT_EQ(text_var("c_PODACI"), "F");
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {"A"})), ".F.") << "deleting all after sales";
  EXPECT_EQ(text_var("c_PODACI"), "F");
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ART_UPISI, {"", a.plu, money(a.price), a.name + "X", a.rate})), ".F.")
      << "a new name for a sold article";
  int other_rate = a.rate == kRates[0] ? kRates[1] : kRates[0];
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ART_UPISI, {"", a.plu, money(a.price), a.name, other_rate})), ".F.")
      << "a new VAT rate for a sold article";
  EXPECT_EQ(text_var("c_PODACI"), "F");
  a.price += 1;
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ART_CENA, {a.plu, money(a.price)})), ".T.")
      << "a new price for a sold article";
  release_port();

  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_ALL_A)), ".F.") << "deleting all before the Z report";
  EXPECT_NE(last_box().find("NIJE ODŠTAMPAN DNEVNI IZVEŠTAJ"_w), std::string::npos) << last_box();
  if (!reads_articles()) {
    script({"1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), ".F.");
    EXPECT_NE(last_box().find("ARTIKLI SE NE MOGU OČITATI"_w), std::string::npos) << last_box();
  }
}

// After the Z report: a sold article may be deleted and renamed, prices change,
// an operator gets a new password (the old one no longer opens a receipt), the
// clock moves to summer time.
void GeneratedDay::after_the_report(Draw& draw) {
  Article gone = articles_.back();
  articles_.pop_back();
  hold_port();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {gone.plu})), ".T.") << "deleting after the Z report";
  for (Article& a : articles_) {
    if (!draw.one_in(2)) continue;
    a.price = std::max<long long>(1, a.price + draw.between(-a.price / 2, a.price / 2));
    EXPECT_EQ(rt::to_literal(call(&receipts::FP550_ART_CENA, {a.plu, money(a.price)})), ".T.") << a.plu;
  }
  Article& renamed = articles_[draw.index(articles_.size())];
  renamed.name = rt::left(renamed.name, 28) + "NOVO";
  EXPECT_EQ(rt::to_literal(
                call(&receipts::FP550_ART_UPISI, {"", renamed.plu, money(renamed.price), renamed.name, renamed.rate})),
            ".T.")
      << "a new name once the day is closed";
  release_port();

  int op = static_cast<int>(draw.between(1, 8));
  std::string password = std::to_string(draw.between(1000, 9999));
  EXPECT_EQ(rt::to_literal(call(&FP550_OPERATER_PASSWORD, {std::to_string(op), "4826", password})), ".T.");
  book_.passwords[static_cast<size_t>(op - 1)] = password;
  hold_port();
  EXPECT_EQ(rt::to_literal(call(&receipts::FP550_OTVORI_FISKALNI, {std::to_string(op), "4826", "1"})), "\"F\"")
      << "the old password";
  release_port();

  clock_rules();
  periodic_report_rules();
}

// The clock after the Z report: winter time would take it back before the
// report, refused; summer time moves it on. Setting it needs service mode (a
// person switches the device, the register neither sets nor checks that
// mode): refused in sales mode, taken in service mode, and refused there too
// for a moment before the Z report.
void GeneratedDay::clock_rules() {
  // The Z report was made on this date; summer time may take the device's
  // date past midnight, so the moment before the report is taken from it.
  const rt::Date report_day = rt::ctod(device_clock());
  script({"2", "7777", "1"});
  EXPECT_EQ(rt::to_literal(call(&service::FP550_LETNJEZIMSKOVREME)), ".T.");
  EXPECT_EQ(last_box(), "ZIMSKO VREME-" + model() + "|SAT NIJE POMEREN") << "back before the Z report";
  script({"1", "7777", "1"});
  EXPECT_EQ(rt::to_literal(call(&service::FP550_LETNJEZIMSKOVREME)), ".T.");
  EXPECT_EQ(last_box(), "LETNJE VREME-" + model() + "|SAT JE POMEREN");

  std::string today = device_clock();
  std::string tomorrow = rt::dtoc(days_after(rt::ctod(today), 1));
  set_clock(tomorrow, "12:00:00");
  EXPECT_EQ(device_clock(), today) << "the clock set in sales mode";
  sim_->set_rules("mode service");
  set_clock(tomorrow, "12:00:00");
  EXPECT_EQ(device_clock(), tomorrow) << "the clock set in service mode";
  set_clock(rt::dtoc(days_after(report_day, -1)), "23:59:00");
  EXPECT_EQ(device_clock(), tomorrow) << "a moment before the Z report";
  sim_->set_rules("mode sales");
}

// The device's date as its clock answer gives it (dd.mm.yyyy).
std::string GeneratedDay::device_clock() {
  rt::set_date_german();
  rt::set_century(true);
  rt::Value pair = call(&service::FP550_PROCITAJ_DATUM);
  return pair.is_array() && pair.as_array().size() == 2 ? pair.as_array()[0].text_or("") : std::string("<none>");
}

// The clock set through its dialog, as an operator does.
void GeneratedDay::set_clock(const std::string& date, const char* time) {
  script({"set dDatum " + date, std::string("set cTime ") + time, "press Potvrdi", "Y", "7777"});
  call(&service::FP550_UPISI_DATUM);
}

// The periodic report: a period of past days is printed; a reversed one and
// one that ends after the device's today are refused, told in the answer
// variables (the report's result says only that its frame went out).
void GeneratedDay::periodic_report_rules() {
  rt::set_date_german();
  rt::set_century(true);
  rt::Value pair = call(&service::FP550_PROCITAJ_DATUM);
  ASSERT_TRUE(pair.is_array() && pair.as_array().size() == 2);
  rt::Date today = rt::ctod(pair.as_array()[0].text_or(""));
  struct Case {
    const char* period;
    rt::Date first, last;
    const char* answer;
  } cases[] = {
      {"the last week", days_after(today, -7), today, ""},
      {"reversed", today, days_after(today, -7), "F"},
      {"into the future", days_after(today, -1), days_after(today, 30), "F"},
  };
  for (const Case& c : cases) {
    script({});
    EXPECT_EQ(rt::to_literal(call(&service::FP550_PERIODICNI_IZVESTAJ, {c.first, c.last})), ".T.") << c.period;
    EXPECT_EQ(text_var("cDataString"), c.answer) << c.period;
  }
}

// The fiscal memory's test: a POS printer has no fiscal memory and refuses
// it, which the test's box tells.
void GeneratedDay::fiscal_memory_test() {
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&service::FP550_TESTMEM, {"T"})), ".T.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[0], row().fiscal_memory ? "P: NEMA GREŠKE"_w : "F: POSTOJI GREŠKA"_w);
  std::string number = call(&service::FP550_IBFM).text_or("<none>");
  if (row().fiscal_memory) {
    EXPECT_EQ(number.size(), 8u) << "the fiscal memory's number: " << number;
  } else {
    EXPECT_EQ(number, "") << "a POS printer has no fiscal-memory number";
    EXPECT_EQ(text_var("c_PODACI"), "F");
  }
}

// Deleting every article at once after the last Z report: on the models that
// allow it only in service mode it is refused in sales mode, then done in
// service mode; the outcome box tells which.
void GeneratedDay::delete_all_at_the_end() {
  const std::string done = "USPELO::BRISANJE ARTIKALA IZ PRINTERA " + model();
  const std::string refused = "NEUSPELO::BRISANJE ARTIKALA IZ PRINTERA " + model();
  if (row().reset_delete_in_service_mode) {
    script({"Y", "1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_ALL_A)), "NIL");
    EXPECT_EQ(boxes().back().title, refused) << "in sales mode";
    sim_->set_rules("mode service");
  }
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_ALL_A)), "NIL");
  EXPECT_EQ(boxes().back().title, done);
  sim_->set_rules("mode sales");
  EXPECT_EQ(rt::to_literal(call(&service::FP550_ART_IZBROJI)), "{\"32\", \"03000\", \"00000\"}");
}

TEST_P(GeneratedDay, HoldsEveryFigureAndEveryRule) {
  run_day(kFixedSeed);
  if (const char* seed = std::getenv("KASA_DAY_SEED"); seed != nullptr && *seed != '\0')
    run_day(std::strtoull(seed, nullptr, 10));
}

std::vector<const char*> model_codes() {
  std::vector<const char*> codes;
  for (const settings::store::DeviceModel& m : settings::store::kDeviceModels) codes.push_back(m.code);
  return codes;
}

INSTANTIATE_TEST_SUITE_P(TenModels, GeneratedDay, ::testing::ValuesIn(model_codes()),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
