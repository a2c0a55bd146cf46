// Reading every device article into the work list, against fpsim; the list
// is checked with an independent DBF reader.
#include "driver/articles/device_reading.h"

#include <regex>

#include "driver/articles/articles_fixture.h"
#include "driver/articles/article_reading.h"
#include "driver/articles/bulk_deletion.h"
#include "driver/articles/bulk_programming.h"
#include "driver/articles/work_list.h"
#include "driver/link/port.h"
#include "driver/link/protocol.h"
#include "driver/receipts/article_commands.h"
#include "driver/service/article_counters.h"
#include "settings/store/device_models.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "runtime/xbase_date.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"

namespace {

using namespace driver::articles;

// Runs each test against the simulator and checks the written list with an independent table
// reader, so every test is skipped, with the reader's message, when that reader is not available.
class DeviceReading : public driver::articles::testing::ArticlesFixture {
 protected:
  void SetUp() override {
    ArticlesFixture::SetUp();
    if (const char* missing = tables::testing::missing_readers()) GTEST_SKIP() << missing;
  }
  // Programs the given articles on a port it opens and closes itself, so each test starts the read
  // with the port closed; a refused article fails the test at once.
  void program(std::initializer_list<rt::Args> articles) {
    ASSERT_TRUE(driver::link::open_model_port(false));
    for (const rt::Args& a : articles) ASSERT_TRUE(call(&driver::receipts::FP550_ART_UPISI, a).logical_or(false));
    EXPECT_TRUE(driver::link::close_model_port());
  }
  // The work list's records as python3-dbfread reads them.
  std::vector<testkit::TableRecord> records() const { return testkit::read_table(work_list_file()).records; }
  // Field `n` (1-based) of a record.
  static std::string field(const testkit::TableRecord& record, int n) {
    // The record's values hold the data fields only, so n - 1 maps the 1-based field number onto
    // the vector (GRUP_ is 1); at() throws on a number past the last field instead of reading out
    // of range.
    return record.values.at(static_cast<size_t>(n - 1));
  }
};

// ARTIKLI_CREATE keeps the selected area current and makes the list anew even over one that
// already holds a record; only a list that is held open is left alone, with a box.
TEST_F(DeviceReading, TheCreatedListIsEmptyWithTheArticleFieldsAndTheAreaIsKept) {
  tables::select_area(7);
  call(&ARTIKLI_CREATE, {work_list_file()});
  ASSERT_EQ(open_work_list(work_list_file()), 1);
  // A record in the first list, so the emptiness checked at 102 proves the second ARTIKLI_CREATE
  // made the file anew.
  ASSERT_TRUE(tables::append_blank().ok());
  ASSERT_TRUE(tables::replace("ROBS_", "00001").ok());
  EXPECT_OK(tables::close_area());
  tables::select_area(7);
  call(&ARTIKLI_CREATE, {work_list_file()});
  EXPECT_EQ(tables::current_area(), 7);
  const testkit::TableRead list = testkit::read_table(work_list_file());
  // Five of the 25 fields, from the first to the last (index 24), are checked for name, type,
  // width and decimals.
  ASSERT_EQ(list.fields.size(), 25u);
  EXPECT_TRUE(list.records.empty()) << list;
  EXPECT_EQ(list.fields[0], (testkit::TableField{"GRUP_", 'C', 2, 0}));
  EXPECT_EQ(list.fields[6], (testkit::TableField{"PPUP_", 'N', 5, 1}));
  EXPECT_EQ(list.fields[13], (testkit::TableField{"ZALI_", 'N', 15, 3}));
  EXPECT_EQ(list.fields[14], (testkit::TableField{"DAT0_", 'D', 8, 0}));
  EXPECT_EQ(list.fields[24], (testkit::TableField{"VEZA_", 'C', 15, 0}));

  // A list someone holds is left as it is.
  ASSERT_NE(open_work_list(work_list_file()), 0);
  // The list stays open with a committed record, so the third ARTIKLI_CREATE finds it held.
  ASSERT_TRUE(tables::append_blank().ok());
  EXPECT_OK(tables::commit());
  // One answer, for the box that names ARTIKLI.DBF.
  script({"1"});
  tables::select_area(7);
  call(&ARTIKLI_CREATE, {work_list_file()});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(ui::render(boxes()[0]).find("ARTIKLI.DBF"), std::string::npos) << ui::render(boxes()[0]);
  EXPECT_OK(tables::close_all());
  // The one record survives: the held list was not made anew.
  EXPECT_EQ(records().size(), 1u);
}

// A record the work list cannot take is said, naming the list, not dropped
// without a word.
TEST_F(DeviceReading, ARecordTheListRefusesIsSaid) {
  // Opened read-only, the list refuses C__ZAPISI's append, and the refusal must reach the user.
  call(&ARTIKLI_CREATE, {work_list_file()});
  ASSERT_OK(tables::use(work_list_file(), {.read_only = true}));
  // Eight elements, the same count as the record the walk step returns at 342.
  const rt::Value record = rt::Value::array({"103", "03", "20", "0.33", "0", "VINO/L", "0", "0"});
  script({"1"});
  call(&C__ZAPISI, {record});
  ASSERT_EQ(boxes().size(), 1u) << ui_->transcript();
  const std::string shown = ui::render(boxes()[0]);
  EXPECT_NE(shown.find("nije uspeo"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ARTIKLI"), std::string::npos) << shown;
  EXPECT_OK(tables::close_all());
  // Nothing was written after the refusal.
  EXPECT_TRUE(records().empty());
}

TEST_F(DeviceReading, AllArticlesGoIntoANewListWithNameAndUnitSplit) {
  // The names test the split at the first "/": "SOK 1/2 L/X" gives name "SOK 1" and unit "2 L"
  // (three characters, so "/X" is cut off), and "HLEB/" gives an empty unit.
  program(
      {{"", "7", "120.00", "MLEKO/LIT", 20}, {"", "103", "0.33", "SOK 1/2 L/X", 10}, {"", "104", "2.50", "HLEB/", 0}});
  // Raw frames through FP550_PROTOCOL leave article 7 with the sold quantity (2.000), value
  // (240.00) and VAT checked below; the other two articles stay unsold.
  for (auto [command, data] : {std::pair{"\x30", "1;4826,1"}, {"\x34", "S7*2"}, {"\x35", ""}, {"\x38", ""}})
    ASSERT_TRUE(rt::invoke(&driver::link::FP550_PROTOCOL, {command, data, "", true}).logical_or(false));
  // The frame window starts here, so only the count and the walk are checked at 148.
  mark();
  // Area 5 is current before the call, so 147 shows that the driver returns to the caller's area.
  tables::select_area(5);
  // "Y" confirms the question, "1" closes the summary box.
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), "NIL");
  EXPECT_EQ(tables::current_area(), 5);
  // Three articles take five frames: the count, the first, two nexts that return articles and a
  // last next whose refusal ends the walk.
  EXPECT_EQ(command_list(frames_since_mark()), "6B 6B 6B 6B 6B") << "I, F, N, N, N";
  std::vector<testkit::TableRecord> got = records();
  ASSERT_EQ(got.size(), 3u);
  // GRUP_ ROBS_ ROBN_ ROBK_ MERA_ TARI_ PPUP_ ... (after the deletion flag)
  EXPECT_EQ(field(got[0], 2), "00007");
  EXPECT_EQ(field(got[0], 3), "MLEKO");
  EXPECT_EQ(field(got[0], 5), "LIT");
  // PPUP_ holds the rate 20 given at programming, shown with its one decimal.
  EXPECT_EQ(field(got[0], 7), "20.0");
  EXPECT_EQ(field(got[0], 9), "240.00") << "CENA_FAK_: the value sold";
  // 40.00 is the 20 % share contained in 240.00: 240 × 20 / 120 = 40.
  EXPECT_EQ(field(got[0], 10), "40.00") << "CENA_NAB_: its VAT";
  EXPECT_EQ(field(got[0], 12), "120.00") << "CENA_MPR_";
  EXPECT_EQ(field(got[0], 14), "2.000") << "ZALI_: the quantity sold";
  // DOBK_ holds the moment of writing: today's date as dtoc writes it, a blank and hh:mm:ss, hence
  // 9 characters more than the date.
  EXPECT_EQ(field(got[0], 24).substr(0, field(got[0], 24).find(' ')), rt::dtoc(rt::today())) << "DOBK_";
  EXPECT_EQ(field(got[0], 24).size(), rt::dtoc(rt::today()).size() + 9) << "date, blank, hh:mm:ss";
  // The model code in parentheses; FP550 is the fixture's model.
  EXPECT_EQ(field(got[0], 25), "(FP550)");
  EXPECT_EQ(field(got[1], 2), "00103");
  EXPECT_EQ(field(got[1], 3), "SOK 1");
  EXPECT_EQ(field(got[1], 5), "2 L");
  EXPECT_EQ(field(got[1], 7), "10.0");
  EXPECT_EQ(field(got[2], 3), "HLEB");
  EXPECT_EQ(field(got[2], 5), "");

  // Exactly one question, the confirmation, and its text carries the count of 3 taken from the
  // counters.
  std::vector<std::string> asked = logged(ui::LogEntry::Kind::Question);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "ČITANJE ARTIKALA IZ PRINTERA FP550|Iz Spiska artikala Fiskalnog printera;"
            "koji sadrži ukupno artikala: 3;artikli se prepisuju je u Radnu listu;=yes"_w);
  EXPECT_EQ(logged(ui::LogEntry::Kind::ProgressStep).size(), 2u);
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  // The summary gives the count, the records written, the difference between them and the duration
  // in seconds with two decimals.
  EXPECT_EQ(shown[0].lines[1], "koji sadrži ukupno artikala           : 3"_w);
  EXPECT_EQ(shown[0].lines[2], "- prepisano je u Radnu listu ukupno   : 3");
  EXPECT_EQ(shown[0].lines[3], "- neprepisanih artikala ima ukupno    : 0");
  EXPECT_TRUE(
      std::regex_match(shown[0].lines[4], std::regex("Vreme trajanja .itanja iz printera    : [0-9]+\\.[0-9]{2} s")))
      << "seconds with their hundredths: " << shown[0].lines[4];
  // The driver's ARTIKLI variable is not left behind as a public text once the read returns.
  EXPECT_EQ(text_var("ARTIKLI"), "<not text>") << "ARTIKLI was the driver's own";
}

