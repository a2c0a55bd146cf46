// Numbers the driver sends: a sale's quantity and price, a payment's amount,
// an article's price on programming and on a price change, and the article
// code of every command that names one (sale, programming, price change,
// deletion, reading). Each goes out
// trimmed of blanks and only in the device's number form; anything else is
// refused before any exchange, with a box naming the field and what it
// holds, and the export's failure value. Against fpsim, which must see no
// frame of a refused call.
#include <functional>
#include <string>
#include <vector>

#include "driver/receipts/receipts_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/literal.h"
#include "runtime/named_vars.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace {

using driver::receipts::testing::Frame;

// What a field holds.
enum class Kind { Quantity, Price, Code };

// An export with one number field, its other arguments fixed.
struct Field {
  const char* name;   // the export
  std::string label;  // the field as its box names it
  Kind kind;
  std::string failure;
  std::function<rt::Args(const std::string& number)> args;
  int command;
  std::function<std::string(const std::string& number)> data;  // what goes out for a number taken
  bool opens_port = false;  // the export opens and closes the port itself
};

const std::string kCode = "PLU ŠIFRA ARTIKLA"_w;

const std::vector<Field>& fields() {
  static const std::vector<Field> list = {
      {"FP550_STAMPAJ_FISKALNI", "KOLIČINA"_w, Kind::Quantity, ".F.",
       [](const std::string& n) {
         return rt::Args{"+", "00101", n};
       },
       0x34, [](const std::string& n) { return "S00101*" + n; }},
      {"FP550_STAMPAJ_FISKALNI", "CENA", Kind::Price, ".F.",
       [](const std::string& n) {
         return rt::Args{"+", "00101", "2", n};
       },
       0x34, [](const std::string& n) { return "S00101*2#" + n; }},
      {"FP550_NAPLATI_FISKALNI", "IZNOS", Kind::Price, "0",
       [](const std::string& n) {
         return rt::Args{"D", "+", n};
       },
       0x35, [](const std::string& n) { return "D+" + n; }},
      {"FP550_ART_UPISI", "CENA ARTIKLA 109", Kind::Price, ".F.",
       [](const std::string& n) {
         return rt::Args{"", "109", n, "B9", 0};
       },
       0x6B,
       [](const std::string& n) {
         return "P\xC0"
                "109," +
                n + ",B9";
       }},
      {"FP550_ART_CENA", "CENA ARTIKLA 109", Kind::Price, ".F.",
       [](const std::string& n) {
         return rt::Args{"109", n};
       },
       0x6B, [](const std::string& n) { return "C109," + n; }},
      // The article code of every command that names one.
      {"FP550_STAMPAJ_FISKALNI", kCode, Kind::Code, ".F.",
       [](const std::string& n) {
         return rt::Args{"+", n, "2"};
       },
       0x34, [](const std::string& n) { return "S" + n + "*2"; }},
      {"FP550_ART_UPISI", kCode, Kind::Code, ".F.",
       [](const std::string& n) {
         return rt::Args{"", n, "7.00", "SEDAM", 0};
       },
       0x6B,
       [](const std::string& n) {
         return "P\xC0" + n + ",7.00,SEDAM";
       }},
      {"FP550_ART_CENA", kCode, Kind::Code, ".F.",
       [](const std::string& n) {
         return rt::Args{n, "7.00"};
       },
       0x6B, [](const std::string& n) { return "C" + n + ",7.00"; }},
      {"FP550_ART_OBRISI", kCode, Kind::Code, ".F.",
       [](const std::string& n) {
         return rt::Args{n};
       },
       0x6B, [](const std::string& n) { return "D" + n; }},
      {"FP550_ART_OCITAJ", kCode, Kind::Code, "{\"P\"}",
       [](const std::string& n) {
         return rt::Args{n};
       },
       0x6B, [](const std::string& n) { return "R" + n; }},
      {"FP550_ART_OCITAJ_MSG", kCode, Kind::Code, "{}",
       [](const std::string& n) {
         return rt::Args{n};
       },
       0x6B, [](const std::string& n) { return "R" + n; }, true},
  };
  return list;
}

