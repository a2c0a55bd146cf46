#include "platform/ui/engine_causes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "testing/english_words.h"
#include "testing/process_state.h"

namespace ui {
namespace {

// ---- Every row, as a box shows it ----

// The placeholders' names of a row's text, in order.
std::vector<std::string> holes_of(const std::string& text) {
  std::vector<std::string> out;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1))
    out.push_back(text.substr(open + 1, text.find('}', open) - open - 1));
  return out;
}

// A row's text with each placeholder filled: a kept one with a name of its
// own, a cause with the system's reason for a full disk, a term with a
// field; `serbian` gives the filling as the box tells it.
std::string filled(const std::string& text, bool serbian) {
  std::string out = text;
  int n = 0;
  for (size_t open = out.find('{'); open != std::string::npos; open = out.find('{', open)) {
    const size_t close = out.find('}', open);
    const std::string name = out.substr(open + 1, close - open - 1);
    std::string with = "V" + std::to_string(++n) + "_" + name.substr(0, 1);
    if (name == "cause") with = serbian ? "disk je pun" : std::strerror(ENOSPC);
    if (name == "term") with = serbian ? "polje KUDS_" : "field KUDS_";
    out.replace(open, close - open + 1, with);
    open += with.size();
  }
  return out;
}

// Each cause of the engine, in a table box after the table's name, is told
// in Serbian with the names and numbers the engine gave, and no English word
// is left: a row missing, a row a more general one shadows, a placeholder
// lost or a Serbian text with English in it shows here, row by row.
TEST(EngineCauses, EveryCauseIsToldInSerbianInABox) {
  testkit::ProcessStateGuard state;
  for (const CauseText& row : engine_causes()) {
    SCOPED_TRACE(row.english);
    std::vector<std::string> english = holes_of(row.english), serbian = holes_of(row.serbian);
    EXPECT_EQ(std::multiset<std::string>(english.begin(), english.end()),
              std::multiset<std::string>(serbian.begin(), serbian.end()));
    EXPECT_EQ(row.english.find("}{"), std::string::npos) << "two placeholders side by side";

    ScriptedFrontEnd& fe = install_script({"1"});
    Box box;
    box.kind = BoxKind::Error;
    box.lines = {"Tabela je oštećena:"_w, "KUP.DBF: " + filled(row.english, false)};
    message(box);
    ASSERT_EQ(fe.log().size(), 1u);
    const std::string shown = fe.log()[0].lines.at(1);
    EXPECT_EQ(shown, "KUP.DBF: " + filled(row.serbian, true));
    EXPECT_EQ(testkit::english_words(shown), std::vector<std::string>{}) << rt::cp1250_to_utf8(shown);
  }
}

// ---- Every text of the engine has its row ----

struct Literal {
  std::string text;  // as the program has it, escapes undone
  int line = 0;
  std::string call;  // the function whose argument it is, or ""
};

// The string literals of a C++ source, comments and #include lines left
// out, each with the call it is an argument of.
std::vector<Literal> literals_of(const std::string& src) {
  std::vector<Literal> out;
  std::vector<std::string> calls;  // open parentheses, innermost last
  int line = 1;
  std::string word;  // the identifier just before, for a "("
  for (size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (c == '\n') ++line;
    if (src.compare(i, 2, "//") == 0 || (c == '#' && src.compare(i, 8, "#include") == 0)) {
      i = src.find('\n', i) - 1;
      continue;
    }
    if (src.compare(i, 2, "/*") == 0) {
      const size_t end = src.find("*/", i + 2);
      for (size_t k = i; k < end; ++k) line += src[k] == '\n';
      i = end + 1;
      continue;
    }
    if (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
      for (++i; src[i] != '\''; ++i)
        if (src[i] == '\\') ++i;
      continue;
    }
    if (c == '"') {
      Literal lit{.text = {}, .line = line, .call = calls.empty() ? "" : calls.back()};
      for (++i; src[i] != '"'; ++i) {
        if (src[i] == '\\') ++i;
        lit.text += src[i];
      }
      out.push_back(std::move(lit));
      word.clear();
      continue;
    }
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      const bool in_word = i > 0 && (std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_');
      word = (in_word ? word : "") + c;
      continue;
    }
    if (c == '(') calls.push_back(word);
    if (c == ')' && !calls.empty()) calls.pop_back();
    if (!std::isspace(static_cast<unsigned char>(c))) word.clear();
  }
  return out;
}

// Texts of the engine that are no cause: the names of its test seams and
// the reasons of checks that stop the program or the build.
bool no_cause(const Literal& lit) {
  static const std::set<std::string, std::less<>> kCalls = {
      "reach", "write_point", "update_crash_point", "static_assert", "TABLES_INVARIANT", "fprintf"};
  return kCalls.contains(lit.call);
}

bool has_word(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (std::islower(static_cast<unsigned char>(text[i])) && std::islower(static_cast<unsigned char>(text[i + 1])))
      return true;
  return false;
}

// What a literal says, without the ": " that joins it to a name before or
// a reason after.
std::string said(std::string text) {
  const std::string edge = " :";
  text.erase(0, text.find_first_not_of(edge));
  const size_t last = text.find_last_not_of(edge);
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// Every English text the table engine puts into a status stands in a row
// (a new cause without its Serbian fails here, naming its file and line),
// so that no box shows it in English.
TEST(EngineCauses, EveryTextOfTheEngineHasItsRow) {
  const char* source = std::getenv("KASA_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path engine = std::filesystem::path(source) / "platform" / "tables";
  int sources = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(engine)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if ((ext != ".cpp" && ext != ".h") || name.find("_test") != std::string::npos ||
        name.find("_benchmark") != std::string::npos || name.find("_fuzz") != std::string::npos ||
        name.find("fixture") != std::string::npos)
      continue;
    ++sources;
    std::ifstream in(entry.path());
    std::stringstream src;
    src << in.rdbuf();
    for (const Literal& lit : literals_of(src.str())) {
      const std::string text = said(lit.text);
      if (!has_word(text) || no_cause(lit)) continue;
      bool listed = false;
      for (const CauseText& row : engine_causes()) listed = listed || row.english.find(text) != std::string::npos;
      EXPECT_TRUE(listed) << std::filesystem::relative(entry.path(), source).string() << ":" << lit.line << ": \""
                          << lit.text << "\" is in no row of platform/ui/engine_causes.cpp";
    }
  }
  EXPECT_GT(sources, 20) << "the engine's sources were not found under " << engine;
}

}  // namespace
}  // namespace ui