TEST_F(DeviceReading, EachModelFamilyReadsBackInItsOwnLayout) {
  // Every model with article answers runs on a restarted simulator; each parser family must give
  // the same list, and only VEZA_ differs, carrying the model code.
  for (const settings::store::DeviceModel& row : settings::store::kDeviceModels) {
    if (row.article_answers == settings::store::ArticleAnswers::None) continue;
    const char* model = row.code;
    restart_device({"--model", model});
    use_model(model);
    // "00103" with leading zeros reads back the same as 103 at 163.
    program({{"", "7", "120.00", "MLEKO/LIT", 20}, {"", "00103", "0.33", "SOK", 10}});
    for (auto [command, data] : {std::pair{"\x30", "1;4826,1"}, {"\x34", "S7*2"}, {"\x35", ""}, {"\x38", ""}})
      ASSERT_TRUE(rt::invoke(&driver::link::FP550_PROTOCOL, {command, data, "", true}).logical_or(false));
    script({"Y", "1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), "NIL") << model;
    std::vector<testkit::TableRecord> got = records();
    ASSERT_EQ(got.size(), 2u) << model;
    EXPECT_EQ(field(got[0], 2), "00007") << model;
    EXPECT_EQ(field(got[0], 3), "MLEKO") << model;
    EXPECT_EQ(field(got[0], 7), "20.0") << model;
    EXPECT_EQ(field(got[0], 12), "120.00") << model;
    EXPECT_EQ(field(got[0], 14), "2.000") << model;
    EXPECT_EQ(field(got[0], 25), std::string("(") + model + ")");
    EXPECT_EQ(field(got[1], 2), "00103") << model;
    EXPECT_EQ(field(got[1], 3), "SOK") << model;
    EXPECT_EQ(field(got[1], 7), "10.0") << model;
    // The summary is the only box, so no family's answer is taken for a refusal.
    EXPECT_EQ(boxes().size(), 1u) << model << ": the summary only";
  }
}

// The POS printers and BINGO give no article back. The device holds and
// counts articles but refuses to read them; the bulk read, the walk deletion
// and the re-pricing say that they cannot read this model's articles and stop
// before they ask (never "no article in the device", never a programming of
// everything again), and send nothing.
TEST_F(DeviceReading, AModelThatGivesNoArticleBackIsToldSoBeforeAnyQuestion) {
  // c_PODACI starts empty, so the "F" checked at 230 can only be the device's answer.
  rt::vars::set_public("c_PODACI", rt::Value(""));  // as the host declares it
  for (const settings::store::DeviceModel& row : settings::store::kDeviceModels) {
    if (row.article_answers != settings::store::ArticleAnswers::None) continue;
    const char* model = row.code;
    SCOPED_TRACE(model);
    restart_device({"--model", model});
    use_model(model);
    program({{"", "7", "120.00", "MLEKO", 20}, {"", "8", "1.00", "SOK", 20}});
    // The counters still report the two programmed articles: the device holds them but will not
    // give them back.
    EXPECT_EQ(rt::to_literal(call(&driver::service::FP550_ART_IZBROJI)), "{\"32\", \"03000\", \"00002\"}");
    ASSERT_TRUE(driver::link::open_model_port(false));
    EXPECT_EQ(texts(call(&FP550_ART_OCITAJ, {"00007"})), "A");
    EXPECT_EQ(text_var("c_PODACI"), "F") << "the device refuses the read";
    // The walk step ends at the first article with {}.
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_OCITAJ_FIRST_NEXT, {1})), "{}");
    EXPECT_EQ(text_var("c_PODACI"), "F");
    EXPECT_TRUE(driver::link::close_model_port());
    // A list in the work file, so the deletion and the re-pricing have articles to work on and
    // stop only because of the model.
    make_list({{"00007", "MLEKO", 20, 125}});

    const std::string cannot = "ARTIKLI SE NE MOGU OČITATI IZ PRINTERA "_w + model;
    struct Member {
      rt::ExportFn fn;
      std::string title;
    } members[] = {
        {&FP550_ART_READ_ALL, "ČITANJE ARTIKALA IZ PRINTERA "_w + model},
        {&FP550_ART_DELETE_ALL, std::string("BRISANJE ARTIKALA IZ PRINTERA ") + model},
        {&FP550_ART_WRITE_PRICE, std::string("UPIS CENA ARTIKALA U FISKALNI PRINTER ") + model},
    };
    // Each function gets one scripted answer, taken by its single box; with nothing left over, no
    // question was shown, and no frame was sent.
    for (const Member& m : members) {
      script({"1"});
      mark();
      EXPECT_EQ(rt::to_literal(call(m.fn)), ".F.") << m.title;
      ASSERT_EQ(boxes().size(), 1u) << ui_->transcript();
      EXPECT_EQ(boxes()[0].title, m.title);
      EXPECT_EQ(boxes()[0].lines[0], cannot);
      EXPECT_EQ(ui_->remaining(), 0u) << "no question";
      EXPECT_TRUE(frames_since_mark().empty()) << m.title;
    }
    // The counters are unchanged after all three calls.
    EXPECT_EQ(rt::to_literal(call(&driver::service::FP550_ART_IZBROJI)), "{\"32\", \"03000\", \"00002\"}")
        << "nothing was programmed or deleted";
  }
}