// A decimal comma, a comma inside, blanks around a comma, an exponent, and
// the forms the device refuses.
const std::vector<std::string> kNeverNumbers = {
    "1,5",  "1.5,0", " 1,50 ", "1e3", "1E3", "",      "   ", "inf", "nan",
    "0x10", "+1",    "-1",     "1.",  ".5",  "1.2.3", "1 5", "1\t",
};
const std::vector<std::string> kNoQuantities = {"0.0001", "1.0005", "99999999999", "00000000001",
                                                "0000000000000000000000000000001"};
const std::vector<std::string> kNoPrices = {"2.505", "1e2", "-1.00", "100000000.00", "99999999.991"};
// A code with a decimal part or another field's separator in it, past the
// device's range, a full-width digit, and the delete-all letter anywhere
// but in a deletion.
const std::vector<std::string> kNoCodes = {"1.0", "0",   "00000", "100000", "000100000", "1*3",
                                           "1#0.01", "12.5", "0x1", "\xEF\xBC\x91", "A"};

// What a field takes, in its blanks: the text sent trimmed.
std::string taken_sample(Kind kind) { return kind == Kind::Code ? "00101" : "1.50"; }

class NumberFields : public driver::receipts::testing::ReceiptsFixture {
 protected:
  void SetUp() override {
    ReceiptsFixture::SetUp();
    if (HasFatalFailure()) return;
    rt::register_library(dravek_exports());
    use_model("FP550");
  }

  // The export called as the host calls it: on the port the host holds
  // open, unless the export opens its own.
  rt::Value call_held(const Field& f, const std::string& number) {
    if (!f.opens_port) {
      EXPECT_TRUE(rt::call("OTVORIPORT", {}).value_or(rt::Value()).logical_or(false));
    }
    rt::Value result = rt::call(f.name, f.args(number)).value_or(rt::Value("no export"));
    if (!f.opens_port) (void)rt::call("ZATVORIPORT", {});
    return result;
  }

  std::vector<std::string> refused(const Field& f) const {
    std::vector<std::string> all = kNeverNumbers;
    // A payment without an amount pays the rest: blank is no amount there.
    if (f.command == 0x35)
      std::erase_if(all, [](const std::string& n) { return n.find_first_not_of(' ') == std::string::npos; });
    const std::vector<std::string>& own =
        f.kind == Kind::Quantity ? kNoQuantities : (f.kind == Kind::Price ? kNoPrices : kNoCodes);
    all.insert(all.end(), own.begin(), own.end());
    // "A" in place of a code deletes every article.
    if (std::string(f.name) == "FP550_ART_OBRISI") std::erase(all, "A");
    return all;
  }
};

TEST_F(NumberFields, ANumberTheDeviceCannotReadIsNeverSent) {
  for (const Field& f : fields()) {
    for (const std::string& number : refused(f)) {
      SCOPED_TRACE(std::string(f.name) + " " + f.label + " = \"" + number + "\"");
      // What the last exchange left stays; no sequence number is taken.
      for (const char* name : {"cFP_Odgovor", "cDataString", "c_PODACI", "lRet"})
        rt::vars::set_public(name, rt::Value("before"));
      rt::vars::set_public("nBrojac", rt::Value(40));
      const size_t frames = sim_->received().size();
      script({"1"});
      EXPECT_EQ(rt::to_literal(call_held(f, number)), f.failure);
      EXPECT_EQ(sim_->received().size(), frames) << "a frame went out";
      ASSERT_EQ(boxes().size(), 1u);
      const ui::LogEntry box = boxes()[0];
      EXPECT_EQ(box.lines.at(0), (f.label + (" = \"" + number + "\""))) << "the box names the field and what it holds";
      EXPECT_NE(box.lines.back().find("NIŠTA NIJE POSLATO"_w), std::string::npos) << box.lines.back();
      EXPECT_EQ(rt::vars::get("lRet"), rt::Value(false));
      EXPECT_EQ(rt::vars::get("nBrojac"), rt::Value(40));
      for (const char* name : {"cFP_Odgovor", "cDataString", "c_PODACI"})
        EXPECT_EQ(rt::vars::get(name), rt::Value("before")) << name;
    }
  }
}

