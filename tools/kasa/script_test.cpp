#include "tools/kasa/script.h"

#include <gtest/gtest.h>

#include "runtime/literal.h"

namespace kasa {
namespace {

std::string describe(const Statement& s) {
  switch (s.kind) {
    case Statement::Kind::Nothing:
      return "-";
    case Statement::Kind::Public:
      return "PUBLIC " + s.name + " := " + rt::to_literal(s.value);
    case Statement::Kind::Call: {
      std::string out = s.name + "(";
      for (size_t i = 0; i < s.args.size(); ++i) out += (i ? ", " : "") + rt::to_literal(s.args[i]);
      return out + ")";
    }
    case Statement::Kind::Use:
      return "USE " + rt::to_literal(s.value);
    case Statement::Kind::Goto:
      return "GOTO " + rt::to_literal(s.value);
  }
  return "?";
}

TEST(Script, Statements) {
  struct Case {
    const char* line;
    const char* parsed;
  } cases[] = {
      {"", "-"},
      {"   # komentar", "-"},
      {"PUBLIC nBrojac := 32", "PUBLIC nBrojac := 32"},
      {"public cFP := \"FP550\"", "PUBLIC cFP := \"FP550\""},
      {"OTVORIPORT", "OTVORIPORT()"},
      {"USE \"OSOBE.DBF\"", "USE \"OSOBE.DBF\""},
      {"goto 2", "GOTO 2"},
      {"OTVORIPORT()", "OTVORIPORT()"},
      {"OTVORIPORT(NIL)", "OTVORIPORT(NIL)"},
      {"FP550_PROTOCOL(\"J\", \"X\", \"STATUS\", .T.)  # status", "FP550_PROTOCOL(\"J\", \"X\", \"STATUS\", .T.)"},
      {"F(1,,3)", "F(1, NIL, 3)"},
      {"MOSTRAN.LIST_BON", "MOSTRAN.LIST_BON()"},
      {"mostran.list_ful()", "mostran.list_ful()"},
      {"RACUN_DISPLAY_PRINTERA({\"001\", \"Hleb\", \"kom\", 1, 45.5, 45.5})",
       "RACUN_DISPLAY_PRINTERA({\"001\", \"Hleb\", \"kom\", 1, 45.5, 45.5})"},
  };
  for (const Case& c : cases) {
    Statement s;
    std::string error;
    ASSERT_TRUE(parse_statement(c.line, s, error)) << c.line << ": " << error;
    EXPECT_EQ(describe(s), c.parsed) << c.line;
  }
}

TEST(Script, BadStatementsSayWhy) {
  for (const char* bad : {"PUBLIC x", "PUBLIC := 1", "F(1", "F(1) G", "(1)", "F(\"a)", "USE 1", "GOTO \"x\"", "MOSTRAN.", "A.B.C"}) {
    Statement s;
    std::string error;
    EXPECT_FALSE(parse_statement(bad, s, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(Script, Assignment) {
  std::string name, error;
  rt::Value value;
  ASSERT_TRUE(parse_assignment("nBrojac=32", name, value, error));
  EXPECT_EQ(name, "nBrojac");
  EXPECT_EQ(value, rt::Value(32));
  EXPECT_FALSE(parse_assignment("=1", name, value, error));
  EXPECT_FALSE(parse_assignment("a-b=1", name, value, error));
}

}  // namespace
}  // namespace kasa
