// Every export of the link, the paper commands and the stuck-receipt
// clearing, the device clock, the Z and X reports, the operators and the
// article readings, called as the host calls it against a device that stays
// silent, one that refuses everything ("F"), and one that answers 40 ms or
// 400 ms late, with the factory read time-out of 25 ms:
//   - late, the call comes out exactly as with a device that answers at once
//     (result, boxes, answer variables, the paper): a late answer is never
//     "no answer";
//   - silent, it tells the no-answer box where it shows the device's word,
//     and nothing as done or read; the device printed nothing;
//   - refused, it tells that the device refused, with the status bytes,
//     where it shows the device's word; nothing as done or read.
// Each run starts a fresh device on time shared with the test, so a silent
// device's half second and the late answers cost no real time.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "driver/service/service_fixture.h"
#include "driver/link/port.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/literal.h"
#include "runtime/named_vars.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace device_word {

// An export as the host calls it, and what it tells of a silent and of a
// refusing device.
struct Row {
  const char* name;
  rt::Args args;
  const char* silent_result;   // the result's literal with a silent device
  const char* silent_box;      // the first line of its first box ("" none)
  const char* refused_result;  // with a device that refuses everything
  const char* refused_box;
  bool held = false;                      // the host holds the port open around the call
  std::vector<std::string> script = {};   // answers to what the call asks first
  std::vector<std::string> options = {};  // fpsim's
  bool with_article = false;              // the device holds article 00001 (else: none)
  bool tells_the_time = false;            // the device's clock is in what the call leaves
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// What the caller and the device show of a call.
struct Outcome {
  std::string result;
  std::vector<std::string> variables;  // "name=literal"
  std::vector<std::string> shown;      // boxes, questions, prompts, notices, as "kind title|lines"
  std::string paper;                   // what the device printed in the call, its clock's figures masked
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  os << "result " << o.result << "\n";
  for (const std::string& v : o.variables) os << "  " << v << "\n";
  for (const std::string& s : o.shown) os << "  shown " << s << "\n";
  return os << "  paper:\n" << o.paper;
}

const char* const kAnswerVariables[] = {"cFP_Odgovor", "cFP_greska", "cDataString", "cStatusString", "c_PODACI",
                                        "c_STATUS",    "lRet",       "a_PODACI",    "aPoruka",       "cbroj"};

// The device's date and time as it prints them change from run to run.
std::string without_clock(const std::string& text) {
  static const std::regex clock(R"(\d\d[.:-]\d\d[.:-]\d\d(\d\d)?)");
  return std::regex_replace(text, clock, "<clock>");
}

class DeviceWord : public driver::service::testing::ServiceFixture, public ::testing::WithParamInterface<Row> {
 protected:
  static constexpr int kFactoryTimeOutMs = 25;

  void SetUp() override {
    ServiceFixture::SetUp();
    if (HasFatalFailure()) return;
    rt::register_library(dravek_exports());
    set_service_code("7777");
  }

  // One call of the row's export on a fresh device answering under `rule`.
  Outcome run(const Row& row, const std::string& rule) {
    std::vector<std::string> options = {"--model", "FP550"};
    options.insert(options.end(), row.options.begin(), row.options.end());
    restart_device(options);
    use_model("FP550");
    set_read_time_out(kFactoryTimeOutMs);
    if (row.with_article) {
      EXPECT_TRUE(driver::link::open_model_port());
      EXPECT_TRUE(rt::call("FP550_ART_UPISI", {"", "00001", "1.00", "HLEB", 0}).value_or(rt::Value()).logical_or(false));
      driver::link::release_model_port();
    }
    const std::string paper_before = sim_->paper();
    sim_->set_rules(rule + "\n");
    std::vector<std::string> answers = row.script;
    answers.insert(answers.end(), 8, "1");
    script(answers);
    for (const char* name : kAnswerVariables) rt::vars::set_public(name, rt::Value("before"));
    rt::vars::set_public("nBrojac", rt::Value(32));

    if (row.held) {
      EXPECT_TRUE(rt::call("OTVORIPORT", {}).value_or(rt::Value()).logical_or(false));
    }
    std::optional<rt::Value> result = rt::call(row.name, row.args);
    if (row.held) (void)rt::call("ZATVORIPORT", {});
    EXPECT_TRUE(result.has_value()) << row.name << " is no export";

    Outcome o;
    o.result = rt::to_literal(result.value_or(rt::Value()), true);
    for (const char* name : kAnswerVariables)
      o.variables.push_back(name + ("=" + rt::to_literal(rt::vars::get(name), true)));
    for (const ui::LogEntry& e : ui_->log()) {
      using K = ui::LogEntry::Kind;
      if (e.kind == K::Refresh || e.kind == K::Tone || e.kind == K::Title || e.kind == K::Note) continue;
      std::string text = std::to_string(static_cast<int>(e.kind)) + " " + e.title + "|";
      for (const std::string& l : e.lines) text += l + ";";
      o.shown.push_back(text + "|" + e.answer);
    }
    const std::string paper = sim_->paper();
    EXPECT_EQ(paper.substr(0, paper_before.size()), paper_before);
    o.paper = without_clock(paper.substr(std::min(paper.size(), paper_before.size())));
    if (row.tells_the_time) {
      o.variables.clear();
      for (std::string& s : o.shown) s = without_clock(s);
      o.result = without_clock(o.result);
    }
    return o;
  }

