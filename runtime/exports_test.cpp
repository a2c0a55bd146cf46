#include "runtime/exports.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/named_vars.h"
#include "runtime/program_end.h"

namespace rt {
namespace {

Value count_args(const Args& a) { return Value(static_cast<double>(a.count())); }
Value set_private(const Args&) {
  vars::assign("cTrag", "u pozivu");
  return Value(vars::exists("cTrag"));
}
Value throws(const Args&) { throw std::runtime_error("boom"); }
Value ends(const Args&) {
  end_program();
}
Value first_lib(const Args&) { return Value("prva"); }
Value second_lib(const Args&) { return Value("druga"); }

const ExportEntry kOne[] = {{"BROJ", count_args}, {"TRAG", set_private}, {"PUCA", throws}, {"KRAJ", ends}, {"ISTO", first_lib}};
const ExportEntry kTwo[] = {{"ISTO", second_lib}};
const ExportTable kTableOne{"PRVA", kOne, std::size(kOne)};
const ExportTable kTableTwo{"DRUGA", kTwo, std::size(kTwo)};

class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    unregister_all_libraries();
    register_library(&kTableOne);
    register_library(&kTableTwo);
    vars::reset_all();
  }
  void TearDown() override {
    unregister_all_libraries();
    reset_program_end_hook();
  }
};

TEST_F(Exports, CountIsKeptApartFromNil) {
  EXPECT_EQ(*call("broj", Args{}), Value(0));
  EXPECT_EQ(*call("BROJ", Args{Value()}), Value(1));
  EXPECT_EQ(*call("PRVA", "Broj", Args{1, 2}), Value(2));
}

TEST_F(Exports, LookupByLibraryAndAcrossLibraries) {
  EXPECT_EQ(*call("DRUGA", "ISTO", Args{}), Value("druga"));
  EXPECT_EQ(*call("ISTO", Args{}), Value("prva"));
  EXPECT_FALSE(call("NOSUCH", Args{}).has_value());
  EXPECT_FALSE(call("DRUGA", "BROJ", Args{}).has_value());
}

TEST_F(Exports, EveryCallHasItsOwnPrivateFrame) {
  EXPECT_EQ(*call("TRAG", Args{}), Value(true));
  EXPECT_FALSE(vars::exists("cTrag"));
}

TEST_F(Exports, NoExceptionLeavesButProgramEnd) {
  EXPECT_TRUE(call("PUCA", Args{})->is_nil());
  use_throwing_program_end();
  EXPECT_THROW(call("KRAJ", Args{}), ProgramEnd);
}

TEST_F(Exports, DefaultProgramEndRunsCleanupsAndExitsWithThree) {
  EXPECT_EXIT(
      {
        add_program_end_cleanup([] { std::fputs("zatvoreno\n", stderr); });
        call("KRAJ", Args{});
      },
      ::testing::ExitedWithCode(kProgramEndStatus), "zatvoreno");
}

}  // namespace
}  // namespace rt
