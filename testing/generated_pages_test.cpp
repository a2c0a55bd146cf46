// Printed documents the test did not choose: seeded random documents over
// every laser layout, the report-engine invoice and the delivered-goods
// list, each read back as a reader sees its pages and held to what any
// document must satisfy:
//   - every printed amount (item values, the totals line, the VAT base, VAT
//     and total per rate, the grand total, the currency amounts, the amount
//     in words) equals the test's own valuation of the rows it generated,
//     to the cent; each VAT row's base + VAT is its total;
//   - nothing overprinted, crossing a frame or cut; no amount in asterisks;
//   - each value inside its column's box (testing/document_columns.h);
//   - no page after the first that holds only what would have fit in the
//     rows the page before left free (on the report-engine documents, but
//     for the totals band the engine keeps whole, which stands on one page);
//   - for the report-engine documents, the tables the document was made
//     from (items, header total, VAT summary), read back by python3-dbfread,
//     hold the same amounts.
// The documents vary what a shop varies: item counts at and around page ends,
// names to the field's width in Serbian letters, discounts, returns, VAT
// rates 20, 10 and 0, weak and strong currencies, amounts up to the largest
// a form must carry, the VAT table on and off.
//
// KASA_PAGES_SEED and KASA_PAGES_DOCUMENTS give another seed and another
// number of documents of each kind (a longer run); a failure names the seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <regex>

#include "invoices/documents/documents_fixture.h"
#include "invoices/documents/invoice_pipeline.h"
#include "invoices/laser/laser_driver.h"
#include "invoices/laser/laser_folder_fixture.h"
#include "invoices/laser/print_job.h"
#include "invoices/schoolbooks/delivered_goods.h"
#include "platform/base/temp_names.h"
#include "platform/package/amount_in_words.h"
#include "platform/package/invoice_print.h"
#include "platform/printing/page_printer.h"
#include "platform/printing/pdf_device.h"
#include "platform/printing/recording_device.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "testing/document_columns.h"
#include "testing/page_check.h"
#include "testing/status_checks.h"

namespace testkit::pages {
namespace {

namespace cols = columns;

unsigned env_number(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}
unsigned seed() { return env_number("KASA_PAGES_SEED", 20241215); }
int documents_of_each_kind(int fallback) { return static_cast<int>(env_number("KASA_PAGES_DOCUMENTS", fallback)); }

// ---------------------------------------------------------------------
// Money, in cents, valued as the document's items are valued: R(x) is x
// rounded to two decimals, halves away from zero.

using Cents = long long;

Cents rounded_quotient(Cents num, Cents den) {
  if (den < 0) num = -num, den = -den;
  const Cents q = num / den, r = num % den;
  if (2 * (r < 0 ? -r : r) >= den) return num < 0 ? q - 1 : q + 1;
  return q;
}

std::string money(Cents c) {
  return rt::alltrim(rt::transform(static_cast<double>(c) / 100.0, "999,999,999,999,999.99"));
}

// A retail item: quantity in thousandths, price with VAT in cents, rate in
// percent, discount in tenths of a percent.
struct Item {
  std::string code, name;  // Windows-1250
  Cents milli = 1000, price = 0;
  int rate = 20, discount = 0;
  // The valuation of the retail sale, from the above.
  Cents value = 0, value_without_vat = 0, rebate = 0, vat = 0, to_pay = 0;

  void valued() {
    const Cents vat_in_unit = rounded_quotient(rate * price, rate + 100);
    value = rounded_quotient(milli * price, 1000);
    value_without_vat = rounded_quotient(milli * (price - vat_in_unit), 1000);
    rebate = discount > 0 ? rounded_quotient(value * discount, 1000) : 0;
    vat = rounded_quotient((value - rebate) * rate, rate + 100);
    to_pay = value - rebate;
  }
  double quantity() const { return static_cast<double>(milli) / 1000.0; }
};

struct RateSums {
  Cents total = 0, vat = 0;
};

std::map<int, RateSums> by_rate(const std::vector<Item>& items) {
  std::map<int, RateSums> rates;
  for (const Item& it : items) {
    rates[it.rate].total += it.to_pay;
    rates[it.rate].vat += it.vat;
  }
  return rates;
}

Cents total_of(const std::vector<Item>& items) {
  Cents t = 0;
  for (const Item& it : items) t += it.to_pay;
  return t;
}

// ---------------------------------------------------------------------
// What the generator varies.

struct Generator {
  std::mt19937 random;
  explicit Generator(unsigned s) : random(s) {}

  int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); }
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <typename T>
  const T& one_of(const std::vector<T>& v) {
    return v[static_cast<size_t>(between(0, static_cast<int>(v.size()) - 1))];
  }

