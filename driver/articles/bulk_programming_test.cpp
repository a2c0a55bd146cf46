// Writing the work list into the device as one batch, against fpsim.
#include "driver/articles/bulk_programming.h"

#include "driver/articles/articles_fixture.h"
#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/service/article_counters.h"
#include <chrono>
#include <iostream>

#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace {

using namespace driver::articles;
using driver::receipts::testing::Frame;

// Adds program() to the articles fixture, so a test can start from a known device content before
// it runs a batch.
class BulkProgramming : public driver::articles::testing::ArticlesFixture {
 protected:
  // Opens the port itself and sends one FP550_ART_UPISI per argument list, asserting that each is
  // taken. mark() comes last, so frames_since_mark() later sees only the batch's own exchanges and
  // none of this setup.
  void program(std::initializer_list<rt::Args> articles) {
    ASSERT_TRUE(driver::link::open_model_port(false));
    for (const rt::Args& a : articles) ASSERT_TRUE(call(&driver::receipts::FP550_ART_UPISI, a).logical_or(false));
    EXPECT_TRUE(driver::link::close_model_port());
    mark();
  }
};

// Covers three stops before any article: no list file, an empty list, and an N answer to the
// question. Each returns .F.; on the N answer the caller's area stays selected and no frame or box
// appears.
TEST_F(BulkProgramming, NoListAnEmptyListOrNoStopsTheBatch) {
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".F.");
  EXPECT_EQ(box_texts(), std::vector<std::string>{"STOP-RADNA LISTA ARTIKALA|NIJE FORMIRANA RADNA LISTA:;" + dir_ +
                                                  "/ARTIKLI.DBF"});
  make_list({});
  // Runs twice. The second run still gets the empty-list box, which holds only when the first run
  // closed the list again.
  for (int i = 0; i < 2; ++i) {
    script({"1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".F.") << "the list was closed again";
    EXPECT_EQ(box_texts()[0], "STOP-RADNA LISTA ARTIKALA|RADNA LISTA ARTIKALA JE PRAZNA:;" + dir_ + "/ARTIKLI.DBF");
  }
  make_list({{"00001", "A", 20, 1}});
  // Area 6 is selected beforehand so the test can check that the batch gives the caller's area
  // back.
  tables::select_area(6);
  script({"N"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".F.");
  EXPECT_EQ(tables::current_area(), 6);
  EXPECT_TRUE(frames().empty());
  EXPECT_TRUE(boxes().empty());
}

// A port that does not initialise: its one box, then the batch stops before
// the first article (not a box per article).
TEST_F(BulkProgramming, APortThatDoesNotOpenStopsTheBatchAfterOneBox) {
  make_list({{"00001", "MLEKO", 20, 120}, {"00002", "HLEB", 10, 45}, {"00003", "SO", 20, 30}});
  // A baud rate of 0 in ComPort.INI keeps the port from opening.
  ASSERT_TRUE(ini::INI_WRITE("N", "FP550", "nBaudRate", rt::Value(0), dir_ + "/ComPort.INI"));
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".F.");
  EXPECT_EQ(boxes().size(), 1u) << ui_->transcript();
  // Both scripted answers were used: Y for the question and 1 for the port's single box, so no box
  // per article was left waiting.
  EXPECT_EQ(ui_->remaining(), 0u);
  EXPECT_TRUE(frames().empty());
}

TEST_F(BulkProgramming, ProgrammingListsWhatTheDeviceRefused) {
  // The device already holds an article named DUPLIKAT under another number, so 00002 with that
  // name is refused and shows up in the refused list.
  program({{"", "9", "1.00", "DUPLIKAT", 20}});
  // The first name loses its blanks in the frame, the comma in "HLEB, CRNI" goes out as a dot, and
  // rate 18 has no group, so 00004 gets the VAT box and no frame.
  make_list({{"00001", "  MLEKO ", 20, 120},
             {"00002", "DUPLIKAT", 10, 2.5},
             {"00003", "HLEB, CRNI", 0, 45.5},
             {"00004", "SO", 18, 1}});
  tables::select_area(6);
  // Y for the question, then one 1 each for the VAT box, the summary and the viewer.
  script({"Y", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".T.");
  EXPECT_EQ(tables::current_area(), 6);
  std::vector<Frame> got = frames_since_mark();
  ASSERT_EQ(got.size(), 3u) << "the rate no group holds sends nothing";
  EXPECT_EQ(got[0].data,
            "P\x80"
            "00001,120,MLEKO");
  EXPECT_EQ(got[1].data,
            "P\xC5"
            "00002,2.50,DUPLIKAT");
  EXPECT_EQ(got[2].data,
            "P\xC0"
            "00003,45.50,HLEB. CRNI");
  std::vector<std::string> asked = logged(ui::LogEntry::Kind::Question);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "UPIS ARTIKALA U FISKALNI PRINTER FP550|Iz Spiska artikla - Radne liste;"
            "koji sadrži ukupno artikala: 4;biće izvršeno prepisivanje artikala;"
            "u Spisak artikala u Fiskalni printer;=yes"_w);
  // There is one progress step per list row, including the row that was skipped for its rate.
  EXPECT_EQ(logged(ui::LogEntry::Kind::ProgressStep).size(), 4u);
  std::vector<ui::LogEntry> shown = boxes();
  // Of the four rows only 00002 and 00004 are listed, numbered in list order.
  ASSERT_EQ(shown.size(), 3u) << "the VAT box, the summary, the viewer";
  EXPECT_EQ(shown[0].title, "STOP");
  EXPECT_EQ(shown[1].title, "UPIS ARTIKALA U FISKALNI PRINTER FP550");
  EXPECT_EQ(shown[1].lines[1], "koja sadrži ukupno artikala       : 4"_w);
  EXPECT_EQ(shown[1].lines[2], "- upisano je u Fiskalni printer   : 2");
  EXPECT_EQ(shown[1].lines[3], "- neuspeo upis u Fiskalni printer : 2");
  EXPECT_EQ(printout(), (std::vector<std::string>{"LISTA ARTIKALA", "KOJI ZBOG GREŠKE NISU UPISANI U PRINTER-FP550"_w,
                                                  std::string(45, '-'), "1     00002 DUPLIKAT", "2     00004 SO"}));

  // Nothing refused: the summary only; WRITE_LISTA is the same batch.
  make_list({{"00005", "SOK", 10, 3}});
  // Removing the report file means an empty printout shows that no viewer ran.
  std::remove(file("IZVESTAJ.TXT").c_str());
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_LISTA)), ".T.");
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(printout().empty());
}

