// Tests only: the receipts' fixture (fpsim on COM1 over a pseudo-terminal,
// the scripted front end) with the model in use and what the article and
// operator tests look at besides boxes: questions and prompts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/articles/work_list.h"
#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/receipts_fixture.h"
#include "platform/base/access_code.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/typed_ini.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/scripted_front_end.h"
#include "testing/status_checks.h"

namespace driver::articles::testing {

// The scripted front end, with something done once the first question has
// been answered.
class AfterTheAnswer : public ui::ScriptedFrontEnd {
 public:
  AfterTheAnswer(std::vector<std::string> lines, std::function<void()> then)
      : ScriptedFrontEnd(std::move(lines)), then_(std::move(then)) {}
  bool question(const ui::Box& box) override {
    bool yes = ScriptedFrontEnd::question(box);
    if (then_) std::exchange(then_, nullptr)();
    return yes;
  }

 private:
  std::function<void()> then_;
};

class ArticlesFixture : public receipts::testing::ReceiptsFixture {
 protected:
  void SetUp() override {
    ReceiptsFixture::SetUp();
    use_model("FP550");
    rt::vars::set_public("nBrojac", 32);
  }

  // A device ready to sell, as a shop sets one up: the service code 7777 at
  // level 7, the register's VAT settings, and articles 00101 and 00102 at
  // 1.00 in the 20 % group programmed in the device.
  void set_up_selling_device() {
    ASSERT_TRUE(ini::write_value(base::access_code_file(), "SIFRE", "nivo7", base::hash_access_code("7777")).ok());
    ASSERT_TRUE(ini::INI_WRITE("C", "PDV", "PDVgrupe", rt::Value("000000201000000000"), file("KASA.INI")));
    ASSERT_TRUE(ini::INI_WRITE("C", "PDV", "PDVflag", rt::Value("010110000"), file("KASA.INI")));
    ASSERT_TRUE(driver::link::open_model_port(false));
    for (const char* plu : {"00101", "00102"})
      ASSERT_TRUE(
          call(&driver::receipts::FP550_ART_UPISI, {"", plu, "1.00", std::string("ART ") + plu, 20}).logical_or(false));
    EXPECT_TRUE(driver::link::close_model_port());
  }

  // The answers as script() takes them; once the first question is answered
  // the port no longer initialises, so what a command read before the
  // question still reads and the opening after it fails.
  void script_breaking_the_port_on_the_answer(std::vector<std::string> lines) {
    script_after_the_answer(std::move(lines), [this] { break_line_settings("FP550"); });
  }
  // The answers as script() takes them; `then` runs once the first question
  // is answered.
  void script_after_the_answer(std::vector<std::string> lines, std::function<void()> then) {
    auto fe = std::make_unique<AfterTheAnswer>(std::move(lines), std::move(then));
    ui_ = fe.get();
    ui::set_front_end(std::move(fe));
  }

  // Rows of a work list made for a test.
  struct Row {
    const char* code;
    const char* name;
    double rate;
    double price;
    const char* link = "";
    const char* barcode = "";
    double sold = 0, value = 0, vat = 0;
  };
  void make_list(const std::vector<Row>& rows) {
    ASSERT_TRUE(create_work_list(work_list_file()));
    ASSERT_NE(open_work_list(work_list_file()), 0);
    for (const Row& r : rows) {
      ASSERT_TRUE(tables::append_blank().ok());
      EXPECT_OK(tables::replace("ROBS_", r.code));
      EXPECT_OK(tables::replace("ROBN_", r.name));
      EXPECT_OK(tables::replace("PPUP_", r.rate));
      EXPECT_OK(tables::replace("CENA_MPR_", r.price));
      EXPECT_OK(tables::replace("VEZA_", r.link));
      EXPECT_OK(tables::replace("ROBK_", r.barcode));
      EXPECT_OK(tables::replace("ZALI_", r.sold));
      EXPECT_OK(tables::replace("CENA_FAK_", r.value));
      EXPECT_OK(tables::replace("CENA_NAB_", r.vat));
      EXPECT_OK(tables::replace("DOBK_", "14.12.2026 09:30:00"));
    }
    EXPECT_OK(tables::close_area());
    tables::select_area(1);
  }

  // The report text file's lines without their margin.
  std::vector<std::string> printout() const {
    std::string text = read("IZVESTAJ.TXT");
    if (text == "<missing>") return {};
    std::vector<std::string> lines;
    if (text.rfind("\r\n", 0) != 0) return {"<does not start with CR LF>"};
    for (size_t at = 0; at != std::string::npos;) {
      size_t next = text.find("\r\n", at + 2);
      std::string line = text.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      lines.push_back(line.rfind("  ", 0) == 0 ? line.substr(2) : "<no margin>" + line);
      at = next;
    }
    return lines;
  }

  // Log entries of one kind as "title|line;line=answer".
  std::vector<std::string> logged(ui::LogEntry::Kind kind) const {
    std::vector<std::string> out;
    for (const ui::LogEntry& e : ui_->log()) {
      if (e.kind != kind) continue;
      std::string t = e.title + "|";
      for (size_t i = 0; i < e.lines.size(); ++i) t += (i ? ";" : "") + e.lines[i];
      out.push_back(t + "=" + e.answer);
    }
    return out;
  }

  // An array of texts as one "a|b|c" text.
  static std::string texts(const rt::Value& v) {
    if (!v.is_array()) return "<not an array>";
    std::string out;
    for (size_t i = 0; i < v.as_array().size(); ++i) out += (i ? "|" : "") + v.as_array()[i].text_or("<?>");
    return out;
  }
};

}  // namespace driver::articles::testing
