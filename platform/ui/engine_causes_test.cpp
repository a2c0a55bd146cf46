#include "platform/ui/engine_causes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cause.h"
#include "runtime/cp1250.h"
#include "runtime/status.h"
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

// A status carrying `form`'s cause about KUP.DBF, each placeholder filled
// as filled() fills it: a cause with the system's reason for a full disk,
// a term with a field, as the engine gives them.
rt::Status status_of(const rt::CauseForm& form) {
  std::vector<rt::CauseArg> args;
  int n = 0;
  for (const std::string& name : holes_of(std::string(form.english))) {
    const std::string kept = "V" + std::to_string(++n) + "_" + name.substr(0, 1);
    if (name == "cause") args.emplace_back(name, std::strerror(ENOSPC));
    else if (name == "term") args.emplace_back(name, rt::Status::invalid("", rt::CauseId::TermField, {{"field", "KUDS_"}}));
    else args.emplace_back(name, kept);
  }
  return rt::Status::corruption("KUP.DBF", form.id, std::move(args));
}

// Every cause id has its Serbian row, once, with the placeholders of its
// English form; a status carrying it is told in a table box in Serbian with
// the names and numbers the engine gave, and no English word is left. A
// cause added without its Serbian, a placeholder lost or a Serbian text
// with English in it shows here, cause by cause.
TEST(EngineCauses, EveryCauseIsToldInSerbianInABox) {
  testkit::ProcessStateGuard state;
  std::map<rt::CauseId, int> rows;
  for (const CauseText& row : engine_causes()) ++rows[row.id];
  const std::vector<rt::CauseForm>& forms = rt::cause_forms();
  for (size_t i = 0; i < forms.size(); ++i) {
    const rt::CauseForm& form = forms[i];
    SCOPED_TRACE(std::string(form.english));
    ASSERT_EQ(static_cast<size_t>(form.id), i) << "the forms are not in the order of their ids";
    EXPECT_EQ(rows[form.id], 1) << "a cause needs exactly one Serbian row";
    const std::string* serbian = serbian_form(form.id);
    ASSERT_NE(serbian, nullptr);
    std::vector<std::string> english = holes_of(std::string(form.english)), held = holes_of(*serbian);
    EXPECT_EQ(std::multiset<std::string>(english.begin(), english.end()),
              std::multiset<std::string>(held.begin(), held.end()));
    EXPECT_EQ(form.english.find("}{"), std::string::npos) << "two placeholders side by side";

    const rt::Status st = status_of(form);
    EXPECT_EQ(st.message(), "KUP.DBF: " + filled(std::string(form.english), false));
    ScriptedFrontEnd& fe = install_script({"1", "1"});
    Box box;
    box.kind = BoxKind::Error;
    box.lines = {"Tabela je oštećena:"_w, serbian_cause(st)};
    message(box);
    // A line that holds the cause only as its English text reads the same.
    box.lines[1] = st.message();
    message(box);
    ASSERT_EQ(fe.log().size(), 2u);
    const std::string shown = fe.log()[0].lines.at(1);
    EXPECT_EQ(shown, "KUP.DBF: " + filled(*serbian, true));
    EXPECT_EQ(fe.log()[1].lines.at(1), shown);
    EXPECT_EQ(testkit::english_words(shown), std::vector<std::string>{}) << rt::cp1250_to_utf8(shown);
  }
  EXPECT_EQ(engine_causes().size(), forms.size());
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
      for (const rt::CauseForm& form : rt::cause_forms())
        listed = listed || form.english.find(text) != std::string::npos;
      EXPECT_TRUE(listed) << std::filesystem::relative(entry.path(), source).string() << ":" << lit.line << ": \""
                          << lit.text << "\" is in no form of runtime/cause.cpp";
    }
  }
  EXPECT_GT(sources, 20) << "the engine's sources were not found under " << engine;
}

}  // namespace
}  // namespace ui
