// Writing the work list into the device as one batch, against fpsim.
#include "driver/articles/bulk_programming.h"

#include "driver/articles/articles_fixture.h"
#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "runtime/xbase_text.h"

namespace {

using namespace driver::articles;
using driver::receipts::testing::Frame;

class BulkProgramming : public driver::articles::testing::ArticlesFixture {
 protected:
  void program(std::initializer_list<rt::Args> articles) {
    driver::link::open_model_port(false);
    for (const rt::Args& a : articles) ASSERT_TRUE(call(&driver::receipts::FP550_ART_UPISI, a).logical_or(false));
    driver::link::close_model_port();
    mark();
  }
};

TEST_F(BulkProgramming, NoListAnEmptyListOrNoStopsTheBatch) {
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".F.");
  EXPECT_EQ(box_texts(), std::vector<std::string>{"STOP-RADNA LISTA ARTIKALA|NIJE FORMIRANA RADNA LISTA:;" + dir_ +
                                                  "\\ARTIKLI.DBF"});
  make_list({});
  for (int i = 0; i < 2; ++i) {
    script({"1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".F.") << "the list was closed again";
    EXPECT_EQ(box_texts()[0], "STOP-RADNA LISTA ARTIKALA|RADNA LISTA ARTIKALA JE PRAZNA:;" + dir_ + "\\ARTIKLI.DBF");
  }
  make_list({{"00001", "A", 20, 1}});
  tables::select_area(6);
  script({"N"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".F.");
  EXPECT_EQ(tables::current_area(), 6);
  EXPECT_TRUE(frames().empty());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(BulkProgramming, ProgrammingListsWhatTheDeviceRefused) {
  program({{"", "9", "1.00", "DUPLIKAT", 20}});
  make_list({{"00001", "  MLEKO ", 20, 120}, {"00002", "DUPLIKAT", 10, 2.5}, {"00003", "HLEB", 0, 45.5}, {"00004", "SO", 18, 1}});
  tables::select_area(6);
  script({"Y", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_ALL)), ".T.");
  EXPECT_EQ(tables::current_area(), 6);
  std::vector<Frame> got = frames_since_mark();
  ASSERT_EQ(got.size(), 3u) << "the rate no group holds sends nothing";
  EXPECT_EQ(got[0].data, "P\x80" "00001,120,MLEKO");
  EXPECT_EQ(got[1].data, "P\xC5" "00002,2.50,DUPLIKAT");
  EXPECT_EQ(got[2].data, "P\xC0" "00003,45.50,HLEB");
  std::vector<std::string> asked = logged(ui::LogEntry::Kind::Question);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "UPIS ARTIKALA U FISKALNI PRINTER FP550|Iz Spiska artikla - Radne liste;"
                      "koji sadrži ukupno artikala: 4;biće izvršeno prepisivanje artikala;"
                      "u Spisak artikala u Fiskalni printer;=yes"_w);
  EXPECT_EQ(logged(ui::LogEntry::Kind::ProgressStep).size(), 4u);
  std::vector<ui::LogEntry> shown = boxes();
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
  std::remove(file("IZVESTAJ.TXT").c_str());
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_LISTA)), ".T.");
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(printout().empty());
}

TEST_F(BulkProgramming, RepricingChangesOnlyWhatDiffersAndListsRealChanges) {
  program({{"", "00001", "12.50", "MLEKO", 20}, {"", "00002", "10.00", "HLEB", 20}});
  make_list({{"00001", "MLEKO", 20, 12.5}, {"00002", "HLEB", 20, 12}, {"00003", "SOK", 10, 3}, {"00004", "SO", 18, 1}});
  script({"Y", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".T.");
  std::vector<Frame> got = frames_since_mark();
  std::vector<std::string> data;
  for (const Frame& f : got) data.push_back(f.data);
  EXPECT_EQ(data, (std::vector<std::string>{"R00001", "R00002", "C00002,12", "R00002", "R00003",
                                            "P\xC5" "00003,3,SOK                      ", "R00003"}));
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 3u) << "the VAT box for 00004, the summary, the viewer";
  EXPECT_EQ(shown[1].lines[2], "- PROMENJENE su cene kod artikala u printeru   : 2");
  EXPECT_EQ(shown[1].lines[3], "- nepromenjene su cena kod artikala u printeru : 2");
  EXPECT_EQ(shown[1].lines[6], "*** IMA PROMENJENIH CENA U FISKALNOM PRINTERU ***");
  std::vector<std::string> lines = printout();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "SPISAK ARTIKALA U FISKALNOM PRINTERU FP550 POSLE PROMENE CENA");
  EXPECT_EQ(lines[5], "1     00002 " + rt::padr("HLEB", 25) + "      10.00 -      12.00");
  EXPECT_EQ(lines[6], "2     00003 " + rt::padr("SOK", 25) + "            -       3.00");

  // Again: everything agrees now.
  script({"Y", "1", "1"});
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_WRITE_PRICE)), ".T.");
  EXPECT_EQ(command_list(frames_since_mark()), "6B 6B 6B") << "one read each";
  EXPECT_EQ(boxes()[1].lines[6], "* NEMA PROMENJENIH CENA U FISKALNOM PRINTERU *");
}

TEST_F(BulkProgramming, PricesAgree) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"12.50", "12.5", true}, {"12.5", "12.50", true}, {" 10.00 ", "10", true}, {"10.00", "", true},
      {"", "", true},          {"", "3.00", false},     {"10.00", "12.00", false}, {"1.5", "1.50", true},
  };
  for (const auto& c : cases) EXPECT_EQ(same_price(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(BulkProgramming, TheEntryShowsTheListThenProgramsIt) {
  make_list({{"00001", "A", 20, 1}});
  script({"1", "Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_FP)), "NIL");
  EXPECT_EQ(commands(), "6B");
  EXPECT_EQ(boxes().size(), 2u);
}

}  // namespace
