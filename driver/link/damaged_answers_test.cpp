// Every command the driver sends, answered by a frame that carries the
// command's own sequence but was damaged on the way: a byte changed after
// the check bytes were made, check bytes off by one, another command's byte,
// a check byte left out, a 0x00 put in at each place of the answer (it adds
// nothing to the check sum), the length byte one off with check bytes made
// for it. The driver must take none of them as the device's word: the caller
// gets exactly what it gets when the answer is lost (the device did the
// command, nothing came back), and the link logs each whole frame it passed
// over.
//
// Each run starts a fresh device, so the device does the same in every run
// and only the bytes of the one answer differ.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/link/frame.h"
#include "driver/link/link_log.h"
#include "driver/service/service_fixture.h"
#include "runtime/exports.h"
#include "runtime/literal.h"
#include "runtime/named_vars.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace {

// An export as the host calls it, and the frames whose answer is damaged.
struct Row {
  const char* name;
  rt::Args args;
  const char* target;                     // fpsim's rule target: "35", or "6B/I" for the 6B frames whose data begins I
  bool held = false;                      // the host holds the port open around the call (OTVORIPORT ... ZATVORIPORT)
  std::vector<std::string> script = {};   // answers to what the call asks first
  std::vector<std::string> options = {};  // fpsim's
  // The call sends the target frames and no others: when no whole answer can
  // come, a short read time-out misses nothing.
  bool target_alone = true;
  // The call's last frame reads the device's running clock into the answer
  // variables, so they differ from run to run.
  bool variables_tell_the_time = false;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name << " (" << r.target << ")"; }

// What the caller sees of a call.
struct Outcome {
  std::string result;
  std::vector<std::string> variables;  // "name=literal"
  std::vector<std::string> shown;      // boxes, questions, choices, prompts and their answers
  size_t answers_left = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  os << "result " << o.result << "\n";
  for (const std::string& v : o.variables) os << "  " << v << "\n";
  for (const std::string& s : o.shown) os << "  shown " << s << "\n";
  return os << "  answers left " << o.answers_left;
}

// The variables the driver leaves for its caller.
const char* const kAnswerVariables[] = {"cFP_Odgovor", "cFP_greska", "cDataString", "cStatusString",
                                        "aDataDEC",    "aStatusDEC", "c_PODACI",    "c_STATUS",
                                        "lRet",        "a_PODACI",   "aPoruka",     "FiskalniNefiskalni"};

struct Damage {
  const char* name;
  const char* action;  // fpsim's
  bool whole_frame;    // the line carries a whole frame, which the link passes over and logs
};

// The command byte of another command than the row's, for "othercmd".
std::string other_command(const std::string& target) { return target.substr(0, 2) == "4C" ? "35" : "4C"; }

const Damage kDamages[] = {
    {"a byte changed, the old check bytes kept", "flip -12 01", true},
    {"check bytes off by one", "broken", true},
    {"another command's byte", "othercmd", true},
    {"a check byte left out", "omit -2", false},
};

