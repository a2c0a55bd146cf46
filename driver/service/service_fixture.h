// Tests only: the receipts fixture (fpsim on COM1 over a real pseudo-terminal,
// the scripted front end, a program folder) with what the service tests need:
// a level-7 access code, boxes as "title|line;line" with their kind, and the
// simulator's rules.
#pragma once

#include <string>
#include <vector>

#include "driver/receipts/receipts_fixture.h"
#include "platform/base/access_code.h"
#include "platform/ini/ini_file.h"
#include "runtime/xbase_date.h"

namespace driver::service::testing {

using receipts::testing::Frame;

class ServiceFixture : public receipts::testing::ReceiptsFixture {
 protected:
  void SetUp() override {
    ReceiptsFixture::SetUp();
    use_model("DP35");
  }

  // The service access code (level 7) is `code`.
  void set_service_code(const std::string& code) {
    ASSERT_TRUE(ini::write_value(base::access_code_file(), "SIFRE", "nivo7", base::hash_access_code(code)).ok());
  }

  // The device stays silent from the next frame on.
  void silent_device() { sim_->set_rules("* silent"); }

  // Kinds of the log entries that ask or show something, in order:
  // "box", "question", "choice", "secret", "form".
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const ui::LogEntry& e : ui_->log()) {
      switch (e.kind) {
        case ui::LogEntry::Kind::Box:
          out.push_back("box");
          break;
        case ui::LogEntry::Kind::Question:
          out.push_back("question");
          break;
        case ui::LogEntry::Kind::Choice:
          out.push_back("choice");
          break;
        case ui::LogEntry::Kind::Secret:
          out.push_back("secret");
          break;
        case ui::LogEntry::Kind::Form:
          out.push_back("form");
          break;
        default:
          break;
      }
    }
    return out;
  }

  // The log entries of one kind.
  std::vector<ui::LogEntry> entries(ui::LogEntry::Kind kind) const {
    std::vector<ui::LogEntry> out;
    for (const ui::LogEntry& e : ui_->log())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
};

}  // namespace driver::service::testing