  // Item counts at and around the page ends of the forms, and a few long
  // documents.
  int item_count() {
    static const std::vector<int> near_ends = {1,  2,  3,  4,  5,  6,  7,  12, 13, 14, 15, 16, 17, 18, 19, 20,
                                               21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                               37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
    if (chance(8)) return between(51, 140);
    return one_of(near_ends);
  }

  // A name of up to `width` characters: words with Serbian letters, or the
  // whole width in capitals.
  std::string name(size_t width) {
    static const std::vector<std::string> words = {
        "Čaj"_w,       "Šumadija"_w, "Žito"_w,    "Đak"_w,     "ćevap"_w,   "Knjiga",     "Sveska",
        "Olovka",      "Čokolada"_w, "Džem"_w,    "ŠKOLSKA"_w, "ĐAČKA"_w,   "Mleko",      "Hleb",
        "Građa"_w,     "Žvaka"_w,    "Ćilim"_w,   "lopta",     "Udžbenik"_w, "MATEMATIKA", "Čitanka"_w};
    static const std::string capitals = "ČĆŽŠĐABCDEGHKLNOPRSTUVZ"_w;
    static const std::string widest = "WMŠĐŽ"_w;
    std::string s;
    const int kind = between(1, 10);
    if (kind <= 2) {  // the whole width in capitals
      const std::string& letters = kind == 1 ? widest : capitals;
      for (size_t i = 0; i < width; ++i) s += letters[static_cast<size_t>(between(0, static_cast<int>(letters.size()) - 1))];
      return s;
    }
    while (true) {
      const std::string next = s.empty() ? one_of(words) : s + " " + one_of(words);
      if (next.size() > width) break;
      s = next;
      if (chance(30)) break;
    }
    return s.empty() ? "Hleb" : s;
  }

  Item item(int i, bool large) {
    Item it;
    it.code = "G" + rt::strzero(i, 4);
    it.name = name(25);
    static const std::vector<int> rates = {20, 20, 10, 0};
    it.rate = one_of(rates);
    if (chance(70)) {
      it.milli = 1000 * between(1, 12);
    } else {
      it.milli = between(1, 250000);
    }
    it.price = large ? static_cast<Cents>(between(1, 99999)) * 1000000 + between(0, 999999)
                     : chance(80) ? between(1, 999999) : between(1, 99999999);
    static const std::vector<int> discounts = {50, 100, 125, 150, 333};
    if (chance(25)) it.discount = one_of(discounts);
    it.valued();
    return it;
  }

  // Items whose total stays within `most` cents.
  std::vector<Item> items(int n, Cents most) {
    const bool large = chance(4);
    std::vector<Item> out;
    Cents total = 0;
    for (int i = 1; i <= n; ++i) {
      Item it = item(i, large);
      // Each item within its share of what is left.
      const Cents share = (most - total) / (n - i + 1);
      while (it.to_pay > share && it.price > 1) {
        it.milli = 1000;
        it.price = std::max<Cents>(1, it.price / 10);
        it.valued();
      }
      total += it.to_pay;
      out.push_back(it);
    }
    return out;
  }
};

// ---------------------------------------------------------------------
// Reading the pages.

double x_of(const Drawing& d, int page, double column) {
  const double width = d.pages.at(static_cast<size_t>(page - 1)).width;
  return 17.0079 + column * (width - 2 * 17.0079) / 80;
}

// An amount as printed ("1,234.56", a currency code after it allowed), in
// cents; nothing when the text is no amount.
std::optional<Cents> cents_of(const std::string& text) {
  static const std::regex amount(R"(\s*(-?)([0-9]{1,3}(,[0-9]{3})*)\.([0-9]{2})( [A-Z]{3})?\s*)");
  std::smatch m;
  if (!std::regex_match(text, m, amount)) return std::nullopt;
  std::string digits = m[2];
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  const Cents c = std::stoll(digits) * 100 + std::stoll(m[4]);
  return m[1].length() > 0 ? -c : c;
}

// The runs on the line of `anchor`.
std::vector<const TextRun*> line_of(const Drawing& d, const TextRun& anchor) {
  std::vector<const TextRun*> out;
  for (const TextRun& run : d.runs)
    if (run.page == anchor.page && std::abs(run.top - anchor.top) < 1.0 && std::abs(run.points - anchor.points) < 0.01)
      out.push_back(&run);
  return out;
}

std::vector<const TextRun*> runs_where(const Drawing& d, const std::function<bool(const std::string&)>& wanted) {
  std::vector<const TextRun*> out;
  for (const TextRun& run : d.runs)
    if (wanted(run.text)) out.push_back(&run);
  return out;
}

bool starts(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string trimmed(const std::string& s) { return rt::alltrim(s); }

// Faults of one line read against its columns: each run of the line put in
// the column whose box holds it, the value of each named column handed back.
class LineReader {
 public:
  LineReader(const Drawing& d, std::string where, std::vector<std::string>& faults)
      : d_(d), where_(std::move(where)), faults_(faults) {}

  // The text in each column of the line of `anchor`; a run in no column's
  // box, or off its aligned edge, is a fault.
  template <size_t N>
  std::map<std::string, std::string> read(const TextRun& anchor, const std::array<cols::Column, N>& columns,
                                          const std::string& what) {
    std::map<std::string, std::string> out;
    for (const TextRun* run : line_of(d_, anchor)) {
      const cols::Column* home = nullptr;
      for (const cols::Column& c : columns)
        if (inside(*run, c)) home = &c;
      if (home == nullptr) {
        faults_.push_back(where_ + ": " + what + ": \"" + run->text + "\" in no column of its line");
        continue;
      }
      out[std::string(home->name)] = trimmed(run->text);
    }
    return out;
  }

  bool inside(const TextRun& run, const cols::Column& c) const {
    constexpr double kTolerance = 1.0;
    const double left = x_of(d_, run.page, c.left), right = x_of(d_, run.page, c.right);
    const double at = x_of(d_, run.page, c.at);
    if (run.left < left - kTolerance || run.right > right + kTolerance) return false;
    // A number's picture pads it with blanks on the left: the field, blanks
    // and all, starts at a left-aligned column (a blank is about 0.28 of
    // the size wide in the proportional faces).
    const double padding = static_cast<double>(std::min(run.text.find_first_not_of(' '), run.text.size())) * 0.278 * run.points;
    const double edge = c.align == cols::Align::Left ? run.left - padding : run.right;
    return std::abs(edge - at) <= kTolerance;
  }

  void amount(const std::map<std::string, std::string>& line, const std::string& column, Cents expected,
              const std::string& what) {
    auto it = line.find(column);
    if (it == line.end()) {
      faults_.push_back(where_ + ": " + what + ": no " + column + " in its column");
      return;
    }
    const std::optional<Cents> c = cents_of(it->second);
    if (!c || *c != expected)
      faults_.push_back(where_ + ": " + what + ": " + column + " \"" + it->second + "\", wanted " + money(expected));
  }

  void fault(const std::string& text) { faults_.push_back(where_ + ": " + text); }

 private:
  const Drawing& d_;
  std::string where_;
  std::vector<std::string>& faults_;
};

// Faults every document shares: the reader's layout faults, and any amount
// written in asterisks.
void common_faults(const Drawing& d, const std::string& where, std::vector<std::string>& faults) {
  for (const std::string& f : layout_faults(d)) faults.push_back(where + ": " + f);
  static const std::regex starred(R"([*0-9,]*\*[*0-9,]*\.[*0-9]{2}|[0-9,]*\.\*\*)");
  for (const TextRun& run : d.runs)
    if (std::regex_search(run.text, starred)) faults.push_back(where + ": an amount in asterisks \"" + run.text + "\"");
  if (d.pages.empty()) faults.push_back(where + ": no page");
}

// The one run that is exactly `text` (trimmed); a fault when none or more.
const TextRun* the_run(const Drawing& d, const std::string& text, LineReader& reader, const std::string& what) {
  const auto found = runs_where(d, [&](const std::string& s) { return trimmed(s) == text; });
  if (found.size() != 1) {
    reader.fault(what + " \"" + text + "\" printed " + std::to_string(found.size()) + " times");
    return nullptr;
  }
  return found.front();
}

// A heading stands on the page of the first line under it: the first of
// the runs `is_line` takes, by page and line. A fault when it stands on an
// earlier page, alone at that page's end.
void heading_with_its_first_line(const Drawing& d, const std::string& heading,
                                 const std::function<bool(const std::string&)>& is_line, LineReader& reader) {
  const auto headings = runs_where(d, [&](const std::string& s) { return trimmed(s) == heading; });
  const TextRun* first = nullptr;
  for (const TextRun* run : runs_where(d, [&](const std::string& s) { return is_line(trimmed(s)); }))
    if (first == nullptr || std::pair(run->page, run->line) < std::pair(first->page, first->line)) first = run;
  if (headings.size() != 1 || first == nullptr) return;  // counted where the lines are read
  if (headings.front()->page != first->page)
    reader.fault("the heading \"" + heading + "\" ends page " + std::to_string(headings.front()->page) +
                 ", its first line starts page " + std::to_string(first->page));
}

// A laser page's content ends where the page-break rule lets its last line
// start (row nRows - 4) plus that line; the footer keeps two free rows above
// the signature captions.
PageArea laser_area(const Drawing::Page& page) {
  const int rows = page.width > page.height ? printing::kLandscapeRows : printing::kPortraitRows;
  const double row_height = (page.height - 2 * printing::kMargin) / rows;
  return {.content_bottom = printing::kMargin + (rows - 4) * row_height, .row_height = row_height};
}
constexpr double kLaserGapRows = 2;

// The faults of a run for the test's message; KASA_PAGES_ALL=1 lists them
// all on the error output.
void report(unsigned s, const std::vector<std::string>& faults) {
  if (std::getenv("KASA_PAGES_ALL") != nullptr)
    for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
  EXPECT_TRUE(faults.empty()) << "seed " << s << ", " << faults.size() << " faults\n" << listed(faults);
}

// ---------------------------------------------------------------------
// Laser invoices of a stored document.

const std::vector<std::string> kLaserLayouts = {"MALA", "VELIKA", "MEMORANDUM", "DUGACKA", "DUGACKALANDSCAPE",
                                                "VOZILA"};

struct Currency {
  std::string code;
  double rate;  // dinars for one unit, four decimals
};
const std::vector<Currency> kCurrencies = {{"EUR", 117.1852}, {"USD", 108.4},  {"CHF", 121.9}, {"GBP", 136.5},
                                           {"RUB", 1.15},     {"HUF", 0.3},    {"JPY", 0.7214}, {"KWD", 352.75},
                                           {"BAM", 59.9},     {"MKD", 1.9012}};

struct LaserDocument {
  std::string layout;
  std::vector<Item> items;
  std::vector<Currency> currencies;
  bool vat_table = true, returns = false;
  std::string describe(int number) const {
    return "laser document " + std::to_string(number) + " (" + layout + ", " + std::to_string(items.size()) +
           " items" + (returns ? ", returns" : "") + (vat_table ? "" : ", no VAT table") + ")";
  }
};

// The currency amount of a total at a rate of four decimals.
Cents in_currency(Cents total, double rate) {
  return rounded_quotient(total * 10000, static_cast<Cents>(std::llround(rate * 10000)));
}

class GeneratedLaserPages : public ::testing::Test, public invoices::laser::testing::LaserFolder {
 protected:
  GeneratedLaserPages() {
    using invoices::laser::testing::make_table;
    store_05({{"EUR", 117.2}});
    buyer_0101("Trgovinsko preduzeće Šumadija-Promet d.o"_w);
    std::vector<invoices::laser::testing::Row> vehicles;
    for (int i = 1; i <= 200; ++i)
      vehicles.push_back({{"ROBS_", "G" + rt::strzero(i, 4)}, {"FLAG_", i % 10 == 1 ? "X" : ""}, {"ROBN_", "Golf 7"}});
    make_table("VOZILA", {{"ROBS_", 'C', 5}, {"FLAG_", 'C', 1}, {"ROBN_", 'C', 30}, {"BRSASIJE_", 'C', 20}}, vehicles);
    print_to_pdf();
    ui::install_script({});
  }

  LaserDocument generate(Generator& g) {
    LaserDocument d;
    d.layout = g.one_of(kLaserLayouts);
    const int n = d.layout == "VOZILA" ? std::min(g.item_count(), 60) : g.item_count();
    // The largest total a form carries.
    const Cents most = 99999999999;
    d.vat_table = g.chance(75);
    d.returns = g.chance(10);
    std::vector<Currency> pool = kCurrencies;
    std::shuffle(pool.begin(), pool.end(), g.random);
    pool.resize(static_cast<size_t>(g.between(1, 6)));
    d.currencies = pool;
    d.items = g.items(n, most);
    return d;
  }

  void store(const LaserDocument& d) {
    using invoices::laser::testing::make_table;
    EXPECT_OK(tables::close_all());
    std::vector<invoices::laser::testing::Row> rates;
    for (const Currency& c : d.currencies) rates.push_back({{"VALU_", c.code}, {"KURS_", c.rate}});
    std::filesystem::remove(file("VALUTE.DBF"));
    make_table("VALUTE.DBF", {{"VALU_", 'C', 3}, {"KURS_", 'N', 10, 4}}, rates);
    tables::testing::spit(file("VALMERIX.INI"),
                          std::string("[STAMPA]\r\njezik=srb\r\noznaka_firme=1\r\npdv_tabele=") +
                              (d.vat_table ? "1" : "0") +
                              "\r\n[FIRMA]\r\nnaziv=Knjižara Slovo d.o.o.\r\nadresa=Knez Mihailova 12\r\n"_w
                              "mesto=Beograd\r\npib=101234567\r\nmbroj=07012345\r\ntracun=160-123456-78\r\n" +
                              "rbroj=205-987654-32\r\ntelefon=011/123-456\r\nlice=Petar Petrović\r\n"_w
                              "a0=RAČUN\r\na1=Račun po ugovoru\r\na2=Isporuka: Beograd\r\n"_w);
    const double sign = d.returns ? -1 : 1;
    auto amount = [&](Cents c) { return rt::Value(sign * static_cast<double>(c) / 100.0); };
    std::vector<invoices::laser::testing::Row> rows;
    for (const Item& it : d.items)
      rows.push_back({{"BRJ0_", "7"},
                      {"ROBS_", it.code},
                      {"ROBN_", it.name},
                      {"KOLI_", sign * it.quantity()},
                      {"CENA_MPR_", static_cast<double>(it.price) / 100.0},
                      {"PPUP_", static_cast<double>(it.rate)},
                      {"RABP_", static_cast<double>(it.discount) / 10.0},
                      {"VRED_MPR_", amount(it.value)},
                      {"RABD_", amount(it.rebate)},
                      {"PPOD_", amount(it.vat)},
                      {"VRED_VPR_", amount(it.value_without_vat)},
                      {"DKUR_", amount(it.to_pay)}});
    store_documents({{{"BRJ0_", "7"},
                      {"OPST_", d.returns ? "PO" : "01"},
                      {"DAT0_", rt::Date::from_ymd(2024, 9, 2)},
                      {"DOBS_", "0101"},
                      {"DOBN_", "Trgovinsko preduzeće Šumadija-Promet d.o"_w}}},
                    rows);
    select_document("7");
  }

  // The faults of the printed document against the test's valuation.
  static void check(const LaserDocument& doc, const Drawing& d, const std::string& where,
                    std::vector<std::string>& faults) {
    common_faults(d, where, faults);
    for (const std::string& f : page_use_faults(d, laser_area, kLaserGapRows)) faults.push_back(where + ": " + f);
    LineReader reader(d, where, faults);
    const bool long_form = doc.layout == "DUGACKA" || doc.layout == "DUGACKALANDSCAPE";
    const Cents total = total_of(doc.items);

    // The item rows.
    int number = 0;
    const TextRun* last_row = nullptr;
    for (const Item& it : doc.items) {
      ++number;
      const TextRun* code = the_run(d, it.code, reader, "item code");
      if (code == nullptr) continue;
      last_row = code;
      const std::string what = "item " + it.code;
      const auto line = long_form ? reader.read(*code, cols::kLaserLongRow, what)
                                  : reader.read(*code, cols::kLaserShortRow, what);
      auto text = [&](const char* column) {
        auto f = line.find(column);
        return f == line.end() ? std::string("(none)") : f->second;
      };
      if (text("number") != std::to_string(number) + ".") reader.fault(what + ": number " + text("number"));
      if (text("name") != rt::cp1250_to_utf8(rt::rtrim(it.name)))
        reader.fault(what + ": name \"" + text("name") + "\", wanted \"" + rt::cp1250_to_utf8(it.name) + "\"");
      if (text("quantity") != rt::alltrim(rt::transform(it.quantity(), "9,999,999.999")))
        reader.fault(what + ": quantity " + text("quantity"));
      reader.amount(line, "value", it.to_pay, what);
      reader.amount(line, "price", it.milli == 0 ? 0 : rounded_quotient(it.to_pay * 1000, it.milli), what);
      if (long_form) {
        reader.amount(line, "net price", rounded_quotient((it.to_pay - it.vat) * 1000, it.milli), what);
        if (text("rate") != std::to_string(it.rate)) reader.fault(what + ": rate " + text("rate"));
      }
    }

    // The totals line, the amount in words and the grand total.
    if (const TextRun* ukupno = the_run(d, "UKUPNO", reader, "totals line")) {
      std::array<cols::Column, 2> line = {cols::kLaserTotalCaption,
                                          long_form ? cols::kLaserLongRow.back() : cols::kLaserShortRow.back()};
      reader.amount(reader.read(*ukupno, line, "totals line"), "value", total, "totals line");
    }
    the_run(d, rt::cp1250_to_utf8(package::SLOVIMA(static_cast<double>(total) / 100.0)), reader, "amount in words");
    const auto grand = runs_where(d, [](const std::string&) { return false; });
    int grand_totals = 0;
    for (const TextRun& run : d.runs)
      if (cents_of(run.text) && reader.inside(run, cols::kLaserGrandTotal)) {
        ++grand_totals;
        if (*cents_of(run.text) != total) reader.fault("grand total " + run.text + ", wanted " + money(total));
      }
    if (grand_totals != 1) reader.fault("grand total printed " + std::to_string(grand_totals) + " times");

    // The VAT table, its heading with its first rate.
    heading_with_its_first_line(d, "SPECIFIKACIJA PDV", [](const std::string& s) { return starts(s, "Stopa "); },
                                reader);
    const auto rates = by_rate(doc.items);
    for (const auto& [rate, sums] : rates) {
      const std::string caption = "Stopa " + std::to_string(rate) + " %";
      const auto found = runs_where(d, [&](const std::string& s) { return trimmed(s) == caption; });
      if (!doc.vat_table) {
        if (!found.empty()) reader.fault("a VAT row with the VAT table off");
        continue;
      }
      if (found.size() != 1) {
        reader.fault(caption + " printed " + std::to_string(found.size()) + " times");
        continue;
      }
      const auto line = reader.read(*found.front(), cols::kLaserVatRow, caption);
      reader.amount(line, "total", sums.total, caption);
      reader.amount(line, "VAT", sums.vat, caption);
      reader.amount(line, "base", sums.total - sums.vat, caption);
      auto base = line.count("base") ? cents_of(line.at("base")) : std::nullopt;
      auto vat = line.count("VAT") ? cents_of(line.at("VAT")) : std::nullopt;
      auto sum = line.count("total") ? cents_of(line.at("total")) : std::nullopt;
      if (base && vat && sum && *base + *vat != *sum) reader.fault(caption + ": base + VAT is not the total");
    }

    // The currency lines.
    for (const Currency& c : doc.currencies) {
      const std::string caption = "Iznos u valuti " + c.code;
      const auto found = runs_where(d, [&](const std::string& s) { return starts(trimmed(s), caption + " "); });
      if (found.size() != 1) {
        reader.fault(caption + " printed " + std::to_string(found.size()) + " times");
        continue;
      }
      const auto line = reader.read(*found.front(), cols::kLaserCurrencyLine, caption);
      reader.amount(line, "amount", in_currency(total, c.rate), caption);
      if (line.count("amount") && line.at("amount").find(" " + c.code) == std::string::npos)
        reader.fault(caption + ": amount without its code");
    }
    (void)last_row;
    (void)grand;
  }
};

TEST_F(GeneratedLaserPages, EveryAmountReadsAsValued) {
  const unsigned s = seed();
  Generator g(s);
  const int n = documents_of_each_kind(150);
  std::vector<std::string> faults;
  for (int i = 1; i <= n; ++i) {
    const LaserDocument doc = generate(g);
    store(doc);
    PageTap tap;
    const rt::Value printed = rt::invoke(invoices::laser::STAMPA_LASER, rt::Args{doc.layout});
    const std::string where = doc.describe(i);
    if (!printed.is_logical() || !printed.as_logical()) {
      faults.push_back(where + ": not printed");
      continue;
    }
    check(doc, tap.drawing(), where, faults);
  }
  report(s, faults);
}

// ---------------------------------------------------------------------
// The report-engine invoice and the delivered-goods list of a buyer's
// articles, made in store 05 (retail: prices with VAT) or 20 (wholesale:
// prices without VAT).

// An article as the invoice values it: retail, the discount off the value
// with VAT and the VAT contained in what is left; wholesale, the discount
// off the value without VAT and the VAT added to what is left.
struct Article {
  std::string code, name;
  std::string flag;  // "X" not delivered, "F" invoiced
  Cents milli = 1000, price = 0;
  // The discount in hundredths of a percent, as the article list keeps it;
  // the item keeps it to a tenth (99.94 % is 99.9 %).
  int rate = 20, discount = 0;
  Cents value = 0, rebate = 0, vat = 0, to_pay = 0;

  Cents item_discount_tenths() const { return rounded_quotient(discount, 10); }
  // The VAT before rounding, as a fraction of para: num / den.
  std::pair<Cents, Cents> exact_vat(bool retail) const { return {(value - rebate) * rate, retail ? rate + 100 : 100}; }
  void valued(bool retail) {
    value = rounded_quotient(milli * price, 1000);
    rebate = item_discount_tenths() > 0 ? rounded_quotient(value * item_discount_tenths(), 1000) : 0;
    const auto [num, den] = exact_vat(retail);
    vat = rounded_quotient(num, den);
    to_pay = retail ? value - rebate : value - rebate + vat;
  }
  // Whether the VAT before rounding is exactly half a para more than a whole
  // number of para: the row that rounds wrong when the amount less the
  // discount is not worked exactly.
  bool half_para_vat(bool retail) const {
    const auto [num, den] = exact_vat(retail);
    return num > 0 && 2 * (num % den) == den;
  }
  double quantity() const { return static_cast<double>(milli) / 1000.0; }
  // The discount as the items keep it: recomputed from the rounded rebate,
  // to a tenth of a percent.
  Cents discount_tenths() const { return value == 0 ? 0 : rounded_quotient(rebate * 1000, value); }
};

struct EngineDocument {
  bool retail = true, delivered_list = false;
  bool logo = false;  // the invoice with the firm's logo above its header
  std::vector<Article> articles;
  std::string describe(const char* kind, int number) const {
    return std::string(kind) + " " + std::to_string(number) + " (" + (retail ? "retail" : "wholesale") + ", " +
           std::to_string(articles.size()) + " articles" + (logo ? ", logo" : "") + ")";
  }
  Cents sum(Cents Article::*field) const {
    Cents c = 0;
    for (const Article& a : articles) c += a.*field;
    return c;
  }
  std::map<int, RateSums> by_rate() const {
    std::map<int, RateSums> rates;
    for (const Article& a : articles) {
      rates[a.rate].total += a.to_pay;
      rates[a.rate].vat += a.vat;
    }
    return rates;
  }
};

// The engine documents' page, from their templates: a portrait grid of 57
// rows, no page header, a page footer of 2 rows at its foot (the firm's line
// and "Strana n/m"). The body ends where the footer starts, at the top of
// row 56; the engine keeps no free rows above a band.
constexpr int kEngineRows = 57;
constexpr double kEngineFooterRows = 2;
constexpr double kEngineGapRows = 0;

PageArea engine_area(const Drawing::Page& page) {
  const double row_height = (page.height - 2 * 17.0079) / kEngineRows;
  return {.content_bottom = 17.0079 + (kEngineRows - kEngineFooterRows) * row_height, .row_height = row_height};
}

// The block a document keeps whole, its first and last text: the invoice's
// totals (base, VAT, amount to pay, the amount in words and the signature
// lines), the delivered list's totals. A page that starts with it, moved
// whole from the page before, is no waste only where a reader would not
// have fitted it there: its lines as printed, from its first to its last,
// and up to kKeptGapRows blank lines above it (the spacing a reader allows
// above a block of totals) take more lines than the page before left free
// below its last line. Lines, as the reader counts them on the page: never
// the heights the templates give their bands.
struct KeptBand {
  const char* first;
  const char* last;
};
constexpr KeptBand kInvoiceTotals = {"Osnovica za PDV:", "Fakturisao:"};
constexpr KeptBand kDeliveredTotals = {"Ukupno:", "PDV:"};
constexpr double kKeptGapRows = 2.5;

// Item counts at and around the engine documents' page ends, by the same
// geometry. The invoice: 16 rows of title and 2 of column headings leave
// page 1 room for 29 item rows of 1.25, each later page for 42 (after the
// headings again); the summary after the items takes 16.9 rows and 1.2 a
// VAT rate, so it leaves page 1 with 13 to 15 items and a later page with 26
// to 27 of its own; the bands of the summary cross the page end one by one
// in between. The logo above the header (5 rows) takes page 1's room for
// 4 items: 25 rows, the summary leaving it with 10 to 12 and a later page
// at 26 to 28 of its own (logo_item_counts). The delivered list: 10 rows of title, 2 of headings and 1.6
// of the first group leave page 1 room for 33 rows, a later page for 42;
// its totals (4 rows) leave page 1 at 30 items, a later page at 40 of its own
// (the second group's heading, 1.6 rows, moves both).
// In the seed's order, so that the first documents of a run each take
// another count.
std::vector<int> engine_item_counts(Generator& g, bool delivered_list) {
  std::vector<int> counts = delivered_list ? std::vector<int>{1,  2,  26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                                              37, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79}
                                           : std::vector<int>{1,  2,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                              19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                                              49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 66, 67, 68,
                                                              69, 70, 71, 72, 73, 96, 97, 98, 99};
  std::shuffle(counts.begin(), counts.end(), g.random);
  return counts;
}

// The invoice with the logo, around each of its page ends: 25 items on page
// 1 and 42 on each later page, the summary leaving page 1 at 10 to 12 items,
// page 2 at 51 to 53 and page 3 at 93 to 95. Where the summary meets a page
// end, with one, two and three VAT rates (the rows of the VAT summary, and
// the note under it only with items at 0 %).
const std::vector<int> kLogoItemCounts = {1,  2,  7,  8,  9,  10, 11, 12, 13, 14, 15, 22, 23, 24, 25, 26, 27,
                                          28, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 64, 65, 66, 67, 68, 69,
                                          70, 90, 91, 92, 93, 94, 95, 96, 97, 98};
const std::vector<std::vector<int>> kSummaryRateSets = {{20, 10}, {20}, {20, 10, 0}};
bool summary_at_page_end(int count) {
  return (count >= 7 && count <= 15) || (count >= 47 && count <= 56) || (count >= 90 && count <= 98);
}

// `rate_set`: the VAT rates the document's items take, each at least once
// (given as many items); none: 20, 10 and 0 at random.
EngineDocument engine_document(Generator& g, bool delivered_list, int n, const std::vector<int>* rate_set = nullptr) {
  EngineDocument d;
  d.retail = g.chance(60);
  d.delivered_list = delivered_list;
  d.logo = !delivered_list && g.chance(25);
  // The largest total the forms carry, shared out among the articles.
  const Cents most = 99999999999;
  Cents total = 0;
  static const std::vector<int> rates = {20, 20, 10, 0};
  static const std::vector<int> discounts = {500, 1000, 1250, 1500, 3330, 10000};
  static const std::vector<std::string> flags = {"", "", "X", "F"};
  const bool large = g.chance(5);
  for (int i = 1; i <= n; ++i) {
    Article a;
    a.code = "G" + rt::strzero(i, 4);
    a.name = g.name(25);
    a.flag = g.one_of(flags);
    a.rate = rate_set == nullptr                     ? g.one_of(rates)
             : static_cast<size_t>(i) <= rate_set->size() ? (*rate_set)[static_cast<size_t>(i - 1)]
                                                          : g.one_of(*rate_set);
    a.milli = g.chance(70) ? 1000 * g.between(1, 12) : g.between(1, 250000);
    a.price = large ? static_cast<Cents>(g.between(1, 99999)) * 1000000 + g.between(0, 999999)
                    : g.chance(80) ? g.between(1, 999999) : g.between(1, 99999999);
    if (!delivered_list && g.chance(25)) a.discount = g.one_of(discounts);
    a.valued(d.retail);
    // Within its share of what is left: what it pays, and its value before
    // the discount (an article given away pays nothing).
    const Cents share = (most - total) / (n - i + 1);
    while (std::max(a.value, a.to_pay) > share && a.price > 1) {
      a.milli = 1000;
      a.price = std::max<Cents>(1, a.price / 10);
      a.valued(d.retail);
    }
    total += a.to_pay;
    d.articles.push_back(a);
  }
  return d;
}

// Makes `a` a row whose VAT is exactly half a para after a discount of 90
// to 100 %: retail at 20 % (what is left after the discount 6n + 3 para),
// wholesale at 10 % (10n + 5 para), the only rates where a half para can
// come; drawn from `half` until one comes out so. A large row is worth up to
// about 10 million (90 of them stay within the forms' largest total).
void make_half_para(Article& a, bool retail, bool large, Generator& half) {
  a.rate = retail ? 20 : 10;
  do {
    a.milli = half.chance(60) ? 1000 * half.between(1, large ? 3 : 12) : half.between(1, large ? 3000 : 250000);
    a.price =
        large ? static_cast<Cents>(half.between(1, 35000)) * 10000 + half.between(0, 9999) : half.between(1, 999999);
    a.discount = half.between(9000, 10000);
    a.valued(retail);
  } while (!a.half_para_vat(retail));
}

// Some rows of an invoice's own rate of half a para (at least one where it
// has such a rate), while the invoice stays within the forms' largest total.
void add_half_para_rows(EngineDocument& d, Generator& half) {
  const Cents most = 99999999999;
  const int rate = d.retail ? 20 : 10;
  bool any = false;
  for (Article& a : d.articles) {
    if (a.rate != rate || (any && !half.chance(15))) continue;
    Article row = a;
    make_half_para(row, d.retail, false, half);
    if (d.sum(&Article::value) - a.value + row.value > most || d.sum(&Article::to_pay) - a.to_pay + row.to_pay > most)
      continue;
    a = row;
    any = true;
  }
}

// The newest temporary file whose name starts with `prefix`.
std::string newest_temp(const std::string& prefix) {
  std::string newest;
  for (const auto& e : std::filesystem::directory_iterator(base::temp_folder())) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && rt::upper_ascii(name).ends_with(".DBF") && name > newest) newest = name;
  }
  return newest.empty() ? "" : base::temp_folder() + "/" + newest;
}