  // The first line of the first box the run showed; "" when it showed none.
  std::string first_box_line() const {
    std::vector<ui::LogEntry> shown = boxes();
    if (shown.empty() || shown[0].lines.empty()) return "";
    return shown[0].lines[0];
  }
};

TEST_P(DeviceWord, ALateAnswerIsTheAnswerSilenceAndRefusalAreNeverDoneOrRead) {
  const Row& row = GetParam();
  const Outcome prompt = run(row, "normal");
  for (const char* late : {"* late 40", "* late 400"}) EXPECT_EQ(run(row, late), prompt) << late;

  Outcome silent = run(row, "* silent");
  EXPECT_EQ(silent.result, row.silent_result);
  EXPECT_EQ(first_box_line(), row.silent_box);
  EXPECT_EQ(text_var("cFP_greska"), "PRN");
  EXPECT_EQ(silent.paper, "") << "a silent device did nothing";

  Outcome refused = run(row, "* data F");
  EXPECT_EQ(refused.result, row.refused_result);
  EXPECT_EQ(first_box_line(), row.refused_box);
  EXPECT_EQ(text_var("cFP_greska"), "OK");
  EXPECT_EQ(refused.paper, "") << "a refusing device did nothing";
}

constexpr char kNoAnswer[] = "FISKALNI PRINTER NIJE ODGOVORIO";
const std::string kRefusedClock = "FISKALNI PRINTER JE ODBIO OČITAVANJE DATUMA I SATA"_w;
const std::string kRefusedOperator = "FISKALNI PRINTER JE ODBIO OČITAVANJE PODATAKA O OPERATERU"_w;
const std::string kRefusedArticle = "FISKALNI PRINTER JE ODBIO OČITAVANJE ARTIKLA"_w;
const std::string kNotChecked = "SAT NIJE MOGUĆE PROVERITI"_w;
const std::string kTenEmpty = "{\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"}";
const std::string kRefusedFigures = "{\"F\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"}";
const std::string kRefusedNumber = "FISKALNI PRINTER JE ODBIO OČITAVANJE BROJA POSLEDNJEG ISEČKA"_w;
const std::string kPasswordKept = "Za operatera   : 1";
const std::string kRefusedClose = "FISKALNI PRINTER JE ODBIO ZATVARANJE ISEČKA"_w;
const std::string kRefusedReport = "FISKALNI PRINTER JE ODBIO IZVEŠTAJ"_w;
const std::string kRefusedFree = "FISKALNI PRINTER JE ODBIO TRAŽENJE PRVOG SLOBODNOG PLU BROJA"_w;