// Every answer 40 ms late, with the factory read time-out of 25 ms: every
// article is written and none counted as failed (the device holds them all).
TEST_F(BulkProgramming, ThreeHundredArticlesAnsweredLateAreAllWritten) {
  std::vector<std::string> codes, names;
  for (int i = 1; i <= 300; ++i) {
    codes.push_back(rt::strzero(i, 5));
    names.push_back("ARTIKAL " + codes.back());
  }
  std::vector<Row> rows;
  for (size_t i = 0; i < codes.size(); ++i) rows.push_back({codes[i].c_str(), names[i].c_str(), 20, 1.5});
  make_list(rows);
  // With a read time-out of 25 ms and every answer 40 ms late, a late answer must still count as
  // written and must not be sent again.
  set_read_time_out(25);
  sim_->set_rules("* late 40");
  script({"Y", "1"});
  // The wall time is printed for information only and is not asserted.
  const auto wall = std::chrono::steady_clock::now();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".T.");
  std::cout << "[ wall time ] 300 articles answered 40 ms late: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall).count()
            << " ms\n";
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 1u) << ui_->transcript();
  EXPECT_EQ(shown[0].lines[2], "- upisano je u Fiskalni printer   : 300");
  EXPECT_EQ(shown[0].lines[3], "- neuspeo upis u Fiskalni printer : 0");
  // 300 frames for 300 rows shows that no late answer caused a resend.
  EXPECT_EQ(frames_since_mark().size(), 300u) << "one exchange per article, nothing sent twice";
  sim_->set_rules("");
  // The third counter element is read as the number of articles held, as in the other tests.
  rt::Value counters = rt::invoke(&driver::service::FP550_ART_IZBROJI, {});
  ASSERT_EQ(counters.as_array().size(), 3u);
  EXPECT_EQ(counters.as_array()[2].text_or(""), "00300") << "the device holds them all";
}

