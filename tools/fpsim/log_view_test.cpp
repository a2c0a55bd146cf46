// The readable frame log.
#include "tools/fpsim/log_view.h"

#include <gtest/gtest.h>

namespace {

TEST(LogView, OneLinePerFrameWithThePasswordHidden) {
  // The RX frame opens a receipt (0x30) with password 4826, the TX answer comes after a SYN, and
  // the BAD line is no frame.
  std::string log =
      "RX 01 2D 21 30 31 3B 34 38 32 36 2C 31 05 30 31 35 3B 03\n"
      "TX 16 01 2C 21 30 30 30 30 31 04 80 80 88 80 80 80 05 30 30 30 30 03\n"
      "BAD check 01 24 21 21 05 30 30 30 30 03\n";
  std::string text = fpsim::readable_log(log);
  EXPECT_NE(text.find("-> #21 30 open fiscal receipt       \"1;****,1\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SYN \"0001\"  status 80 80 88 80 80 80\n"), std::string::npos) << text;
  EXPECT_NE(text.find("BAD check"), std::string::npos) << text;
  // The password must appear nowhere in the output.
  EXPECT_EQ(text.find("4826"), std::string::npos) << text;
}

}  // namespace
