/*
 * Tests the parser by rendering each parsed Statement back to canonical text with describe and
 * comparing it with the expected text, so one table checks kind, names, messages and arguments
 * together. Bad lines must fail with a non-empty message, and parse_assignment is checked on one
 * valid pair and two rejected forms.
 */
#include "tools/kasa/script.h"

#include <gtest/gtest.h>

#include "runtime/literal.h"

namespace kasa {
namespace {

std::string describe(const Expression& e) {
  auto args = [&e] {
    std::string out = "(";
    for (size_t i = 0; i < e.args.size(); ++i)
      out +=
          (i ? ", " : "") + (e.args[i].reference.empty() ? rt::to_literal(e.args[i].value) : "@" + e.args[i].reference);
    return out + ")";
  };
  switch (e.kind) {
    case Expression::Kind::Literal:
      return rt::to_literal(e.value);
    case Expression::Kind::Call:
      // A Call always prints its parentheses, so OTVORIPORT and OTVORIPORT() both render as
      // OTVORIPORT(), while a Member prints none.
      return e.name + args();
    case Expression::Kind::Send:
      return e.name + ":" + e.message + args();
    case Expression::Kind::Member:
      return e.name + ":" + e.message;
  }
  // Reached only for a kind outside the enumerators.
  return "?";
}

std::string describe(const Statement& s) {
  switch (s.kind) {
    case Statement::Kind::Nothing:
      return "-";
    case Statement::Kind::Public:
      // Keywords render in upper case whatever the input, so goto 2 and public cFP compare equal
      // to upper-case text.
      return "PUBLIC " + s.name + " := " + describe(s.expr);
    case Statement::Kind::Evaluate:
      return describe(s.expr);
    case Statement::Kind::Use:
      return "USE " + describe(s.expr);
    case Statement::Kind::Goto:
      return "GOTO " + describe(s.expr);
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
      {"USE {\"SIF.DBF\", \"SIF_1\", \"SIF_2\"}", "USE {\"SIF.DBF\", \"SIF_1\", \"SIF_2\"}"},
      {"goto 2", "GOTO 2"},
      {"OTVORIPORT()", "OTVORIPORT()"},
      {"OTVORIPORT(NIL)", "OTVORIPORT(NIL)"},
      {"FP550_PROTOCOL(\"J\", \"X\", \"STATUS\", .T.)  # status", "FP550_PROTOCOL(\"J\", \"X\", \"STATUS\", .T.)"},
      {"F(1,,3)", "F(1, NIL, 3)"},
      {"MOSTRAN.LIST_BON", "MOSTRAN.LIST_BON()"},
      {"mostran.list_ful()", "mostran.list_ful()"},
      {"RACUN_DISPLAY_PRINTERA({\"001\", \"Hleb\", \"kom\", 1, 45.5, 45.5})",
       "RACUN_DISPLAY_PRINTERA({\"001\", \"Hleb\", \"kom\", 1, 45.5, 45.5})"},
      {"GETPRIVATEPROFILESTRINGA(\"PRINTER_CFG\", \"cFP\", \"\", @buf, 256, \"K.INI\")",
       "GETPRIVATEPROFILESTRINGA(\"PRINTER_CFG\", \"cFP\", \"\", @buf, 256, \"K.INI\")"},
      {"PUBLIC o := TINIFILE()", "PUBLIC o := TINIFILE()"},
      {"PUBLIC ini := klasa:New(\"/tmp/K.INI\")", "PUBLIC ini := klasa:New(\"/tmp/K.INI\")"},
      {"ini:ReadSections( @aSekcije )", "ini:ReadSections(@aSekcije)"},
      {"ini:FileName  # samo ime", "ini:FileName"},
      {"PUBLIC f := ini:FileName", "PUBLIC f := ini:FileName"},
  };
  // Names keep their case and blanks inside the parentheses vanish, as the mostran.list_ful() and
  // ini:ReadSections( @aSekcije ) cases show.
  for (const Case& c : cases) {
    Statement s;
    rt::Status parsed = parse_statement(c.line, s);
    ASSERT_TRUE(parsed.ok()) << c.line << ": " << parsed.message();
    EXPECT_EQ(describe(s), c.parsed) << c.line;
  }
}

TEST(Script, BadStatementsSayWhy) {
  // F(1 lacks the closing parenthesis, F(1) G has trailing text, (1) and o:(1) lack a name or a
  // message, MOSTRAN. and A.B.C leave a dot unread, and USE {} is an empty array.
  for (const char* bad :
       {"PUBLIC x", "PUBLIC := 1", "F(1", "F(1) G", "(1)", "F(\"a)", "F(@)", "o:", "o:(1)", "PUBLIC x := 1 2",
        "PUBLIC x := (1)", "USE 1", "USE {\"A\", 1}", "USE {}", "GOTO \"x\"", "MOSTRAN.", "A.B.C"}) {
    Statement s;
    rt::Status parsed = parse_statement(bad, s);
    EXPECT_FALSE(parsed.ok()) << bad;
    EXPECT_FALSE(parsed.message().empty()) << bad;
  }
}

TEST(Script, Assignment) {
  std::string name;
  rt::Value value;
  ASSERT_TRUE(parse_assignment("nBrojac=32", name, value).ok());
  EXPECT_EQ(name, "nBrojac");
  EXPECT_EQ(value, rt::Value(32));
  EXPECT_FALSE(parse_assignment("=1", name, value).ok());
  // A minus sign is not a name character, so the name a-b is rejected before its value is read.
  EXPECT_FALSE(parse_assignment("a-b=1", name, value).ok());
}

}  // namespace
}  // namespace kasa