// A device that does not answer an article ends the batch there: the
// article may have been taken, and every other one would wait for it; the
// box names the article and how far the batch got. A device busy for a
// while meanwhile stands over the progress bar, which comes back.
TEST_F(BulkProgramming, AnArticleTheDeviceDoesNotAnswerStopsTheBatch) {
  make_list({{"00001", "MLEKO", 20, 120}, {"00002", "HLEB", 20, 45}, {"00003", "SO", 20, 30}});
  set_read_time_out(25);
  // Two simulator rules keyed on command 6B and the frame's start: the first article's exchange
  // gets "syn 50 60", and the second gets no answer at all.
  sim_->set_rules("6B/P\x80" "00001 syn 50 60\n6B/P\x80" "00002 silent");
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".F.");
  // The third article is never sent once the second goes unanswered.
  EXPECT_EQ(frames_since_mark().size(), 2u) << "nothing after the article that got no answer";
  EXPECT_EQ(box_texts(), std::vector<std::string>{"UPIS ARTIKALA U FISKALNI PRINTER FP550|FISKALNI PRINTER NE ODGOVARA;"
                                                  "UPIS ARTIKALA JE PREKINUT KOD ARTIKLA 00002;Obrađeno je artikala: 2 od 3"_w});
  std::vector<std::string> progress;
  for (const ui::LogEntry& e : ui_->log()) {
    if (e.kind == ui::LogEntry::Kind::Wait) progress.push_back("notice " + e.title.substr(0, 16));
    if (e.kind == ui::LogEntry::Kind::ProgressStep) progress.push_back("step");
  }
  // Expected order: the busy notice, then a Wait entry with an empty title, then two progress
  // steps, and none for the third article.
  EXPECT_EQ(progress, (std::vector<std::string>{"notice FISKALNI PRINTER", "notice ", "step", "step"}));
}

// A work-list code the device cannot read ("1,5" would program article 1
// at 5.00) is refused with its box and nothing is sent for it; the batch
// goes on. The programming lists it as not written; the re-pricing does not
// take it for a device that stopped answering.
TEST_F(BulkProgramming, AWorkListCodeTheDeviceCannotReadIsNeverSent) {
  // The code "1,5" holds a comma, which the device cannot read as a code.
  make_list({{"1,5", "SEDAM", 20, 7}, {"00002", "HLEB", 20, 12}});
  // Y, then 1 each for the code's box, the summary and the viewer.
  script({"Y", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".T.");
  std::vector<Frame> got = frames_since_mark();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data,
            "P\x80"
            "00002,12,HLEB");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 3u) << "the code's box, the summary, the viewer";
  EXPECT_EQ(shown[0].title, "UPIS ARTIKLA U PRINTER");
  // The box shows the code padded to the field's width, just as the list stores it.
  EXPECT_EQ(shown[0].lines[0], "PLU ŠIFRA ARTIKLA = \"1,5  \""_w) << "the code as the work list stores it";
  EXPECT_EQ(shown[1].lines[2], "- upisano je u Fiskalni printer   : 1");
  EXPECT_EQ(shown[1].lines[3], "- neuspeo upis u Fiskalni printer : 1");
  ASSERT_FALSE(printout().empty());
  EXPECT_NE(printout().back().find("SEDAM"), std::string::npos) << printout().back();

  // Re-prices the same list. 00002 already holds 12, so a single read goes out, and the refused
  // code is never reported as silence.
  script({"Y", "1", "1", "1"});
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".T.");
  EXPECT_EQ(command_list(frames_since_mark()), "6B") << "the read of 00002 alone";
  shown = boxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].title, "OČITAVANJE ARTIKLA U PRINTERU"_w);
  EXPECT_EQ(shown[0].lines[0], "PLU ŠIFRA ARTIKLA = \"1,5  \""_w);
  for (const ui::LogEntry& box : shown)
    for (const std::string& line : box.lines) EXPECT_EQ(line.find("NE ODGOVARA"), std::string::npos) << line;
}

// "101" and "00101" name one device article, and a price of 0 is refused without being counted.
TEST_F(BulkProgramming, TheDeviceHoldsOneArticlePerNumberAndRefusesWhenFull) {
  // Both programmings are accepted, since program() asserts each one, yet the counter below shows
  // a single article.
  program({{"", "101", "1.00", "HLEB", 20}, {"", "00101", "1.20", "HLEB", 20}});
  ASSERT_TRUE(driver::link::open_model_port(false));
  // logical_or(true) makes a non-logical result fail the check, just as a true one would.
  EXPECT_FALSE(call(&driver::receipts::FP550_ART_UPISI, {"", "102", "0", "NULA", 20}).logical_or(true));
  EXPECT_TRUE(driver::link::close_model_port());
  EXPECT_EQ(rt::to_literal(call(&driver::service::FP550_ART_IZBROJI)), "{\"32\", \"03000\", \"00001\"}")
      << "one article under both spellings; the refused one is not counted";

  std::vector<Row> rows;
  std::vector<std::string> codes, names;
  // 3001 rows, one more than the device took, as the summary below shows.
  for (int i = 1; i <= 3001; ++i) {
    codes.push_back(rt::strzero(i, 5));
    names.push_back("ARTIKAL " + std::to_string(i));
  }
  for (size_t i = 0; i < codes.size(); ++i) rows.push_back({codes[i].c_str(), names[i].c_str(), 20, 2});
  make_list(rows);
  script({"Y", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".T.");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u) << "the summary, the viewer";
  EXPECT_EQ(shown[0].lines[2], "- upisano je u Fiskalni printer   : 3000");
  EXPECT_EQ(shown[0].lines[3], "- neuspeo upis u Fiskalni printer : 1");
  // The one refused article is the last row, listed with its running number.
  EXPECT_EQ(printout().back(), "1     03001 ARTIKAL 3001") << "the article the full device refused";
  EXPECT_EQ(rt::to_literal(call(&driver::service::FP550_ART_IZBROJI)), "{\"32\", \"03000\", \"03000\"}");
}