class DamagedAnswers : public driver::service::testing::ServiceFixture, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    if (HasFatalFailure()) return;
    rt::register_library(dravek_exports());
    set_service_code("7777");
    setenv("KASA_LINK_LOG", file("link.log").c_str(), 1);
  }

  // One call of the row's export on a fresh device answering the target
  // frames as `action` says, read with the time-out given.
  Outcome run(const Row& row, const std::string& action, int read_time_out_ms) {
    restart_device(row.options);
    set_read_time_out(read_time_out_ms);
    sim_->set_rules(std::string(row.target) + " " + action + "\n");
    std::vector<std::string> answers = row.script;
    answers.insert(answers.end(), 6, "1");
    script(answers);
    for (const char* name : kAnswerVariables) rt::vars::set_public(name, rt::Value("before"));
    rt::vars::set_public("nBrojac", rt::Value(32));

    Outcome o;
    if (row.held) {
      EXPECT_TRUE(rt::call("OTVORIPORT", {}).value_or(rt::Value()).logical_or(false));
    }
    std::optional<rt::Value> result = rt::call(row.name, row.args);
    if (row.held) (void)rt::call("ZATVORIPORT", {});
    EXPECT_TRUE(result.has_value()) << row.name << " is no export";
    o.result = rt::to_literal(result.value_or(rt::Value()), true);
    if (!row.variables_tell_the_time)
      for (const char* name : kAnswerVariables)
        o.variables.push_back(name + ("=" + rt::to_literal(rt::vars::get(name), true)));
    for (const ui::LogEntry& e : ui_->log()) {
      using K = ui::LogEntry::Kind;
      if (e.kind != K::Box && e.kind != K::Question && e.kind != K::Choice && e.kind != K::Prompt &&
          e.kind != K::Secret)
        continue;
      std::string text = e.title + "|";
      for (const std::string& l : e.lines) text += l + ";";
      o.shown.push_back(text + "|" + e.answer);
    }
    o.answers_left = ui_->remaining();
    return o;
  }

  // The frames of the target the device received in the last run.
  std::vector<driver::receipts::testing::Frame> target_frame_list(const Row& row) const {
    std::string target = row.target;
    int command = std::stoi(target.substr(0, 2), nullptr, 16);
    std::string data_start = target.size() > 3 ? target.substr(3) : "";
    std::vector<driver::receipts::testing::Frame> out;
    for (const driver::receipts::testing::Frame& f : frames())
      if (f.command == command && f.data.starts_with(data_start)) out.push_back(f);
    return out;
  }
  size_t target_frames(const Row& row) const { return target_frame_list(row).size(); }

  // The read time-out of a run in which no whole answer of a target frame
  // can come: short when the call sends nothing else (nothing is missed),
  // else the long one, so the other frames' answers are not lost.
  static int time_out_without_answer(const Row& row) {
    return row.target_alone ? kQuickTimeOutMs : driver::link::testing::kDeviceReadTimeoutMs;
  }

  // A run whose damaged answers the link passes over as `whole_frames` whole
  // frames (the rest made no whole frame). The quiet after a frame passed
  // over ends the read, so a call that sends only target frames runs with the
  // short time-out first; when a loaded machine held an answer back past it
  // (fewer frames passed over than came), it runs again with the long one.
  Outcome run_damaged(const Row& row, const std::string& action, size_t whole_frames) {
    if (row.target_alone) {
      const long before = driver::link::dropped_answers();
      Outcome quick = run(row, action, kQuickTimeOutMs);
      if (static_cast<size_t>(driver::link::dropped_answers() - before) == whole_frames) return quick;
    }
    const long before = driver::link::dropped_answers();
    Outcome o = run(row, action, driver::link::testing::kDeviceReadTimeoutMs);
    // A whole frame came in each answer and was passed over, never missed.
    EXPECT_EQ(static_cast<size_t>(driver::link::dropped_answers() - before), whole_frames) << action;
    return o;
  }

  // The answers a sound device gives the target frames, in order.
  std::vector<std::string> sound_answers(const Row& row) {
    run(row, "normal", driver::link::testing::kDeviceReadTimeoutMs);
    std::vector<std::string> out;
    std::vector<std::string> answers = sim_->logged("TX");
    for (const driver::receipts::testing::Frame& f : target_frame_list(row))
      for (const std::string& a : answers)
        if (a.size() > 4 && a[0] == '\x01' && a[2] == static_cast<char>(f.sequence) &&
            a[3] == static_cast<char>(f.command)) {
          out.push_back(a);
          break;
        }
    return out;
  }

  static constexpr int kQuickTimeOutMs = 100;
};

TEST_P(DamagedAnswers, AreNoAnswer) {
  const Row& row = GetParam();
  // The device did the command and its answer was lost on the way.
  Outcome lost = run(row, "truncate 0", time_out_without_answer(row));
  const size_t targets = target_frames(row);
  ASSERT_GT(targets, 0u) << "the call sends no frame of " << row.target;

  for (const Damage& d : kDamages) {
    std::string action = d.action;
    if (action == "othercmd") action += " " + other_command(row.target);
    Outcome damaged = run_damaged(row, action, d.whole_frame ? targets : 0);
    EXPECT_EQ(damaged, lost) << d.name;
  }
}

TEST_P(DamagedAnswers, ANulAnywhereOrALengthOffByOneIsNoAnswer) {
  const Row& row = GetParam();
  const std::vector<std::string> sound = sound_answers(row);
  ASSERT_FALSE(sound.empty()) << "the call sends no frame of " << row.target;
  for (const std::string& a : sound)
    ASSERT_EQ(a.size(), sound[0].size()) << "answers of different lengths: count the places of each";
  // A call that gets no answer may ask again (the article counters do): it
  // sends as many target frames as when the answer is lost.
  Outcome lost = run(row, "truncate 0", time_out_without_answer(row));
  const size_t targets = target_frames(row);

  // Before each byte after the 0x01. Up to the 0x05 the frame stays whole
  // and its sum right; among the check bytes and before the 0x03 there is
  // no whole frame.
  const size_t n = sound[0].size();
  for (size_t place = 2; place <= n; ++place) {
    Outcome damaged = run_damaged(row, "insert " + std::to_string(place) + " 00", place <= n - 5 ? targets : 0);
    EXPECT_EQ(damaged, lost) << "a 0x00 before byte " << place << " of " << driver::link::hex_text(sound[0]);
  }
  for (const char* off : {"+1", "-1"}) {
    Outcome damaged = run_damaged(row, std::string("length ") + off, targets);
    EXPECT_EQ(damaged, lost) << "the length byte " << off;
  }
}

