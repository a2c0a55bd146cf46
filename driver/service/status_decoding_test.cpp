// Decoding the six status bytes, and the status command against fpsim.
#include "driver/service/status_decoding.h"

#include <algorithm>

#include "driver/service/service_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::service;
using Status = driver::service::testing::ServiceFixture;
using driver::service::testing::Frame;

// The information entries of the all-zero status, in order (tests 1-5, 8-20).
const std::string kZeroInfo =
    "Štampač nema greške;Štampač ima ispravan mehanizam;Štampač je povezan sa displejom;"
    "Štampaču su zadati vreme i datum;Poklopac štampača je zatvoren;Zatvoren je nefiskalni isečak;"
    "Na kontrolnoj traci papir nije pri kraju;Zatvoren je fiskalni isečak;Na kontrolnoj traci ima papira;"
    "Preostalo je dovoljno papira za rad;Ima dovoljno papira - štampanje je moguće;"
    "Brzina prenosa na serijski port nije zadata;Nije postavljen režim rada Transparentni displej;"
    "Isključeno Automatsko sečenje fiskalnog isečka;Fiskalna Memorija nije popunjena;"
    "Ima mesta za više od 50 upisa u Fiskalnu Memoriju;Postoji Modul Fiskalne Memorije;"
    "Ispravan je upis podataka u Fiskalnu Memoriju;"_w;
// These are the four byte-5 tests with when_set false, which hold when their bits are clear.
const std::string kZeroFaults =
    "Nisu programirani serijski i broj fiskalne memorije;Nisu zadate poreske stope;"
    "Štampač nije u fiskalnom modu;Fiskalna memorija nije formatirana;"_w;
// These come from byte-5 bits 0x04 and 0x01 being clear.
const std::string kReportInfo = "Poslednji dnevni izveštaj je uspešno urađen;Fiskalna memorija je READWRITE;"_w;

// Every entry ends in ";", so counting ";" counts the entries.
int entries_in(const std::string& list) { return static_cast<int>(std::count(list.begin(), list.end(), ';')); }

// 0x3A in byte 5 is 0x20|0x10|0x08|0x02. That sets the four bits whose clear state is a fault, so
// those entries move to the information list and no fault is left.
TEST_F(Status, ByteTable) {
  struct Case {
    const char* name;
    std::string status;
    std::string faults;
    std::string information;
  } cases[] = {
      {"empty: six zero bytes", "", kZeroFaults, kZeroInfo + kReportInfo},
      {"a working device", std::string("\0\0\0\0\0\x3A", 6), "",
       kZeroInfo +
           "Programirani su serijski i broj fiskalne memorije;Poreske stope su zadate;Štampač je u fiskalnom modu;"_w +
           "Poslednji dnevni izveštaj je uspešno urađen;Fiskalna memorija je formatirana;"
           "Fiskalna memorija je READWRITE;"_w},
      {"bits 0x40 and 0x80 change nothing", std::string(6, '\xC0'), kZeroFaults, kZeroInfo + kReportInfo},
      {"a longer text reads its first six", std::string(6, '\0') + "\xFF\xFF", kZeroFaults, kZeroInfo + kReportInfo},
  };
  for (const Case& c : cases) {
    StatusLists lists = decode_status(c.status);
    EXPECT_EQ(lists.faults, c.faults) << c.name;
    EXPECT_EQ(lists.information, c.information) << c.name;
  }
  EXPECT_EQ(entries_in(decode_status(std::string("\0\0\0\0\0\x3A", 6)).information), 24);
  // All zeros gives 18 information entries from bytes 0 to 4 (the two RAM bits add none) plus 2
  // from byte 5, which is 20. The working status adds 4 more, for 24.
  EXPECT_EQ(entries_in(decode_status("").information), 20);
}

// Each case sets bits in one byte only. Its faults come before kZeroFaults because the table tests
// bytes 0 to 4 before byte 5. Each fault that holds removes its information entry, except the RAM
// bits, which have none.
TEST_F(Status, SingleBits) {
  struct Case {
    int byte;
    unsigned char bits;
    std::string fault;  // the fault entries the bits add before the byte-5 faults
    int info_delta;     // change of the information count against all-zero
  } cases[] = {
      {0, 0x20, "Štampač ima greške;"_w, -1},
      {0, 0x3C,
       "Štampač ima greške;Štampač ima neispravan mehanizam;Štampač nije povezan sa displejom;"
       "Štampaču nisu zadati vreme i datum;"_w,
       -4},
      {1, 0x14, "Operativna memorija (RAM) je promenjena;Operativna memorija (RAM) je nulirana;", 0},
      {1, 0x20, "Poklopac štampača je otvoren;"_w, -1},
      {2, 0x3F,
       "Otvoren je nefiskalni isečak;Na kontrolnoj traci papir je pri kraju;Otvoren je fiskalni isečak;"
       "Na kontrolnoj traci nema papira;Preostalo je jako malo papira;"
       "Nema više papira - štampanje nije moguće;"_w,
       -6},
      {3, 0x0D, "", 0},  // byte 3 never faults; three entries either way
      {4, 0x1D,
       "Fiskalna Memorija je popunjena;Ima mesta za manje od 50 upisa u Fiskalnu Memoriju;"
       "Ne postoji Modul Fiskalne Memorije;Greška pri upisu podataka u Fiskalnu Memoriju;"_w,
       -4},
  };
  for (const Case& c : cases) {
    std::string status(6, '\0');
    status[static_cast<size_t>(c.byte)] = static_cast<char>(c.bits);
    StatusLists lists = decode_status(status);
    EXPECT_EQ(lists.faults, c.fault + kZeroFaults) << c.byte << "/" << int(c.bits);
    EXPECT_EQ(entries_in(lists.information), 20 + c.info_delta) << c.byte << "/" << int(c.bits);
  }
  // 0x05 is 0x04|0x01, which adds the report fault and READONLY. Dropping the last 35 characters
  // removes "Fiskalna memorija nije formatirana;", which the table order then places between those
  // two entries.
  StatusLists report = decode_status(std::string("\0\0\0\0\0\x05", 6));
  EXPECT_EQ(report.faults, kZeroFaults.substr(0, kZeroFaults.size() - 35) +
                               "Poslednji dnevni izveštaj nije uspešno urađen;Fiskalna memorija nije formatirana;"
                               "Fiskalna memorija je READONLY;"_w);
}