// The half-para rows are drawn from a generator of their own, so that the
// documents are otherwise those the seed always made.
constexpr unsigned kHalfParaSeed = 100;

class GeneratedEnginePages : public invoices::documents::testing::ShopFolders {
 protected:
  void SetUp() override { stores({{"05", "R0"}, {"20", "R1"}}); }

  void store(const EngineDocument& d) {
    EXPECT_OK(tables::close_all());
    rt::vars::set_public("MAG", d.retail ? "05" : "20");
    ini(std::string(d.delivered_list ? "[FAKTURA]\nneisporuceno=DA\nfakturisano=DA\nlistarobe=ISPORUCENO-NEISPORUCENO\n"
                    : d.logo         ? "[FAKTURA]\nneisporuceno=DA\nfakturisano=DA\nlogoslika=DA\n"
                                     : "[FAKTURA]\nneisporuceno=DA\nfakturisano=DA\n") +
        "[FIRMA]\nnaziv=Knjižara Slovo d.o.o.\nadresa=Knez Mihailova 12\nmesto=Beograd\n"_w
        "pib=101234567\nmbroj=07012345\ntracun=160-123456-78\n");
    std::vector<invoices::documents::testing::Row> rows;
    for (const Article& a : d.articles)
      rows.push_back({{"ROBS_", a.code},
                      {"ROBN_", a.name},
                      {"MERA_", "kom"},
                      {"VEZA1_", "0042"},
                      {"FLAG_", a.flag},
                      {"PPUP_", static_cast<double>(a.rate)},
                      {"PPAP_", static_cast<double>(a.discount) / 100.0},
                      {d.retail ? "CENA_MPR_" : "CENA_VPR_", static_cast<double>(a.price) / 100.0},
                      {"ZALI_", a.quantity()}});
    articles(rows);
    buyer_selected();
  }