const Row kRows[] = {
    // A fiscal receipt, on the port the host holds.
    {"FP550_OTVORI_FISKALNI", {}, "30", true},
    {"FP550_STAMPAJ_FISKALNI", {"+", "1", "1"}, "34", true},
    {"FP550_NAPLATI_FISKALNI", {"P", "+", "50.00"}, "35", true},
    {"FP550_ZATVORI_FISKALNI", {}, "38", true},
    {"FP550_SABERI_FISKALNI", {}, "4C", true},
    {"FP550_POSLEDNJI_BROJ_ISECKA", {}, "71"},
    // A non-fiscal receipt, paper and display.
    {"FP550_OTVORI_NEFISKALNI", {}, "26", true},
    {"FP550_STAMPAJ_NEFISKALNI", {"RED"}, "2A", true},
    {"FP550_ZATVORI_NEFISKALNI", {}, "27", true},
    {"FP550_CUTTER", {}, "2D"},
    {"FP550_LINE", {"1", "1"}, "2C"},
    {"FP550_DISPLAY_BRISI", {}, "21"},
    {"FP550_DISPLAY_GORE", {"GORE"}, "2F"},
    {"FP550_DISPLAY_DOLE", {"DOLE"}, "23"},
    {"FP550_DISPLAY_FULL", {"GORE I DOLE"}, "64"},
    {"FP550_DISPLAY_DATUM", {}, "3F"},
    // Service, clock, VAT rates and reports.
    {"FP550_BEEP", {}, "50"},
    {"FP550_DIAGNOSTIKA", {}, "47"},
    {"FP550_FIOKA", {}, "6A"},
    {"FP550_IBFM", {}, "5A"},
    {"FP550_TESTMEM", {"0"}, "59"},
    {"FP550_STATUS", {0}, "4A"},
    {"FP550_PROCITAJ_DATUM", {}, "3E"},
    {"FP550_LETNJEZIMSKOVREME", {}, "3C", false, {"1", "7777"}, {}, false, true},
    {"FP550_UPISI_DATUM",
     {},
     "3D",
     false,
     {"set dDatum 05.03.2030", "set cTime 14:07:09", "press Potvrdi", "Y", "7777"},
     {"--service-mode"},
     false,
     true},
    {"FP550_PDVSTOPE", {0}, "53"},
    {"FP550_DNEVNI_IZVESTAJ", {0}, "45"},
    {"FP550_PERIODICNI_IZVESTAJ", {}, "4F"},
    {"FP550_IZVESTAJ_PO_ARTIKLIMA", {0}, "6F", false, {}, {}, false},
    {"FP550_DNEVNI_SALDO", {}, "6E"},
    {"FP550_DNEVNI_POPUST", {}, "43"},
    {"FP550_DNEVNI_PDV", {}, "41"},
    {"FP550_ZADNJI_DNEVNI_IZVESTAJ", {}, "40"},
    // Articles and operators.
    {"FP550_ART_IZBROJI", {}, "6B/I"},
    {"FP550_ART_SLOBODAN", {}, "6B/X"},
    {"FP550_ART_OCITAJ", {"00001"}, "6B/R", true},
    {"FP550_ART_OCITAJ_FIRST_NEXT", {1}, "6B/F", true},
    {"FP550_ART_OCITAJ_FIRST_NEXT", {0}, "6B/N", true},
    {"FP550_ART_OBRISI", {"00001"}, "6B/D", true},
    {"FP550_ART_CENA", {"00001", "1.00"}, "6B/C", true},
    {"FP550_ART_UPISI", {"", "00001", "1.00", "HLEB", 0}, "6B/P", true},
    {"FP550_OPERATER_PASSWORD", {"1", "4826", "1111"}, "65"},
    {"FP550_OPERATER_NAME", {"1", "4826", "PERA"}, "66"},
    {"FP550_IZVESTAJ_PO_OPERATERIMA", {}, "69"},
    {"FP550_OPERATER_NULIRANJE", {"1", "4826"}, "68"},
    {"FP550_OPERATER_IZVESTAJ", {"1"}, "70"},
};

INSTANTIATE_TEST_SUITE_P(EveryCommand, DamagedAnswers, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name = std::string(info.param.name) + "_" + info.param.target;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

}  // namespace
