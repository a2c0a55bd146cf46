// fpsim's fiscal day against its own paper roll, over a real pseudo-terminal.
// Each case runs frames on a fresh simulator, then reads the day (0x41 total
// and groups, 0x6E payments, 0x43 receipts) and checks it against what a
// reader of the paper adds up: the fiscal receipts printed since the last
// daily report. The reader knows the paper only as a person does (rules,
// titles, amounts), nothing of the simulator's code.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/serial/serial_port.h"
#include "tools/fpsim/command_steps.h"
#include "tools/fpsim/fpsim_fixture.h"
#include "testing/run_program.h"

namespace {

constexpr int kPort = 7;

// ---- frames, built and split here as the device's manual lays them out ----

std::string command_frame(int sequence, int command, const std::string& data) {
  std::string body;
  body += static_cast<char>(0x20 + data.size() + 4);
  body += static_cast<char>(sequence);
  body += static_cast<char>(command);
  body += data;
  body += '\x05';
  unsigned sum = 0;
  for (char c : body) sum += static_cast<unsigned char>(c);
  for (int shift = 12; shift >= 0; shift -= 4) body += static_cast<char>(0x30 + ((sum >> shift) & 0xF));
  return "\x01" + body + "\x03";
}

// The data part of an answer frame (between command byte and 0x04).
std::string data_of(const std::string& answer) {
  if (answer.size() < 17) return "<no answer: " + std::to_string(answer.size()) + " bytes>";
  return answer.substr(4, answer.size() - 17);
}

// The first n comma-separated fields of a text.
std::string first_fields(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find(',', at + (i > 0 ? 1 : 0));
  return text.substr(0, at);
}

// ---- the paper as a reader sees it ----

struct Day {
  long long groups[9] = {};
  long long cash = 0, card = 0, cheque = 0, receipts = 0;
  long long total() const {
    long long t = 0;
    for (long long g : groups) t += g;
    return t;
  }
};

const char* const kLetters[9] = {"А", "Г", "Д", "Ђ", "Е", "Ж", "И", "Ј", "К"};

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The amount at the end of a line ("UKUPNO   130.00") in para.
long long amount_at_end(const std::string& line) {
  std::string last = line.substr(line.find_last_of(' ') + 1);
  return std::llround(std::strtod(last.c_str(), nullptr) * 100);
}

bool starts(const std::string& line, const std::string& word) { return line.rfind(word, 0) == 0; }

// A rule of "=" across the paper, whatever its width.
bool double_rule(const std::string& line) { return line.size() >= 20 && line.find_first_not_of('=') == std::string::npos; }

// Documents of the roll: the lines between two rules of "=".
std::vector<std::vector<std::string>> documents(const std::string& roll) {
  std::vector<std::vector<std::string>> docs;
  std::vector<std::string> current;
  bool inside = false;
  std::istringstream in(roll);
  for (std::string line; std::getline(in, line);) {
    if (double_rule(line)) {
      if (inside) docs.push_back(current);
      current.clear();
      inside = !inside;
    } else if (inside) {
      current.push_back(line);
    }
  }
  return docs;
}

struct PaperDay {
  Day day;
  std::vector<std::string> faults;  // what on the paper does not add up
};

// Adds up a fiscal receipt: lines per tax letter, payments, change.
void add_receipt(const std::vector<std::string>& doc, PaperDay& p) {
  long long lines = 0, total = -1, cash = 0, card = 0, cheque = 0;
  std::string letter;
  for (const std::string& line : doc) {
    if (starts(line, "  ") && line.find(" x ") != std::string::npos) {
      for (int g = 0; g < 9; ++g)
        if (letter == kLetters[g]) p.day.groups[g] += amount_at_end(line);
      lines += amount_at_end(line);
    } else if (starts(line, "UKUPNO")) {
      total = amount_at_end(line);
    } else if (starts(line, "GOTOVINA")) {
      cash += amount_at_end(line);
    } else if (starts(line, "KUSUR")) {
      cash -= amount_at_end(line);
    } else if (starts(line, "KARTICA")) {
      card += amount_at_end(line);
    } else if (starts(line, "ČEK")) {
      cheque += amount_at_end(line);
    }
    std::string t = trim(line);
    letter = t.size() >= 2 ? t.substr(t.find_last_of(' ') + 1) : "";
  }
  if (total != lines) p.faults.push_back("a receipt's lines do not make its total");
  if (cash + card + cheque != total) p.faults.push_back("a receipt's payments do not make its total");
  p.day.cash += cash;
  p.day.card += card;
  p.day.cheque += cheque;
  ++p.day.receipts;
}

// A report of the day must print the day the receipts before it make.
void check_report(const std::vector<std::string>& doc, PaperDay& p) {
  for (const std::string& line : doc) {
    auto expect = [&](const char* word, long long value) {
      if (starts(line, word) && amount_at_end(line) != value)
        p.faults.push_back(std::string("a report prints ") + word + " " + line + " against " + std::to_string(value));
    };
    expect("UKUPNO", p.day.total());
    expect("GOTOVINA", p.day.cash);
    expect("ČEK", p.day.cheque);
    expect("KARTICA", p.day.card);
    if (starts(line, "ISEČAKA") && std::atoll(line.substr(line.find_last_of(' ') + 1).c_str()) != p.day.receipts)
      p.faults.push_back("a report counts " + line);
  }
}

PaperDay read_paper(const std::string& roll) {
  PaperDay p;
  for (const std::vector<std::string>& doc : documents(roll)) {
    std::string title = doc.size() >= 2 ? trim(doc[doc.size() - 1]) : "";
    if (title == "ФИСКАЛНИ ИСЕЧАК") add_receipt(doc, p);
    if (title == "DNEVNI IZVEŠTAJ" || title == "PRESEK STANJA") check_report(doc, p);
    if (title == "DNEVNI IZVEŠTAJ") p.day = Day();
  }
  return p;
}

// ---- the cases ----

using fpsim::Step;
using fpsim::kVat10;
using fpsim::kVat20;

struct Case {
  const char* name;
  std::vector<std::string> options;  // fpsim's
  std::vector<Step> steps;
  std::vector<std::string> printed;      // lines the paper must hold
  std::vector<std::string> not_printed;  // and must not
};

// Articles 1 to 4 at 10.00, 50.00, 40.00 and 30.00.
const std::vector<Step> kArticles = {
    {0x6B, "P" + kVat20 + "1,10.00,HLEB", "P"},
    {0x6B, "P" + kVat10 + "2,50.00,MLEKO", "P"},
    {0x6B, "P" + kVat20 + "3,40.00,SIR", "P"},
    {0x6B, "P" + kVat10 + "4,30.00,JAJA", "P"},
};

// The stuck-receipt recovery: open, the rest paid twice, close.
std::vector<Step> recovery(const std::string& close_answer) {
  return {{0x30, "1;4826,1", "F"}, {0x35, "", "R+0"}, {0x35, "", "R+0"}, {0x38, "", close_answer}};
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> list = {
      {"a receipt refused at every step",
       {},
       {{0x30, "1;0000,1", "F"},
        {0x34, "S1*1", "F"},
        {0x34, "S2*1", "F"},
        {0x34, "S3*1", "F"},
        {0x34, "S4*1", "F"},
        {0x35, "P+130.00", "F"},
        {0x38, "", "F"}},
       {},
       {"UKUPNO"}},
      {"a sale refused after the payment",
       {},
       {{0x30, "1;4826,1", "0000001"},
        {0x34, "S1*1", "P"},
        {0x35, "P+10.00", "R+0"},
        {0x34, "S2*1", "F"},
        {0x38, "", "0000001"}},
       {"UKUPNO                   10.00"},
       {"MLEKO"}},
      {"a card payment beyond the total",
       {},
       {{0x30, "1;4826,1", "0000001"},
        {0x34, "S2*2", "P"},
        {0x34, "S3*1", "P"},
        {0x35, "C+100.00", "D+4000"},
        {0x35, "D+100.00", "F"},
        {0x35, "", "R+0"},
        {0x38, "", "0000001"}},
       {"ČEK                     100.00", "GOTOVINA                 40.00"},
       {"KARTICA"}},
      {"change given in cash",
       {},
       {{0x30, "1;4826,1", "0000001"}, {0x34, "S1*1", "P"}, {0x35, "P+50.00", "R+4000"}, {0x38, "", "0000001"}},
       {"KUSUR                    40.00"},
       {}},
      {"a stuck receipt with a sale, cleared by the recovery",
       {},
       std::vector<Step>{{0x30, "1;4826,1", "0000001"}, {0x34, "S4*1", "P"}, {0x34, "S1*2", "P"}} + recovery("0000001"),
       {"UKUPNO                   50.00", "GOTOVINA                 50.00"},
       {}},
      {"an empty receipt is cancelled, not closed as fiscal",
       {},
       std::vector<Step>{{0x30, "1;4826,1", "0000001"}, {0x38, "", "F"}, {0x35, "P+5.00", "F"}} + recovery("") +
           std::vector<Step>{{0x71, "", "0000000"}, {0x4C, "T", "0,0000,0000000000,0000000000"}},
       {"PONIŠTEN ISEČAK"},
       {"UKUPNO", "ФИСКАЛНИ ИСЕЧАК"}},
      {"a device without paper and with a faulty mechanism prints nothing",
       {"--condition", "faulty"},
       {{0x30, "1;4826,1", "F"},
        {0x34, "S1*1", "F"},
        {0x26, "", "F"},
        {0x2A, "TEKST", "F"},
        {0x2C, "2,1", "F"},
        {0x2D, "", "F"},
        {0x45, "2", "F"},
        {0x45, "0", "F"},
        {0x4C, "T", "0,0000,0000000000,0000000000"}},
       {},
       {"UKUPNO", "NEFISKALNI", "REZ", "IZVEŠTAJ"}},
      {"a device not fiscalised gives non-fiscal receipts only",
       {"--condition", "unfiscalised"},
       {{0x30, "1;4826,1", "F"},
        {0x34, "S1*1", "F"},
        {0x35, "", "F"},
        {0x38, "", "F"},
        {0x26, "", ""},
        {0x2A, "TEKST", ""},
        {0x27, "", ""}},
       {"TEKST", "NEFISKALNI ISEČAK"},
       {"ФИСКАЛНИ ИСЕЧАК"}},
      {"a daily report waits for the open receipt",
       {},
       {{0x30, "1;4826,1", "0000001"},
        {0x34, "S2*1", "P"},
        {0x45, "0", "F"},
        {0x45, "2", "F"},
        {0x35, "", "R+0"},
        {0x38, "", "0000001"},
        {0x45, "2", "1,5000,0,0,0,0,5000,0,0,0,0"},
        {0x45, "0", "1,5000,0,0,0,0,5000,0,0,0,0"},
        {0x30, "1;4826,1", "0000002"},
        {0x34, "S1*1", "P"},
        {0x35, "D+10.00", "R+0"},
        {0x38, "", "0000002"},
        {0x26, "", ""},
        {0x45, "0", "F"},
        {0x27, "", ""}},
       {"DNEVNI IZVEŠTAJ", "PRESEK STANJA", "KARTICA                  10.00"},
       {}},
  };
  return list;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The line to a simulator: frames out, the data part of each answer back.
class Line {
 public:
  ~Line() { (void)serial::close(kPort); }  // a test may have closed it

  // False when the simulator's terminal cannot be opened as the port.
  bool open(const fpsim::Harness& sim) {
    sim.attach_port(kPort);
    if (!serial::open(kPort).ok() || !serial::init(kPort, serial::LineSettings{}).ok()) return false;
    serial::set_read_timeout(kPort, 2000);
    return true;
  }

  std::string exchange(int command, const std::string& data) {
    sequence_ = sequence_ >= 0x7E ? 0x20 : sequence_ + 1;
    EXPECT_EQ(serial::send(kPort, command_frame(sequence_, command, data)), 0u);
    return data_of(serial::read(kPort));
  }

 private:
  int sequence_ = 0x20;
};

class DayAndPaper : public ::testing::TestWithParam<Case> {
 protected:
  std::string exchange(int command, const std::string& data) { return line_.exchange(command, data); }

  Line line_;
};

TEST_P(DayAndPaper, TheDayHoldsWhatWasPrinted) {
  const Case& c = GetParam();
  fpsim::Harness sim({}, c.options);
  ASSERT_TRUE(sim.ok()) << sim.error();
  ASSERT_TRUE(line_.open(sim));

  std::vector<Step> steps = kArticles + c.steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    EXPECT_EQ(exchange(s.command, s.data), s.answer)
        << "step " << i + 1 << ": " << std::hex << s.command << " \"" << s.data << "\"";
  }

  std::string roll = sim.paper();
  PaperDay paper = read_paper(roll);
  for (const std::string& fault : paper.faults) ADD_FAILURE() << fault << "\n" << roll;
  const Day& d = paper.day;
  std::string groups = std::to_string(d.total());
  for (long long g : d.groups) groups += "," + std::to_string(g);
  EXPECT_EQ(exchange(0x41, ""), groups) << roll;
  // cash, 0, card, cheque, ...; total, discounts, 0, receipts, ...
  EXPECT_EQ(first_fields(exchange(0x6E, ""), 4),
            std::to_string(d.cash) + ",0," + std::to_string(d.card) + "," + std::to_string(d.cheque))
      << roll;
  EXPECT_EQ(first_fields(exchange(0x43, ""), 4), std::to_string(d.total()) + ",0,0," + std::to_string(d.receipts))
      << roll;
  for (const std::string& line : c.printed) EXPECT_NE(roll.find(line), std::string::npos) << line << "\n" << roll;
  for (const std::string& text : c.not_printed) EXPECT_EQ(roll.find(text), std::string::npos) << text << "\n" << roll;
}

INSTANTIATE_TEST_SUITE_P(Cases, DayAndPaper, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Service mode as a person switches it: --service-mode starts in it, a line
// "mode service" or "mode sales" of the control file switches it, and the
// device stays in its mode while the file names none. The clock is set in
// service mode only.
TEST(ServiceMode, TheOptionAndTheControlFileSwitchIt) {
  const std::string clock = "15-06-25 12:00:00";
  {
    fpsim::Harness sim;
    ASSERT_TRUE(sim.ok()) << sim.error();
    Line line;
    ASSERT_TRUE(line.open(sim));
    EXPECT_EQ(line.exchange(0x3D, clock), "F") << "sales mode by default";
    sim.set_rules("mode service");
    EXPECT_EQ(line.exchange(0x3D, clock), "P");
    sim.set_rules("3E late 1");
    EXPECT_EQ(line.exchange(0x3D, clock), "P") << "no mode line: the mode stays";
    sim.set_rules("mode sales\n");
    EXPECT_EQ(line.exchange(0x3D, clock), "F");
  }
  fpsim::Harness sim({}, {"--service-mode"});
  ASSERT_TRUE(sim.ok()) << sim.error();
  Line line;
  ASSERT_TRUE(line.open(sim));
  EXPECT_EQ(line.exchange(0x3D, clock), "P");
  EXPECT_EQ(line.exchange(0x3E, "").substr(0, 8), "15-06-25");
}

TEST(FpsimOptions, AModelTheDeviceListDoesNotKnowIsRefused) {
  testkit::RunResult r =
      testkit::run({fpsim::binary_path(), "--model", "FP9999", "--exit-on-eof"}, {.working_dir = "."});
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