TEST_F(DeviceReading, TheSummaryCountsWhatTheWalkReallyRead) {
  program({{"", "1", "1.00", "A", 20}, {"", "2", "1.00", "B", 20}, {"", "3", "1.00", "C", 20}});
  // The counters now say 5 while the walk finds 3; the summary's count line shows the 3 read, and
  // the unwritten line shows 5 − 3 = 2.
  sim_->set_rules("6B/I data 32,03000,00005");  // the counters say more than the walk finds
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), "NIL");
  EXPECT_EQ(records().size(), 3u);
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].lines[1], "koji sadrži ukupno artikala           : 3"_w);
  EXPECT_EQ(shown[0].lines[2], "- prepisano je u Radnu listu ukupno   : 3");
  EXPECT_EQ(shown[0].lines[3], "- neprepisanih artikala ima ukupno    : 2");

  // A silent device: said in a box; the list is not touched.
  sim_->set_rules("6B silent");
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), ".F.");
  EXPECT_EQ(box_texts(), std::vector<std::string>{"ARTIKLI U PRINTERU FP550|FISKALNI PRINTER NIJE ODGOVORIO;"
                                                  "ARTIKLI NISU PROČITANI"_w});
  EXPECT_EQ(records().size(), 3u);

  // Counters that are not 0 but a first article command refused: a new,
  // empty list and the box.
  sim_->set_rules("6B/I data 32,03000,00002\n6B/F data F");
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), ".F.");
  EXPECT_EQ(box_texts(),
            std::vector<std::string>{"NEMA ARTIKALA U PRINTERU FP550|NEMA NI JEDNOG ARTIKLA U FISKALNOM PRINTERU"});
  EXPECT_TRUE(records().empty());
}