  // Makes the document; false when nothing was printed.
  bool print(const EngineDocument& d) {
    if (!rt::file_exists(std::string("FS_") + (d.retail ? "05" : "20") + ".DBF")) engine.script().add("Y");
    if (d.delivered_list) {
      engine.script().add("1");
      rt::invoke(invoices::schoolbooks::FAKTURA_STAMPA_ISPORUCENO, rt::Args{rt::Value("KUPAC")});
    } else {
      engine.script().add("set DATUM 15.03.2024");
      engine.script().add("press Potvrdi");
      engine.script().add("1");
      rt::invoke(invoices::documents::FAKTURA, {});
    }
    engine.take_log();
    return true;
  }

  // The work tables the document was made from, as python3-dbfread reads
  // them, against the test's valuation: each item's amounts, the total of
  // the header and the VAT summary by rate.
  void check_tables(const EngineDocument& d, const std::string& where, std::vector<std::string>& faults) {
    auto cents = [](const std::string& s) { return std::llround(std::stod(s.empty() ? "0" : s) * 100); };
    const auto items = read_table(newest_temp("f2"));
    if (items.size() != d.articles.size()) {
      faults.push_back(where + ": " + std::to_string(items.size()) + " items stored");
      return;
    }
    std::map<std::string, const Article*> by_code;
    for (const Article& a : d.articles) by_code[a.code] = &a;
    for (const auto& item : items) {
      const auto found = by_code.find(rt::alltrim(item.at("ROBS_")));
      if (found == by_code.end()) {
        faults.push_back(where + ": a stored item of no article " + item.at("ROBS_"));
        continue;
      }
      const Article& a = *found->second;
      const struct {
        const char* field;
        Cents want;
      } amounts[] = {{d.retail ? "VRED_MPR_" : "VRED_VPR_", a.value},
                     {"RABD_", a.rebate},
                     {"PPOD_", a.vat},
                     {"DKUR_", a.to_pay}};
      for (const auto& [field, want] : amounts)
        if (cents(item.at(field)) != want)
          faults.push_back(where + ": stored " + a.code + " " + field + " " + item.at(field) + ", wanted " + money(want));
    }
    if (!d.delivered_list) {
      const auto head = read_table(newest_temp("f1"));
      if (head.size() != 1 || cents(head.front().at("ZBIR_")) != d.sum(&Article::to_pay))
        faults.push_back(where + ": the stored header's total is not " + money(d.sum(&Article::to_pay)));
    }
    const auto rates = d.by_rate();
    const auto summary = read_table(newest_temp("2"));
    if (summary.size() != rates.size()) faults.push_back(where + ": " + std::to_string(summary.size()) + " VAT rates stored");
    for (const auto& row : summary) {
      const int rate = static_cast<int>(std::lround(std::stod(row.at("PPUP_"))));
      const auto r = rates.find(rate);
      if (r == rates.end() || cents(row.at("DKUR_")) != r->second.total || cents(row.at("PPOD_")) != r->second.vat)
        faults.push_back(where + ": stored VAT rate " + row.at("PPUP_") + ": " + row.at("DKUR_") + " / " + row.at("PPOD_"));
    }
  }

