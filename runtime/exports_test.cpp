/*
 * Registers two small tables, PRVA and DRUGA, before each test and makes calls by name through
 * them. The tests cover lookup in any case within one library or across both, a private frame for
 * each call, and exceptions turned into run-time errors while program end passes through. They
 * also cover argument kinds checked before the function runs, and arguments passed by reference.
 * The counter sends and each handler's result show whether a function actually ran.
 */
#include "runtime/exports.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/errors.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "testing/process_state.h"

namespace rt {
namespace {

Value count_args(const Args& a) { return Value(static_cast<double>(a.count())); }
// Reports that the private it just made exists; the test then finds it gone outside the call.
Value set_private(const Args&) {
  vars::assign("cTrag", "u pozivu");
  return Value(vars::exists("cTrag"));
}
Value throws(const Args&) { throw std::runtime_error("boom"); }
Value ends(const Args&) { end_program(); }
Value first_lib(const Args&) { return Value("prva"); }
Value second_lib(const Args&) { return Value("druga"); }

// Counts runs of send and is reset before each case, so a call stopped by its argument check
// leaves it at 0.
int sends = 0;
Value send(const Args& a) {
  ++sends;
  return Value(a[0].text_or("") + "/" + std::to_string(a.count()));
}

// Sets its first argument. The tests expect this to reach the caller's variable through a
// reference, and to leave a by-value argument and the returned value as they were.
Value fill(const Args& a) {
  a.set(0, Value("pun"));
  return Value(a[0]);
}

// SALJI's kinds give seven optional places, a required text at 8 and an optional array of texts at
// 9. BROJ's null kinds and TRAG's empty ones check nothing, and ISTO appears in both libraries to
// test the order.
const ExportEntry kOne[] = {
    {"PUNI", fill, "x"}, {"BROJ", count_args, nullptr}, {"TRAG", set_private, ""},  {"PUCA", throws, ""},
    {"KRAJ", ends, ""},  {"ISTO", first_lib, ""},       {"SALJI", send, "cnldaoxCt"}};
const ExportEntry kTwo[] = {{"ISTO", second_lib, ""}};
const ExportTable kTableOne{"PRVA", kOne, std::size(kOne)};
const ExportTable kTableTwo{"DRUGA", kTwo, std::size(kTwo)};

// PRVA is registered first, so an unqualified ISTO reaches PRVA's entry.
class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    register_library(&kTableOne);
    register_library(&kTableTwo);
  }
  testkit::ProcessStateGuard state_;
};

// An explicit NIL counts as an argument, and names match in any case.
TEST_F(Exports, CountIsKeptApartFromNil) {
  EXPECT_EQ(*call("broj", Args{}), Value(0));
  EXPECT_EQ(*call("BROJ", Args{Value()}), Value(1));
  EXPECT_EQ(*call("PRVA", "Broj", Args{1, 2}), Value(2));
}

TEST_F(Exports, LookupByLibraryAndAcrossLibraries) {
  EXPECT_EQ(*call("DRUGA", "ISTO", Args{}), Value("druga"));
  EXPECT_EQ(*call("ISTO", Args{}), Value("prva"));
  EXPECT_FALSE(call("NOSUCH", Args{}).has_value());
  // A qualified lookup does not fall back to PRVA, which does have BROJ.
  EXPECT_FALSE(call("DRUGA", "BROJ", Args{}).has_value());
}

TEST_F(Exports, EveryCallHasItsOwnPrivateFrame) {
  EXPECT_EQ(*call("TRAG", Args{}), Value(true));
  EXPECT_FALSE(vars::exists("cTrag"));
}

TEST_F(Exports, NoExceptionLeavesButProgramEnd) {
  std::vector<Error> seen;
  ErrorHandler before = install_error_handler([&](const Error& e) {
    seen.push_back(e);
    return Value();
  });
  EXPECT_TRUE(call("PUCA", Args{})->is_nil());
  install_error_handler(before);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].operation, "PUCA");
  EXPECT_NE(seen[0].description.find("boom"), std::string::npos);
  // From here on, program end throws instead of ending the process, so it can be seen passing
  // through the boundary.
  use_throwing_program_end();
  EXPECT_THROW(call("KRAJ", Args{}), ProgramEnd);
}