// A port that no longer initialises when the walk opens it: the serial
// layer's box only (not a box saying the device holds no article), false, and
// the new list stays empty.
TEST_F(DeviceReading, APortThatDoesNotOpenForTheWalkStopsIt) {
  program({{"", "1", "1.00", "A", 20}});
  // The port breaks once the question is answered, so only the counting frame goes out and the
  // single box is the serial layer's STOP.
  script_breaking_the_port_on_the_answer({"Y", "1", "1", "1"});
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), ".F.");
  EXPECT_EQ(command_list(frames_since_mark()), "6B") << "the count only";
  ASSERT_EQ(boxes().size(), 1u) << ui_->transcript();
  EXPECT_EQ(boxes()[0].title, "STOP");
  // The list made anew stays empty.
  EXPECT_TRUE(records().empty());
}

TEST_F(DeviceReading, NoArticlesOrNoLeaveTheEarlierListAlone) {
  // An earlier list with one record, which neither of the two early stops below may touch.
  call(&ARTIKLI_CREATE, {work_list_file()});
  ASSERT_NE(open_work_list(work_list_file()), 0);
  ASSERT_TRUE(tables::append_blank().ok());
  EXPECT_OK(tables::close_all());

  // No articles on the device: one box and .F.
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), ".F.");
  EXPECT_EQ(box_texts(), std::vector<std::string>{"ARTIKLI U PRINTERU FP550|NEMA ARTIKALA U FISKALNOM PRINTERU"});

  program({{"", "1", "1.00", "A", 20}});
  // With one article but "N" to the question: .F. with no box, and the earlier record is kept.
  script({"N"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), ".F.");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(DeviceReading, TheListIsReadWhileTheSalesScreenHoldsItsArtikli) {
  program({{"", "1", "1.00", "A", 20}});
  // Another table is open shared under the alias ARTIKLI in area 3; the driver must write its own
  // list without closing or filling this one.
  call(&ARTIKLI_CREATE, {file("SALES.DBF")});
  tables::select_area(3);
  ASSERT_TRUE(tables::use(file("SALES.DBF"), {.alias = "ARTIKLI", .exclusive = false}).ok());
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_READ_ALL)), "NIL");
  EXPECT_EQ(tables::current_area(), 3);
  EXPECT_EQ(tables::alias(), "ARTIKLI");
  EXPECT_EQ(tables::reccount(), 0u) << "the sales screen's table is not touched";
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(DeviceReading, TheWalkStepEndsOnARefusalAndReadsByModel) {
  ASSERT_TRUE(driver::link::open_model_port(false));
  // With no articles, mode 2 sends "N" and mode 1 sends "F"; both are refused and give {}.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OCITAJ_FIRST_NEXT, {2})), "{}") << "no next article";
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OCITAJ_FIRST_NEXT, {1})), "{}") << "no first article";
  EXPECT_EQ(frames()[0].data, "N");
  EXPECT_EQ(frames()[1].data, "F");
  // The rule answers every 6B frame with one article line, which the DP55 parser reads into the
  // eight-element record at 342.
  sim_->set_rules("6B data P00009,\xC0,5.00,1,5.00,ULJE");
  use_model("DP55");
  EXPECT_EQ(texts(call(&FP550_ART_OCITAJ_FIRST_NEXT, {1})), "00009|00|0|5.00|1|ULJE|5|0");
  EXPECT_EQ(frames().back().data, "F");
  // The text "1" is not the number 1, so it asks for the next article.
  call(&FP550_ART_OCITAJ_FIRST_NEXT, {"1"});
  EXPECT_EQ(frames().back().data, "N") << "the text \"1\" is no first";
  use_model("POST");
  // Under POST the same answer gives {}, with no box (checked at 349).
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OCITAJ_FIRST_NEXT, {1})), "{}");
  EXPECT_TRUE(driver::link::close_model_port());
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