// The working status has no fault, so no box is shown. "" has four faults, so the fault box has
// five lines, the last one empty after the trailing ";".
TEST_F(Status, TheDecoderShowsTheFaultBoxOrTheFullBox) {
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_STATUS_PROCITAJ, {std::string("\0\0\0\0\0\x3A", 6)})), ".T.");
  EXPECT_TRUE(boxes().empty());  // no fault, no fault box
  call(&FP550_STATUS_PROCITAJ, {""});
  call(&FP550_STATUS_PROCITAJ, {"", true});
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].title, "LOŠ STATUS FISKALNOG PRINTERA"_w);
  EXPECT_EQ(boxes()[0].lines.size(), 5u);  // four faults and the ";" after the last
  EXPECT_EQ(boxes()[1].title, "TRENUTNI STATUS FISKALNOG PRINTERA");
  // The full box has four faults, the empty line from joining the lists, 20 information entries,
  // and the empty line after the final ";".
  EXPECT_EQ(boxes()[1].lines.size(), 4u + 1 + 20 + 1);
  EXPECT_EQ(boxes()[1].lines[4], "");  // the line between faults and information
}

TEST_F(Status, TheStatusCommandAsksAndShowsBothBoxes) {
  // 0x08 in byte 2 is the open fiscal receipt, and 0x3A in byte 5 clears the byte-5 faults, so
  // that is the only fault. Each of the two calls shows a fault box and a full box.
  sim_->set_rules("4A status 00 00 08 00 00 3A");  // a fiscal receipt is open
  script({"1", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_STATUS)), ".T.");
  EXPECT_EQ(rt::to_literal(call(&FP550_STATUS, {1})), ".T.");
  std::vector<Frame> got = frames();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].command, 0x4A);
  EXPECT_EQ(got[0].data, "X");
  EXPECT_EQ(got[1].data, "W");
  ASSERT_EQ(box_texts().size(), 4u);
  EXPECT_EQ(box_texts()[0], "LOŠ STATUS FISKALNOG PRINTERA|Otvoren je fiskalni isečak;"_w);
  EXPECT_EQ(boxes()[1].title, "TRENUTNI STATUS FISKALNOG PRINTERA");
}

// The simulator is restarted per condition. A fiscal device has no faults, so it shows only the
// full box.
TEST_F(Status, TheSimulatorStartsAsTheDeviceItIsToldToBe) {
  struct Case {
    const char* condition;
    std::vector<std::string> titles;  // of the boxes shown
    std::string faults;               // the full box's fault lines
  } cases[] = {
      {"fiscal", {"TRENUTNI STATUS FISKALNOG PRINTERA"}, ""},
      {"unfiscalised",
       {std::string("LOŠ STATUS FISKALNOG PRINTERA"_w), "TRENUTNI STATUS FISKALNOG PRINTERA"},
       kZeroFaults},
      {"faulty",
       {std::string("LOŠ STATUS FISKALNOG PRINTERA"_w), "TRENUTNI STATUS FISKALNOG PRINTERA"},
       "Štampač ima greške;Štampač ima neispravan mehanizam;Nema više papira - štampanje nije moguće;"_w},
  };
  for (const Case& c : cases) {
    restart_device({"--condition", c.condition});
    script({"1", "1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_STATUS)), ".T.") << c.condition;
    std::vector<ui::LogEntry> shown = boxes();
    std::vector<std::string> titles;
    for (const ui::LogEntry& b : shown) titles.push_back(b.title);
    EXPECT_EQ(titles, c.titles) << c.condition;
    ASSERT_FALSE(shown.empty()) << c.condition;
    std::string full;  // the fault lines, up to the empty line before the information
    // The full box lists its faults before the empty line that separates them from the
    // information.
    for (const std::string& line : shown.back().lines) {
      if (line.empty()) break;
      full += line + ";";
    }
    EXPECT_EQ(full, c.faults) << c.condition;
  }
}

// The silent device sends no status, so the call returns false and shows only the error box,
// titled for mode 0.
TEST_F(Status, NoAnswerDecodesNothing) {
  silent_device();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_STATUS)), ".F.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "STATUS FP DOBIJEN ODMAH");
  EXPECT_EQ(boxes()[0].detail, "error");
}

// Mode 1 gives the code "74-W". The first box is the serial layer's and the second is the
// test-mode box.
TEST_F(Status, AFrameNotSentGivesItsCodeInTestMode) {
  break_line_settings();
  test_mode_on();
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_STATUS, {1})), ".F.");
  ASSERT_EQ(box_texts().size(), 2u);
  EXPECT_EQ(box_texts()[1], "74-W|STATUS FP DOBIJEN POSLE ŠTAMPE"_w);
}

}  // namespace