const Row kRows[] = {
    // The frame exchange itself: the answer variables tell.
    {"FP550_PROTOCOL", {"P", "", "BIPER", true}, ".T.", "", ".T.", ""},
    // Paper and the stuck receipt.
    {"FP550_CUTTER", {}, ".T.", "", ".T.", ""},
    {"FP550_LINE", {"1", "3"}, ".T.", "", ".T.", ""},
    {"FP550_IZBACI_FISKALNI", {}, ".T.", "", ".T.", ""},
    {"FP550_OTKLONI_ZAGLAVU", {}, "NIL", kNoAnswer, "NIL", kRefusedClose.c_str()},
    // The clock.
    {"FP550_PROCITAJ_DATUM", {}, "{\"..20\", \"\"}", "", "{\"F..20\", \"\"}", "", false, {}, {}, false, true},
    {"FP550_PROCITAJ_DATUM_TEST", {}, "NIL", kNoAnswer, "NIL", kRefusedClock.c_str(), false, {}, {}, false, true},
    {"FP550_DISPLAY_DATUM", {}, ".T.", "", ".T.", ""},
    {"FP550_LETNJEZIMSKOVREME", {}, ".T.", kNotChecked.c_str(), ".T.", kNotChecked.c_str(), false, {"1", "7777"}, {},
     false, true},
    {"FP550_UPISI_DATUM",
     {},
     "\"\"",
     "",
     "\"\"",
     "",
     false,
     {"set dDatum 05.03.2030", "set cTime 14:07:09", "press Potvrdi", "Y", "7777"},
     {"--service-mode"},
     false,
     true},
    // The Z and X reports.
    {"FP550_DNEVNI_IZVESTAJ", {0}, ".T.", kNoAnswer, ".T.", kRefusedReport.c_str()},
    {"FP550_PRESEK_STANJA", {1}, ".T.", kNoAnswer, ".T.", kRefusedReport.c_str()},
    // Operators.
    {"FP550_OPERATER_PASSWORD", {"1", "4826", "1111"}, ".T.", "", ".T.", ""},
    {"FP550_OPERATER_NAME", {"1", "4826", "PERA"}, ".T.", "", ".T.", ""},
    {"FP550_IZVESTAJ_PO_OPERATERIMA", {}, ".T.", "", ".T.", ""},
    {"FP550_OPERATER_NULIRANJE", {"1", "4826"}, ".T.", "", ".T.", ""},
    {"FP550_OPERATER_IZVESTAJ", {"1"}, kTenEmpty.c_str(), "", kRefusedFigures.c_str(), ""},
    {"FP550_OPERATER_IZVESTAJ_MSG", {"1"}, ".F.", kNoAnswer, ".F.", kRefusedOperator.c_str()},
    {"FP550_OPERATER_PASSWORD_TEST", {}, "NIL", kPasswordKept.c_str(), "NIL", kPasswordKept.c_str(), false,
     {"1", "4826", "1111", "Y"}},
    {"FP550_OPERATER_NAME_TEST", {}, "NIL", kNoAnswer, "NIL", kRefusedOperator.c_str(), false, {"1", "PERA"}},
    {"FP550_OPERATER_IZVESTAJ_TEST", {}, "NIL", kNoAnswer, "NIL", kRefusedOperator.c_str(), false, {"1"}},
    // Articles.
    {"FP550_ART_IZBROJI", {}, "{}", "", "{}", "", false, {}, {}, true},
    {"FP550_ART_SLOBODAN", {}, "\"\"", "", "\"\"", "", false, {}, {}, true},
    {"FP550_ART_OCITAJ", {"00001"}, "{\"A\"}", "", "{\"A\"}", "", true, {}, {}, true},
    {"FP550_ART_OCITAJ_MSG", {"00001"}, "{}", kNoAnswer, "{}", kRefusedArticle.c_str(), false, {}, {}, true},
    {"FP550_ART_IZBROJI_TEST", {}, "{}", kNoAnswer, "{}", "FISKALNI PRINTER JE ODBIO BROJANJE ARTIKALA", false, {}, {},
     true},
    {"FP550_ART_SLOBODAN_TEST", {}, "\"\"", kNoAnswer, "\"\"", kRefusedFree.c_str(), false, {}, {}, true},
    {"FP550_ART_OCITAJ_TEST", {}, "NIL", kNoAnswer, "NIL", kRefusedArticle.c_str(), false, {}, {}, true},
    // The last document number.
    {"FP550_POSLEDNJI_BROJ_ISECKA", {}, "\"\"", "", "\"F\"", ""},
    {"FP550_POSLEDNJI_BROJ_ISECKA_TEST", {}, "NIL", kNoAnswer, "NIL", kRefusedNumber.c_str()},
};

INSTANTIATE_TEST_SUITE_P(EveryReadingAndCommand, DeviceWord, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

using NoReading = DeviceWord;

// An answer whose data does not read as the reading (a date that is none,
// a number with letters) is no reading: the no-answer box, never the figures.
TEST_F(NoReading, AnAnswerThatHoldsNoReadingIsNoReading) {
  struct Case {
    const char* name;
    rt::Args args;
    const char* rule;
    std::string told;  // the first line of the first box
    std::vector<std::string> script = {};
  } cases[] = {
      {"FP550_PROCITAJ_DATUM_TEST", {}, "3E data ,,", kNoAnswer},
      {"FP550_PROCITAJ_DATUM_TEST", {}, "3E data 99-99-99 99:99:99", kNoAnswer},
      {"FP550_PROCITAJ_DATUM_TEST", {}, "3E data 31-02-21 10:00:00", kNoAnswer},
      {"FP550_LETNJEZIMSKOVREME", {}, "3E data 99-99-99 99:99:99", kNotChecked, {"1", "7777"}},
      {"FP550_POSLEDNJI_BROJ_ISECKA_TEST", {}, "71 data 12A", kNoAnswer},
      {"FP550_ART_IZBROJI_TEST", {}, "6B data 32,ABC,00042", kNoAnswer},
      {"FP550_ART_SLOBODAN_TEST", {}, "6B data P,ABCDE", kNoAnswer},
      {"FP550_ART_OCITAJ_MSG", {"00001"}, "6B data X1", kNoAnswer},
      {"FP550_OPERATER_IZVESTAJ_MSG", {"1"}, "70 data ,;,;", kNoAnswer},
      {"FP550_IZVESTAJ_PO_ARTIKLIMA_TEST1", {}, "6B data 32,ABC,00042", kNoAnswer},
  };
  for (const Case& c : cases) {
    Row row{.name = c.name, .args = c.args, .silent_result = "", .silent_box = "", .refused_result = "",
            .refused_box = "", .script = c.script};
    run(row, c.rule);
    EXPECT_EQ(first_box_line(), c.told) << c.name << " " << c.rule;
    for (const ui::LogEntry& e : boxes())
      EXPECT_NE(e.detail.rfind("read", 0), 0u) << c.name << ": no figures shown";
  }
}

}  // namespace device_word