  // The pages against the test's valuation.
  static void check_pages(const EngineDocument& d, const Drawing& drawing, const std::string& where,
                          std::vector<std::string>& faults) {
    common_faults(drawing, where, faults);
    LineReader reader(drawing, where, faults);
    page_use(d.delivered_list ? kDeliveredTotals : kInvoiceTotals, drawing, reader, where, faults);
    const Cents to_pay = d.sum(&Article::to_pay), vat = d.sum(&Article::vat);

    // The items: each anchored on its label, "(n) code".
    int number = 0;
    for (const Article& a : d.articles) {
      ++number;
      const std::string what = "item " + a.code;
      const TextRun* label = the_run(drawing, "(" + std::to_string(number) + ") " + a.code, reader, "item label");
      if (label == nullptr) continue;
      const auto line = d.delivered_list ? reader.read(*label, cols::kDeliveredRow, what)
                                         : reader.read(*label, cols::kEngineInvoiceRow, what);
      auto text = [&](const char* column) {
        auto f = line.find(column);
        return f == line.end() ? std::string("(none)") : f->second;
      };
      if (text("name") != rt::cp1250_to_utf8(rt::rtrim(a.name)))
        reader.fault(what + ": name \"" + text("name") + "\", wanted \"" + rt::cp1250_to_utf8(a.name) + "\"");
      if (text("unit") != "kom") reader.fault(what + ": unit " + text("unit"));
      if (text("quantity") != rt::alltrim(rt::transform(a.quantity(), "999,999.999")))
        reader.fault(what + ": quantity " + text("quantity"));
      reader.amount(line, "price", a.price, what);
      reader.amount(line, "value", a.to_pay, what);
      if (!d.delivered_list) {
        if (text("rate") != rt::alltrim(rt::transform(static_cast<double>(a.rate), "99.9")))
          reader.fault(what + ": rate " + text("rate"));
        const Cents tenths = a.discount_tenths();
        const std::string discount = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
        if (text("discount") != discount) reader.fault(what + ": discount " + text("discount") + ", wanted " + discount);
      }
    }

    // A totals line: its caption and amount in their columns.
    auto total_line = [&](const std::string& caption, Cents want) {
      const TextRun* run = the_run(drawing, caption, reader, "totals line");
      if (run == nullptr) return;
      const auto line = d.delivered_list ? reader.read(*run, cols::kDeliveredTotalLine, caption)
                                         : reader.read(*run, cols::kEngineTotalLine, caption);
      reader.amount(line, "amount", want, caption);
    };
    if (d.delivered_list) {
      total_line("Ukupno:", to_pay);
      total_line("PDV:", vat);
      return;
    }
    total_line("Vrednost robe:", d.sum(&Article::value));
    total_line("Rabat:", d.sum(&Article::rebate));
    total_line("Osnovica za PDV:", to_pay - vat);
    total_line("PDV:", vat);
    if (const TextRun* run = the_run(drawing, "ZA UPLATU:", reader, "amount to pay"))
      reader.amount(reader.read(*run, cols::kEngineAmountToPay, "amount to pay"), "amount", to_pay, "amount to pay");
    the_run(drawing, "Slovima: " + rt::cp1250_to_utf8(package::SLOVIMA(static_cast<double>(to_pay) / 100.0)), reader,
            "amount in words");

    // The VAT summary: its heading with its first rate, a row per rate.
    static const std::regex vat_row(R"([0-9]+\.[0-9] %.*)");
    heading_with_its_first_line(drawing, "Rekapitulacija PDV",
                                [](const std::string& s) { return std::regex_match(s, vat_row); }, reader);
    for (const auto& [rate, sums] : d.by_rate()) {
      const std::string caption = rt::alltrim(rt::transform(static_cast<double>(rate), "99.9")) + " %";
      const auto found = runs_where(drawing, [&](const std::string& s) { return starts(trimmed(s), caption); });
      if (found.size() != 1) {
        reader.fault("VAT row " + caption + " printed " + std::to_string(found.size()) + " times");
        continue;
      }
      const auto line = reader.read(*found.front(), cols::kEngineVatRow, "VAT row " + caption);
      reader.amount(line, "total", sums.total, caption);
      reader.amount(line, "VAT", sums.vat, caption);
      reader.amount(line, "base", sums.total - sums.vat, caption);
    }
  }