// The device holds 00001 at 12.50 and 00002 at 10.00. The list has 00001 unchanged, 00002 at 12,
// 00003 missing and 00004 with rate 18, which no group holds.
TEST_F(BulkProgramming, RepricingChangesOnlyWhatDiffersAndListsRealChanges) {
  program({{"", "00001", "12.50", "MLEKO", 20}, {"", "00002", "10.00", "HLEB", 20}});
  make_list({{"00001", "MLEKO", 20, 12.5}, {"00002", "HLEB", 20, 12}, {"00003", "SOK", 10, 3}, {"00004", "SO", 18, 1}});
  script({"Y", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".T.");
  std::vector<Frame> got = frames_since_mark();
  std::vector<std::string> data;
  for (const Frame& f : got) data.push_back(f.data);
  // R reads each article. A change (C) or a programming (P) is always followed by a read-back, and
  // 00004 sends nothing at all.
  EXPECT_EQ(data, (std::vector<std::string>{"R00001", "R00002", "C00002,12", "R00002", "R00003",
                                            "P\xC5"
                                            "00003,3,SOK",
                                            "R00003"}));
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 3u) << "the VAT box for 00004, the summary, the viewer";
  EXPECT_EQ(shown[1].lines[2], "- PROMENJENE su cene kod artikala u printeru   : 2");
  // Unchanged is the total minus changed, 4 - 2, so the skipped 00004 counts as unchanged.
  EXPECT_EQ(shown[1].lines[3], "- nepromenjene su cena kod artikala u printeru : 2");
  EXPECT_EQ(shown[1].lines[6], "*** IMA PROMENJENIH CENA U FISKALNOM PRINTERU ***");
  std::vector<std::string> lines = printout();
  // Five heading lines plus the two changed articles.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "SPISAK ARTIKALA U FISKALNOM PRINTERU FP550 POSLE PROMENE CENA");
  EXPECT_EQ(lines[5], "1     00002 " + rt::padr("HLEB", 25) + "      10.00 -      12.00");
  // A missing article has an empty old price, padded to ten blanks.
  EXPECT_EQ(lines[6], "2     00003 " + rt::padr("SOK", 25) + "            -       3.00");

  // Again: everything agrees now.
  script({"Y", "1", "1"});
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".T.");
  // Three reads: 00004 is skipped before any read, and nothing differs now.
  EXPECT_EQ(command_list(frames_since_mark()), "6B 6B 6B") << "one read each";
  EXPECT_EQ(boxes()[1].lines[6], "* NEMA PROMENJENIH CENA U FISKALNOM PRINTERU *");
}