// The kinds of an entry are checked before the function runs: a present
// argument of another kind, or a required one left out, is a run-time error
// naming the export and the argument, and the function does not run.
TEST_F(Exports, ArgumentsOfTheWrongKindStopTheCallBeforeItRuns) {
  Value arr = Value::array({1});
  struct Case {
    const char* name;
    Args args;
    int bad_argument;  // 0: the call runs
    const char* expected;
  };
  const Value kDate(Date::from_ymd(2024, 1, 31));
  // A failing case gives arguments only up to its misfit. The test expects a single error, for
  // that argument, so later places such as the required eighth may stay left out.
  const Case cases[] = {
      {"all kinds", Args{"a", 1, true, kDate, arr, Value(), 5, "z"}, 0, ""},
      {"NIL and missing optional places", Args{Value(), Value(), Value(), Value(), Value(), Value(), Value(), "z"}, 0,
       ""},
      {"number for a text", Args{101, 1, true, kDate, arr, Value(), 5, "z"}, 1, "tekst"},
      {"text for a number", Args{"a", "12.5", true}, 2, "broj"},
      {"number for a logical", Args{"a", 1, 1}, 3, "logi\xe8ka vrednost"},
      {"text for a date", Args{"a", 1, true, "31.01.2024"}, 4, "datum"},
      {"text for an array", Args{"a", 1, true, kDate, "{}"}, 5, "niz"},
      {"array for an object", Args{"a", 1, true, kDate, arr, arr}, 6, "objekat"},
      {"required text left out", Args{"a", 1, true, kDate, arr, Value(), 5}, 8, "tekst"},
      {"required text given NIL", Args{"a", 1, true, kDate, arr, Value(), 5, Value()}, 8, "tekst"},
      {"an array of texts", Args{"a", 1, true, kDate, arr, Value(), 5, "z", Value::array({"x", ""})}, 0, ""},
      {"an empty array of texts", Args{"a", 1, true, kDate, arr, Value(), 5, "z", Value::array()}, 0, ""},
      {"a number among the texts", Args{"a", 1, true, kDate, arr, Value(), 5, "z", Value::array({"x", 1})}, 9,
       "niz tekstova"},
      {"NIL among the texts", Args{"a", 1, true, kDate, arr, Value(), 5, "z", Value::array({Value()})}, 9,
       "niz tekstova"},
      {"a text for an array of texts", Args{"a", 1, true, kDate, arr, Value(), 5, "z", "x"}, 9, "niz tekstova"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Error> seen;
    ErrorHandler before = install_error_handler([&](const Error& e) {
      seen.push_back(e);
      // This result becomes the result of the stopped call.
      return Value("handled");
    });
    sends = 0;
    Value result = *call("SALJI", c.args);
    install_error_handler(before);
    if (c.bad_argument == 0) {
      EXPECT_EQ(sends, 1);
      EXPECT_TRUE(seen.empty());
      continue;
    }
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(result, Value("handled"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].operation, "SALJI");
    EXPECT_EQ(seen[0].argument, c.bad_argument);
    EXPECT_EQ(seen[0].expected, c.expected);
  }
}

TEST_F(Exports, ArgumentsPastTheDeclaredOnesAndUndeclaredEntriesAreNotChecked) {
  // The tenth and eleventh arguments lie past the kinds and go unchecked; the count 11 shows they
  // were passed.
  EXPECT_EQ(*call("SALJI", Args{"a", 1, true, Value(), Value(), Value(), 5, "z", Value(), 99, "x"}), Value("a/11"));
  EXPECT_EQ(*call("BROJ", Args{1, "a"}), Value(2));
}

TEST_F(Exports, ByReferenceArgumentsAreCheckedAsTheVariableHolds) {
  // The variable holds a number where SALJI's first place expects a text, so the function never
  // runs.
  vars::set_public("cBuf", Value(12));
  Args args;
  args.push_reference(vars::find("cBuf"));
  sends = 0;
  ErrorHandler before = install_error_handler([](const Error&) { return Value(); });
  call("SALJI", args);
  install_error_handler(before);
  EXPECT_EQ(sends, 0);
}

TEST_F(Exports, ACalleeWritesTheCallersVariableOnlyThroughAReference) {
  vars::set_public("cBuf", Value("prazan"));
  Args by_ref;
  by_ref.push_reference(vars::find("cBuf"));
  EXPECT_EQ(*call("PUNI", by_ref), Value("pun"));
  EXPECT_EQ(vars::get("cBuf"), Value("pun"));

  vars::set_public("cBuf", Value("prazan"));
  EXPECT_EQ(*call("PUNI", Args{vars::get("cBuf")}), Value("prazan"));
  EXPECT_EQ(vars::get("cBuf"), Value("prazan"));
}

TEST_F(Exports, DefaultProgramEndRunsCleanupsAndExitsWithThree) {
  reset_program_end_hook();  // in place of the tests' throwing one
  // EXPECT_EXIT runs the block in a child process, and the cleanup's line on stderr shows that
  // cleanups ran before the exit.
  EXPECT_EXIT(
      {
        add_program_end_cleanup([] { std::fputs("zatvoreno\n", stderr); });
        call("KRAJ", Args{});
      },
      ::testing::ExitedWithCode(kProgramEndStatus), "zatvoreno");
}

}  // namespace
}  // namespace rt