  // No page that the page before had room for, but for the band kept
  // whole, which must stand on one page.
  static void page_use(const KeptBand& band, const Drawing& drawing, LineReader& reader, const std::string& where,
                       std::vector<std::string>& faults) {
    auto moved_whole = [&](const PageUse& page) {
      if (page.first != band.first) return false;
      const TextRun* first = nullptr;
      const TextRun* last = nullptr;
      for (const TextRun& run : drawing.runs) {
        if (run.page != page.page) continue;
        if (trimmed(run.text) == band.first) first = &run;
        if (starts(trimmed(run.text), band.last)) last = &run;
      }
      if (first == nullptr || last == nullptr) return false;
      const double row = engine_area(drawing.pages.at(static_cast<size_t>(page.page - 1))).row_height;
      const double lines = (last->line - first->line) / row + 1;
      if (std::getenv("KASA_PAGES_ALL") != nullptr)
        std::fprintf(stderr, "%s: page %d starts with the kept block, %.2f lines; %.2f lines free before it\n",
                     where.c_str(), page.page, lines, page.below_last_line - 1);
      return lines + kKeptGapRows > page.below_last_line - 1 + 1e-6;
    };
    for (const std::string& f : page_use_faults(drawing, engine_area, kEngineGapRows, moved_whole))
      faults.push_back(where + ": " + f);
    const auto first = runs_where(drawing, [&](const std::string& s) { return trimmed(s) == band.first; });
    const auto last = runs_where(drawing, [&](const std::string& s) { return starts(trimmed(s), band.last); });
    if (first.size() == 1 && last.size() == 1 && first.front()->page != last.front()->page)
      reader.fault(std::string("the band of \"") + band.first + "\" split from page " +
                   std::to_string(first.front()->page) + " to " + std::to_string(last.front()->page));
  }