TEST_F(NumberFields, ANumberGoesOutTrimmedOfBlanks) {
  for (const Field& f : fields()) {
    const std::string sample = taken_sample(f.kind);
    for (const std::string& number : {sample, " " + sample, sample + "  ", "  " + sample + "  "}) {
      SCOPED_TRACE(std::string(f.name) + " " + f.label + " = \"" + number + "\"");
      script(std::vector<std::string>(2, "1"));  // the article display's box
      mark();
      call_held(f, number);
      EXPECT_TRUE(sent_one_frame(f.command, f.data(sample)));
      if (!f.opens_port) {
        EXPECT_TRUE(boxes().empty());
      }
    }
  }
}

// The code as written, leading zeros and all, and the one-letter code of the
// deletion of every article.
TEST_F(NumberFields, AnArticleCodeGoesOutAsWritten) {
  sim_->set_rules("mode service");  // FP550 deletes all at once in service mode only
  for (const Field& f : fields()) {
    if (f.kind != Kind::Code) continue;
    for (const char* code : {"7", "0007", "99999", "000000000007"}) {
      SCOPED_TRACE(std::string(f.name) + " = \"" + code + "\"");
      script(std::vector<std::string>(2, "1"));
      mark();
      call_held(f, code);
      EXPECT_TRUE(sent_one_frame(f.command, f.data(code)));
    }
  }
  script({});
  mark();
  EXPECT_EQ(rt::to_literal(call_held(fields()[8], "A")), ".T.");
  EXPECT_TRUE(sent_one_frame(0x6B, "DA"));
  EXPECT_TRUE(boxes().empty());
}

// The programming whose code "1,5" programmed article 1 at 5.00 under the
// name "7.00,SEDAM", and said .T.
TEST_F(NumberFields, TheCommaThatProgrammedAnotherArticleIsRefused) {
  script({"1"});
  EXPECT_EQ(rt::to_literal(call_held(fields()[6], "1,5")), ".F.");
  EXPECT_TRUE(sim_->received().empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines.at(0), "PLU ŠIFRA ARTIKLA = \"1,5\""_w);
  EXPECT_EQ(boxes()[0].lines.at(1), "Fiskalni printer prima samo cifre, od 1 do 99999.");
  EXPECT_EQ(boxes()[0].title, "UPIS ARTIKLA U PRINTER");
}

TEST_F(NumberFields, InTestModeTheCommandsOwnBoxFollows) {
  test_mode_on();
  script({"1", "1"});
  const Field& sale = fields()[0];
  EXPECT_EQ(rt::to_literal(call_held(sale, "1,5")), ".F.");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].lines.at(0), "KOLIČINA = \"1,5\""_w);
  EXPECT_EQ(boxes()[1].title, "FI-02");
}

TEST_F(NumberFields, TheCommaThatMadeACheaperArticleIsRefused) {
  // A price with a decimal comma split the frame: the device read price 1
  // and the name "5,B9", and the call said .T.
  script({"1"});
  EXPECT_EQ(rt::to_literal(call_held(fields()[3], "1,5")), ".F.");
  EXPECT_TRUE(sim_->received().empty());
  script({});
  EXPECT_EQ(rt::to_literal(call_held(fields()[3], "1.5")), ".T.");
  std::vector<Frame> sent = frames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data,
            "P\xC0"
            "109,1.5,B9");
}

}  // namespace
