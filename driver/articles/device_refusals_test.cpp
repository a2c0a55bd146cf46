// A refusal or silence of the device is no success where the result decides
// what comes next: one row per way the device says no (or nothing), with what
// the caller then does (the frames that follow, the result, the box).
#include <gtest/gtest.h>

#include "driver/articles/articles_fixture.h"
#include "driver/articles/bulk_deletion.h"
#include "driver/articles/bulk_programming.h"
#include "driver/articles/device_reading.h"
#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "driver/service/device_vat_rates.h"
#include "driver/service/running_totals.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::articles;

// Before each test, a selling device and a work list of two articles, so every caller gets past
// its own checks and reaches the device.
class DeviceRefusals : public driver::articles::testing::ArticlesFixture {
 protected:
  void SetUp() override {
    ArticlesFixture::SetUp();
    set_up_selling_device();
    make_list({{"00101", "ART 00101", 20, 2}, {"00102", "ART 00102", 20, 3}});
  }
};

// Each row gives the simulator's rules, the call and its answers, and expects the result, the last
// box and the frames; a refused, empty, non-numeric or silent Z check sends nothing after 41,
// while a total of 0 goes on to 6B.
TEST_F(DeviceRefusals, NoAnswerAndNoIsNeverTakenForYes) {
  const std::string no_report = "NIJE ODŠTAMPAN DNEVNI IZVEŠTAJ FP550"_w;
  struct Case {
    const char* name;
    const char* rules;
    rt::ExportFn fn;
    rt::Args args;
    std::vector<std::string> answers;
    const char* result;
    // The frames column shows where the caller stopped after the refusal.
    std::string box;     // title|first line of the last box
    const char* frames;  // what the device got after the rules took effect
  } cases[] = {
      {"Z check: the totals refused",
       "41 data F",
       &FP550_ART_DELETE_ALL_A,
       {},
       {"1"},
       ".F.",
       no_report + "|STOP:FISKALNI PRINTER NIJE ODGOVORIO",
       "41"},
      {"Z check: an empty first field",
       "41 data ,0,0,0,0,0,0,0,0,0",
       &FP550_ART_DELETE_ALL_A,
       {},
       {"1"},
       ".F.",
       no_report + "|STOP:FISKALNI PRINTER NIJE ODGOVORIO",
       "41"},
      {"Z check: a text first",
       "41 data X,0",
       &GP550_ART_DELETE_ALL,
       {},
       {"1"},
       ".F.",
       no_report + "|STOP:FISKALNI PRINTER NIJE ODGOVORIO",
       "41"},
      {"Z check: silence",
       "41 silent",
       &FP550_ART_DELETE_ALL,
       {},
       {"1"},
       ".F.",
       no_report + "|STOP:FISKALNI PRINTER NIJE ODGOVORIO",
       "41"},
      {"Z check: a total of 0 goes on", "", &FP550_ART_DELETE_ALL_A, {}, {"N"}, ".F.", "", "41 6B"},
      {"VAT programming refused",
       "53 data F",
       &driver::service::FP550_PDVSTOPE,
       {1},
       {"Y", "7777", "1"},
       ".F.",
       "PORESKE GRUPE I STOPE :: FP550|FISKALNI PRINTER JE ODBIO KOMANDU",
       "53"},
      {"VAT read refused",
       "53 data F",
       &driver::service::FP550_PDVSTOPE,
       {},
       {"1"},
       ".F.",
       "PORESKE GRUPE I STOPE :: FP550|FISKALNI PRINTER JE ODBIO KOMANDU",
       "53"},
      {"re-pricing, silence",
       "6B silent",
       &FP550_ART_WRITE_PRICE,
       {},
       {"Y", "1"},
       ".F.",
       "UPIS CENA ARTIKALA U FISKALNI PRINTER FP550|FISKALNI PRINTER NE ODGOVARA",
       "6B"},
      {"reading all, silence",
       "6B silent",
       &FP550_ART_READ_ALL,
       {},
       {"1"},
       ".F.",
       "ARTIKLI U PRINTERU FP550|FISKALNI PRINTER NIJE ODGOVORIO",
       "6B 6B"},
      {"reading all, counting refused", "6B/I data F", &FP550_ART_READ_ALL, {}, {}, ".F.", "", "6B"},
  };
  // Rules, answers and the frame window are set again for each row, so every row is checked on its
  // own call only.
  for (const Case& c : cases) {
    sim_->set_rules(c.rules);
    script(c.answers);
    mark();
    EXPECT_EQ(rt::to_literal(call(c.fn, c.args)), c.result) << c.name;
    EXPECT_EQ(command_list(frames_since_mark()), c.frames) << c.name;
    std::vector<ui::LogEntry> shown = boxes();
    // The last box is compared as title|first line, or as "" when the call showed no box, as the
    // counting refusal expects.
    std::string last = shown.empty() ? "" : shown.back().title + "|" + shown.back().lines[0];
    EXPECT_EQ(last, c.box) << c.name;
    // The size check guards substr; a line ending in two blanks and "ON" is what such a report
    // would show.
    for (const ui::LogEntry& b : shown)  // no VAT group is reported programmed
      for (const std::string& line : b.lines)
        EXPECT_FALSE(line.size() > 4 && line.substr(line.size() - 4) == "  ON") << c.name << ": " << line;
  }
}

}  // namespace