  void run_documents(bool delivered_list, int fallback) {
    const unsigned s = seed() + (delivered_list ? 2 : 1);
    Generator g(s), half(s + kHalfParaSeed);
    const int n = documents_of_each_kind(fallback);
    const std::vector<int> counts = engine_item_counts(g, delivered_list);
    std::vector<std::string> faults;
    for (int i = 1; i <= n; ++i) {
      EngineDocument doc = engine_document(g, delivered_list, counts[static_cast<size_t>(i - 1) % counts.size()]);
      if (!delivered_list) add_half_para_rows(doc, half);
      const std::string where = doc.describe(delivered_list ? "delivered-goods list" : "engine invoice", i);
      store(doc);
      PageTap tap;
      print(doc);
      const Drawing drawing = tap.drawing();
      check_pages(doc, drawing, where, faults);
      check_tables(doc, where, faults);
    }
    report(s, faults);
  }

  // The invoice with the firm's logo at every item count around its page
  // ends, read as a reader reads its pages (its tables do not change with
  // the logo).
  void run_logo_invoices() {
    const unsigned s = seed() + 3;
    Generator g(s), half(s + kHalfParaSeed);
    std::vector<std::string> faults;
    int i = 0;
    for (const int count : kLogoItemCounts) {
      for (const std::vector<int>& rates : kSummaryRateSets) {
        EngineDocument doc = engine_document(g, false, count, &rates);
        add_half_para_rows(doc, half);
        doc.logo = true;
        const std::string where = doc.describe("engine invoice", ++i) + " at " + std::to_string(rates.size()) + " rates";
        store(doc);
        PageTap tap;
        print(doc);
        check_pages(doc, tap.drawing(), where, faults);
        if (!summary_at_page_end(count)) break;
      }
    }
    report(s, faults);
  }

  // The invoice at one item more each time, over the counts at which the
  // summary's bands cross the end of page 1 and of page 2: each item more
  // brings the VAT summary's heading 1.25 rows lower, so on page 1 one of
  // them puts it on the last row the page has room for.
  void run_vat_heading_at_page_ends() {
    const unsigned s = seed() + 4;
    Generator g(s), half(s + kHalfParaSeed);
    std::vector<std::string> faults;
    const std::vector<int> rates = {20, 10};
    int i = 0;
    for (const auto& [from, to] : {std::pair{8, 31}, std::pair{49, 73}}) {
      for (int count = from; count <= to; ++count) {
        EngineDocument doc = engine_document(g, false, count, &rates);
        add_half_para_rows(doc, half);
        doc.logo = false;
        const std::string where = doc.describe("engine invoice", ++i);
        store(doc);
        PageTap tap;
        print(doc);
        check_pages(doc, tap.drawing(), where, faults);
      }
    }
    report(s, faults);
  }
};

TEST_F(GeneratedEnginePages, EveryInvoiceAmountReadsAsValued) { run_documents(false, 16); }
TEST_F(GeneratedEnginePages, EveryDeliveredListAmountReadsAsValued) { run_documents(true, 12); }
TEST_F(GeneratedEnginePages, TheLogoInvoiceUsesItsPagesAtEveryPageEnd) { run_logo_invoices(); }
TEST_F(GeneratedEnginePages, TheVatHeadingGoesWithItsFirstRate) { run_vat_heading_at_page_ends(); }

// Invoices of 90 rows that each carry a VAT of exactly half a para after a
// discount of 90 to 100 %, retail and wholesale, of small amounts and of
// hundreds of millions: every amount as valued exactly.
TEST_F(GeneratedEnginePages, EveryHalfParaVatAfterADiscountRoundsUp) {
  const unsigned s = seed() + 5;
  Generator half(s);
  std::vector<std::string> faults;
  int i = 0;
  for (const bool retail : {true, false}) {
    for (const bool large : {false, true}) {
      EngineDocument doc;
      doc.retail = retail;
      for (int n = 1; n <= 90; ++n) {
        Article a{.code = "G" + rt::strzero(n, 4), .name = half.name(25), .flag = ""};
        make_half_para(a, retail, large, half);
        doc.articles.push_back(a);
      }
      const std::string where = doc.describe("half-para invoice", ++i) + (large ? ", large" : "");
      store(doc);
      PageTap tap;
      print(doc);
      check_pages(doc, tap.drawing(), where, faults);
      check_tables(doc, where, faults);
    }
  }
  report(s, faults);
}

// The amount printed on the line of `caption` (the last amount of that
// line), as printed; "(none)" when there is none.
std::string amount_beside(const Drawing& d, const std::string& caption) {
  const auto found = runs_where(d, [&](const std::string& t) { return trimmed(t) == caption; });
  if (found.size() != 1) return "(none)";
  std::string amount = "(none)";
  for (const TextRun* run : line_of(d, *found.front()))
    if (run->left > found.front()->left && cents_of(run->text)) amount = trimmed(run->text);
  return amount;
}

