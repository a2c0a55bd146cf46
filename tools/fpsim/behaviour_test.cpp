#include "tools/fpsim/behaviour.h"

#include <gtest/gtest.h>

namespace {

TEST(SimRules, CommandRulesWinOverTheGeneralOnes) {
  fpsim::Rules rules;
  std::string error;
  ASSERT_TRUE(rules.add_text("* syn 2\n* late 10\n4A split 3 7   # pieces\n0x4a data A B\n21 silent\n", error))
      << error;
  fpsim::Behaviour status = rules.for_command(0x4A);
  EXPECT_EQ(status.syn_count, 2);
  EXPECT_EQ(status.syn_gap_ms, 5);
  EXPECT_EQ(status.late_ms, 10);
  EXPECT_EQ(status.split_bytes, 3);
  EXPECT_EQ(status.split_gap_ms, 7);
  EXPECT_EQ(status.data, "A B");
  EXPECT_TRUE(rules.for_command(0x21).silent.value_or(false));
  EXPECT_FALSE(rules.for_command(0x50).silent.value_or(false));
  EXPECT_EQ(rules.for_command(0x50).syn_count, 2);
}

TEST(SimRules, ARuleForTheStartOfTheDataWinsForThoseFramesOnly) {
  fpsim::Rules rules;
  std::string error;
  ASSERT_TRUE(rules.add_text("* late 5\n6B data P\n6B/I data 32,03000,00005\n6B/IX silent\n", error)) << error;
  EXPECT_EQ(rules.for_frame(0x6B, "I").data, "32,03000,00005");
  EXPECT_EQ(rules.for_frame(0x6B, "I").late_ms, 5);
  EXPECT_TRUE(rules.for_frame(0x6B, "IX").silent.value_or(false)) << "the longer start wins";
  EXPECT_EQ(rules.for_frame(0x6B, "N").data, "P");
  EXPECT_FALSE(rules.for_frame(0x45, "I").data);
  EXPECT_FALSE(rules.add_line("zz/I silent", error));
}

TEST(SimRules, ReadsBytesAndRefusesNonsense) {
  fpsim::Rules rules;
  std::string error;
  ASSERT_TRUE(rules.add_line("30 raw 01 ff 0x03", error)) << error;
  ASSERT_TRUE(rules.add_line("30 status 80 81 82 83 84 85", error)) << error;
  EXPECT_EQ(rules.for_command(0x30).raw, std::string("\x01\xFF\x03"));
  EXPECT_EQ(rules.for_command(0x30).status, std::string("\x80\x81\x82\x83\x84\x85"));
  ASSERT_TRUE(rules.add_line("30 normal", error));
  EXPECT_FALSE(rules.for_command(0x30).raw);
  for (const char* bad : {"zz silent", "30", "30 late", "30 late x", "30 status 80", "30 dance"})
    EXPECT_FALSE(rules.add_line(bad, error)) << bad;
}

TEST(SimRules, AModeLineSwitchesServiceModeAndNoLineKeepsIt) {
  std::string error;
  fpsim::Rules none;
  ASSERT_TRUE(none.add_text("3D late 5\n", error)) << error;
  EXPECT_FALSE(none.service_mode());
  fpsim::Rules service;
  ASSERT_TRUE(service.add_text("mode service   # a person turns the key\n3D late 5\n", error)) << error;
  EXPECT_EQ(service.service_mode(), true);
  EXPECT_EQ(service.for_command(0x3D).late_ms, 5);
  ASSERT_TRUE(service.add_line("mode sales", error));
  EXPECT_EQ(service.service_mode(), false);
  for (const char* bad : {"mode", "mode servis", "mode service now"}) EXPECT_FALSE(service.add_line(bad, error)) << bad;
  EXPECT_EQ(service.service_mode(), false);
}

}  // namespace