// Each case is a one-row list run against the device state the earlier cases left.
TEST_F(BulkProgramming, EachRowOfTheRepricingTable) {
  program({{"", "00001", "10.00", "A", 20}, {"", "00002", "10.00", "B", 20}, {"", "00003", "10.00", "C", 20}});
  struct Case {
    const char* row;
    Row list;
    std::vector<std::string> frames;
    std::string entry;  // the result-list line; "" when not listed
  } cases[] = {
      {"missing, programming takes (the device's name has no comma)",
       {"00004", "D,1", 20, 4},
       {"R00004",
        "P\x80"
        "00004,4,D.1",
        "R00004"},
       "00004 " + rt::padr("D,1", 25) + "            -       4.00"},
      {"missing, programming refused (price 0)",
       {"00005", "E", 20, 0},
       {"R00005",
        "P\x80"
        "00005,0,E",
        "R00005"},
       ""},
      {"present, the same price", {"00001", "A", 20, 10}, {"R00001"}, ""},
      {"present, the change takes",
       {"00002", "B", 20, 12},
       {"R00002", "C00002,12", "R00002"},
       "00002 " + rt::padr("B", 25) + "      10.00 -      12.00"},
      {"present, the change refused", {"00003", "C", 20, 13}, {"R00003", "C00003,13", "R00003"}, ""},
  };
  // Gives the change command for 00003 a refusing answer, for the last case.
  sim_->set_rules("6B/C00003 data F");
  for (const Case& c : cases) {
    make_list({c.list});
    script({"Y", "1", "1"});
    mark();
    // The report is removed before each run, so an empty printout means nothing was listed.
    std::remove(file("IZVESTAJ.TXT").c_str());
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".T.") << c.row;
    std::vector<std::string> data;
    for (const Frame& f : frames_since_mark()) data.push_back(f.data);
    EXPECT_EQ(data, c.frames) << c.row;
    std::vector<std::string> lines = printout();
    // substr(6) drops the running-number column from the listed line.
    EXPECT_EQ(lines.empty() ? "" : lines.back().substr(6), c.entry) << c.row;
    // The changed count is 1 only when the case expects a listed line.
    EXPECT_EQ(boxes()[0].lines[2],
              std::string("- PROMENJENE su cene kod artikala u printeru   : ") + (c.entry.empty() ? "0" : "1"))
        << c.row;
  }

  // A work list someone else holds: the table-in-use box, nothing sent.
  tables::select_area(9);
  // Opening the work list exclusively in area 9 under the alias DRZI makes the batch find it in
  // use.
  ASSERT_TRUE(tables::use(work_list_file(), {.alias = "DRZI", .exclusive = true}).ok());
  script({"1"});
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".F.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines.back(), "RADNA LISTA: " + work_list_file());
  EXPECT_TRUE(frames_since_mark().empty());
  // The batch leaves area 9 selected.
  EXPECT_EQ(tables::current_area(), 9);
}

// The re-pricing programs a missing article under its name without the
// field's trailing blanks, as the full write does: after a sale the device
// takes the full write of the same list, which it would refuse as a change
// of name.
TEST_F(BulkProgramming, ARepricedArticleKeepsItsNameForALaterFullWrite) {
  make_list({{"00007", "SOK", 20, 3}});
  script({"Y", "1", "1"});
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".T.");
  // Read, program, read: the article was missing.
  ASSERT_EQ(frames_since_mark().size(), 3u);
  EXPECT_EQ(frames_since_mark()[1].data,
            "P\x80"
            "00007,3,SOK");

  ASSERT_TRUE(driver::link::open_model_port(false));
  // A sale of 00007 comes between the re-pricing and the full write.
  call(&driver::receipts::FP550_OTVORI_FISKALNI);
  call(&driver::receipts::FP550_STAMPAJ_FISKALNI, {"+", "00007", "1"});
  call(&driver::receipts::FP550_NAPLATI_FISKALNI);
  EXPECT_EQ(rt::to_literal(call(&driver::receipts::FP550_ZATVORI_FISKALNI)), "\"0000001\"") << "the receipt's number";
  EXPECT_TRUE(driver::link::close_model_port());
  script({"Y", "1"});
  // The full write of the same list is accepted after the sale, because the name it sends matches
  // the one programmed.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".T.");
  ASSERT_EQ(boxes().size(), 1u) << "the summary only: nothing refused";
  EXPECT_EQ(boxes()[0].lines[3], "- neuspeo upis u Fiskalni printer : 0");
}

TEST_F(BulkProgramming, PricesAgree) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"12.50", "12.5", true}, {"12.5", "12.50", true}, {" 10.00 ", "10", true},   {"10.00", "", true},
      {"", "", true},          {"", "3.00", false},     {"10.00", "12.00", false}, {"1.5", "1.50", true},
  };
  // Covers trailing zeros, blanks, an empty second price that agrees with anything, and an empty
  // first price against a non-empty one.
  for (const auto& c : cases) EXPECT_EQ(same_price(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// The entry point prints the list, then writes it: one programming command, and two boxes in all.
TEST_F(BulkProgramming, TheEntryShowsTheListThenProgramsIt) {
  make_list({{"00001", "A", 20, 1}});
  script({"1", "Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_FP)), "NIL");
  EXPECT_EQ(commands(), "6B");
  EXPECT_EQ(boxes().size(), 2u);
}

}  // namespace