// The two rows the shop found billed a para short, each an invoice of its
// own, read off the page.
TEST_F(GeneratedEnginePages, TheRowsBilledAParaShortReadRight) {
  struct Case {
    const char* what;
    bool retail;
    Cents milli, price;
    int rate, discount;  // discount in hundredths of a percent
    std::map<std::string, std::string> printed;
    std::string in_words;
  };
  const Case cases[] = {
      {"retail, 2.333 x 12.34 at 99.94 %: 0.03 left, VAT 0.005",
       true,
       2333,
       1234,
       20,
       9994,
       {{"Vrednost robe:", "28.79"},
        {"Rabat:", "28.76"},
        {"Osnovica za PDV:", "0.02"},
        {"PDV:", "0.01"},
        {"ZA UPLATU:", "0.03"}},
       "Slovima: nula dinara i 03/100"},
      {"wholesale, 50.05 at 99.9 %: 0.05 left, VAT 0.005",
       false,
       1000,
       5005,
       10,
       9990,
       {{"Vrednost robe:", "50.05"},
        {"Rabat:", "50.00"},
        {"Osnovica za PDV:", "0.05"},
        {"PDV:", "0.01"},
        {"ZA UPLATU:", "0.06"}},
       "Slovima: nula dinara i 06/100"},
  };
  int i = 0;
  for (const Case& c : cases) {
    EngineDocument doc;
    doc.retail = c.retail;
    Article a{.code = "G0001",
              .name = "Hleb",
              .flag = "",
              .milli = c.milli,
              .price = c.price,
              .rate = c.rate,
              .discount = c.discount};
    a.valued(c.retail);
    ASSERT_TRUE(a.half_para_vat(c.retail)) << c.what;
    doc.articles.push_back(a);
    store(doc);
    PageTap tap;
    print(doc);
    const Drawing drawing = tap.drawing();
    for (const auto& [caption, amount] : c.printed)
      EXPECT_EQ(amount_beside(drawing, caption), amount) << c.what << ": " << caption;
    EXPECT_EQ(runs_where(drawing, [&](const std::string& t) { return trimmed(t) == c.in_words; }).size(), 1u) << c.what;
    std::vector<std::string> faults;
    const std::string where = doc.describe("shop's invoice", ++i);
    check_pages(doc, drawing, where, faults);
    check_tables(doc, where, faults);
    EXPECT_TRUE(faults.empty()) << c.what << ":\n" << listed(faults);
  }
}

// ---------------------------------------------------------------------
// Each laser layout's item columns, pinned: the heading, an item of the
// widest values and the totals line, drawn by the package in the layout's
// columns and font, each text inside its column's box of the literal
// table. The name, of the widest letters, ends within a column of its box's
// right edge.

class LaserItemColumns : public ::testing::Test, public invoices::laser::testing::LaserFolder {};

TEST_F(LaserItemColumns, EachLayoutPrintsInItsColumns) {
  using invoices::laser::testing::make_table;
  make_table("STAVKE", {{"ROBS_", 'C', 5}, {"ROBN_", 'C', 40}, {"KOLI_", 'N', 13, 3}, {"PPUP_", 'N', 5, 1}},
             {{{"ROBS_", "G0001"}, {"ROBN_", std::string(40, 'W')}, {"KOLI_", 9999999.999}, {"PPUP_", 20.0}}});
  tables::select_area(1);
  ASSERT_TRUE(tables::use("STAVKE").ok());
  for (const char* name : {"br_stavki", "XCENA", "xKupac", "CENA_BEZ_PDV", "ZKUPAC"})
    rt::vars::set_public(name, std::string(name) == "br_stavki" ? 1.0 : 999999999.99);
  rt::vars::set_public("language", "srb");
  struct Case {
    const char* layout;
    bool long_form;
  };
  for (const Case c : {Case{"MALA", false}, Case{"VELIKA", false}, Case{"MEMORANDUM", false}, Case{"VOZILA", false},
                       Case{"DUGACKA", true}, Case{"DUGACKALANDSCAPE", true}}) {
    const invoices::laser::LaserLayout* layout = invoices::laser::find_layout(c.layout);
    ASSERT_NE(layout, nullptr) << c.layout;
    auto record = std::make_shared<std::vector<std::string>>();
    {
      printing::PagePrinter p({.orientation = layout->orientation, .rows = layout->rows, .columns = layout->columns},
                              std::make_unique<printing::RecordingDevice>(
                                  record, std::make_unique<printing::PdfDevice>(file("columns.pdf"))));
      ASSERT_TRUE(p.set_font(layout->row_font ? layout->row_font : layout->table_font, printing::kCentralEurope));
      package::item_rows(p, *layout->item_columns, "title", 10);
      package::item_rows(p, *layout->item_columns, "row", 11);
      package::item_rows(p, *layout->item_columns, "total", 12);
      EXPECT_OK(p.close());
    }
    const Drawing d = read_drawing(*record);
    std::vector<std::string> faults = layout_faults(d);
    LineReader reader(d, c.layout, faults);
    auto read = [&](const TextRun& anchor, const std::string& what) {
      return c.long_form ? reader.read(anchor, cols::kLaserLongRow, what)
                         : reader.read(anchor, cols::kLaserShortRow, what);
    };
    auto has = [&](const std::map<std::string, std::string>& line, const char* column, const std::string& want,
                   const std::string& what) {
      auto f = line.find(column);
      if (f == line.end() || f->second != want)
        reader.fault(what + ": " + column + " \"" + (f == line.end() ? "(none)" : f->second) + "\", wanted \"" + want + "\"");
    };
    if (const TextRun* title = the_run(d, "Šifra", reader, "heading")) {
      const auto line = read(*title, "heading");
      for (const auto& [column, text] : std::vector<std::pair<const char*, const char*>>{
               {"number", "R.b."}, {"code", "Šifra"}, {"name", "Naziv"}, {"quantity", "Količina"}, {"price", "Cena"},
               {"value", "Iznos"}})
        has(line, column, text, "heading");
      if (c.long_form) {
        has(line, "net price", "Bez PDV", "heading");
        has(line, "rate", "PDV%", "heading");
      }
    }
    if (const TextRun* code = the_run(d, "G0001", reader, "item")) {
      const auto line = read(*code, "item");
      has(line, "number", "1.", "item");
      has(line, "code", "G0001", "item");
      has(line, "quantity", "9,999,999.999", "item");
      has(line, "price", "999,999,999.99", "item");
      has(line, "value", "999,999,999.99", "item");
      if (c.long_form) {
        has(line, "net price", "999,999,999.99", "item");
        has(line, "rate", "20", "item");
      }
      const cols::Column& name = c.long_form ? cols::kLaserLongRow[2] : cols::kLaserShortRow[2];
      // (In a smaller size where condensing alone would not fit it.)
      const auto names = runs_where(d, [](const std::string& s) { return s.find("WWWW") != std::string::npos; });
      if (names.size() != 1 || !reader.inside(*names.front(), name) ||
          names.front()->right < x_of(d, names.front()->page, name.right - 1))
        reader.fault("item: the name not at the end of its column");
    }
    if (const TextRun* total = the_run(d, "UKUPNO", reader, "totals line")) {
      const std::array<cols::Column, 2> columns = {cols::kLaserTotalCaption,
                                                   c.long_form ? cols::kLaserLongRow.back() : cols::kLaserShortRow.back()};
      has(reader.read(*total, columns, "totals line"), "value", "999,999,999.99", "totals line");
    }
    EXPECT_TRUE(faults.empty()) << c.layout << ":\n" << listed(faults);
  }
}

}  // namespace
}  // namespace testkit::pages
