/*
 * Parses one line of the host's input language into a Statement, and also the single command-line
 * arguments and NAME=LITERAL assignments. The small helpers share a position index passed by
 * reference. Each one advances it past what it consumed, so callers chain them left to right and
 * then check the character left at pos. parse_statement chooses the statement by its leading
 * keyword (PUBLIC, USE or GOTO) and otherwise reads the line as an expression. Literals themselves
 * are left to rt::parse_literal and rt::parse_literal_at, and every failure returns an invalid
 * Status with a message.
 */
#include "tools/kasa/script.h"

#include <algorithm>
#include <tuple>

#include "runtime/ascii_case.h"
#include "runtime/literal.h"

namespace kasa {

namespace {

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Carriage returns count as blanks, so a stray \r left at the end of a line is skipped like a
// space before the trailing-text check.
void skip_blanks(std::string_view t, size_t& pos) {
  while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t' || t[pos] == '\r')) ++pos;
}

// Returns an empty string and leaves pos where it was when pos is not on a name character; callers
// test for empty to report a missing name.
std::string take_name(std::string_view t, size_t& pos) {
  size_t start = pos;
  while (pos < t.size() && is_name_char(t[pos])) ++pos;
  return std::string(t.substr(start, pos - start));
}

// NAME or LIB.NAME.
std::string take_export_name(std::string_view t, size_t& pos) {
  std::string name = take_name(t, pos);
  // Only a dot followed directly by a name character joins a second part. For "MOSTRAN." the name
  // stays MOSTRAN with pos on the dot, which the caller rejects as trailing text, and "A.B.C"
  // stops after A.B.
  if (name.empty() || pos + 1 >= t.size() || t[pos] != '.' || !is_name_char(t[pos + 1])) return name;
  ++pos;
  return name + "." + take_name(t, pos);
}

bool starts_with_keyword(std::string_view t, size_t pos, std::string_view word) {
  // Matches without regard to case and needs a blank right after the word, so a bare USE on its
  // own line, or USEX, falls through to being a call. The strict size test guarantees that the
  // following character exists.
  if (t.size() - pos <= word.size() || !rt::starts_with_ignoring_case(t.substr(pos), word)) return false;
  return t[pos + word.size()] == ' ' || t[pos + word.size()] == '\t';
}

// @name or a literal, from pos on.
rt::Status parse_argument_at(std::string_view t, size_t& pos, Argument& arg) {
  if (pos < t.size() && t[pos] == '@') {
    ++pos;
    arg.reference = take_name(t, pos);
    return arg.reference.empty() ? rt::Status::invalid("@ takes the name of a variable") : rt::Status();
  }
  return rt::parse_literal_at(t, pos, arg.value);
}

rt::Status parse_arguments(std::string_view t, size_t& pos, std::vector<Argument>& args) {
  // Precondition: pos is on the opening parenthesis.
  ++pos;  // (
  skip_blanks(t, pos);
  if (pos < t.size() && t[pos] == ')') {
    ++pos;
    return rt::Status();
  }
  for (;;) {
    skip_blanks(t, pos);
    // An empty place between commas is a NIL argument: F(1,,3).
    Argument arg;
    // Trace F(1,,3): after the first comma pos sits on the second comma, so this slot gets a NIL
    // value and the loop goes on to 3. A trailing F(1,) gives a NIL last argument the same way.
    if (pos < t.size() && (t[pos] == ',' || t[pos] == ')')) {
      arg.value = rt::Value();
    } else if (rt::Status parsed = parse_argument_at(t, pos, arg); !parsed.ok()) {
      return parsed;
    }
    args.push_back(std::move(arg));
    skip_blanks(t, pos);
    if (pos < t.size() && t[pos] == ',') {
      ++pos;
      continue;
    }
    if (pos < t.size() && t[pos] == ')') {
      ++pos;
      return rt::Status();
    }
    // Reached when the text ends before the closing parenthesis, as in F(1, or when anything but a
    // comma follows an argument.
    return rt::Status::invalid("a call's arguments end with \")\"");
  }
}

// NAME[(args)] or var:NAME[(args)], up to a comment or the end of the line.
rt::Status parse_expression(std::string_view line, size_t pos, Expression& out) {
  out.name = take_export_name(line, pos);
  if (out.name.empty())
    return rt::Status::invalid("expected a call NAME(arguments) or a message var:Method(arguments)");
  out.kind = Expression::Kind::Call;
  // The := test keeps x:=1 from being read as a message; that text is then rejected below as
  // unexpected.
  if (pos < line.size() && line[pos] == ':' && line.substr(pos, 2) != ":=") {
    ++pos;
    out.message = take_name(line, pos);
    if (out.message.empty()) return rt::Status::invalid("expected a method or a variable after \":\"");
    out.kind = Expression::Kind::Member;
  }
  skip_blanks(line, pos);
  if (pos < line.size() && line[pos] == '(') {
    // A message with parentheses becomes a Send, while one without them stays Member; a Call keeps
    // its kind either way.
    if (out.kind == Expression::Kind::Member) out.kind = Expression::Kind::Send;
    if (rt::Status parsed = parse_arguments(line, pos, out.args); !parsed.ok()) return parsed;
  }
  skip_blanks(line, pos);
  // Only a # comment may follow the expression, and its text is dropped.
  if (pos < line.size() && line[pos] != '#')
    return rt::Status::invalid("unexpected text after the call: " + std::string(line.substr(pos)));
  return rt::Status();
}

}  // namespace

rt::Status parse_statement(std::string_view line, Statement& out) {
  // Resetting first is what leaves kind Nothing for blank and comment lines, and expr's kind
  // Literal when PUBLIC takes a literal.
  out = Statement{};
  size_t pos = 0;
  skip_blanks(line, pos);
  if (pos >= line.size() || line[pos] == '#') return rt::Status();

  if (starts_with_keyword(line, pos, "PUBLIC")) {
    // Six is the length of PUBLIC; starts_with_keyword already ensured that a blank follows it.
    pos += 6;
    skip_blanks(line, pos);
    out.name = take_name(line, pos);
    skip_blanks(line, pos);
    if (out.name.empty() || line.substr(pos, 2) != ":=")
      return rt::Status::invalid("expected PUBLIC name := literal or call");
    pos += 2;
    skip_blanks(line, pos);
    out.kind = Statement::Kind::Public;
    // A literal, else a call or a message.
    rt::Status literal = rt::parse_literal(line.substr(pos), out.expr.value);
    // The literal is tried first, so any text parse_literal accepts wins over a call. Only text
    // starting with a letter or underscore is retried as an expression; a leading digit, as in
    // PUBLIC x := 1 2, or a parenthesis keeps the literal's own error.
    if (literal.ok()) return literal;
    if (pos < line.size() && is_name_char(line[pos]) && (line[pos] < '0' || line[pos] > '9'))
      return parse_expression(line, pos, out.expr);
    return literal;
  }

  for (const auto& [keyword, kind, type] : {std::tuple{"USE", Statement::Kind::Use, rt::Type::Text},
                                            std::tuple{"GOTO", Statement::Kind::Goto, rt::Type::Number}}) {
    if (!starts_with_keyword(line, pos, keyword)) continue;
    std::string_view rest = line.substr(pos + std::string_view(keyword).size());
    if (rt::Status parsed = rt::parse_literal(rest, out.expr.value); !parsed.ok()) return parsed;
    // USE {"file", "index", ...}: the table with its index files.
    const bool use_with_indexes = kind == Statement::Kind::Use && out.expr.value.is_array() &&
                                  !out.expr.value.as_array().empty() &&
                                  std::all_of(out.expr.value.as_array().begin(), out.expr.value.as_array().end(),
                                              [](const rt::Value& v) { return v.is_text(); });
    // USE accepts text, or a non-empty array whose elements are all text; GOTO accepts only a
    // number. So USE {} and USE {"A", 1} fail here.
    if (out.expr.value.type() != type && !use_with_indexes)
      return rt::Status::invalid(std::string("expected ") + keyword +
                                 (type == rt::Type::Text ? " \"file\"" : " number"));
    out.kind = kind;
    return rt::Status();
  }

  out.kind = Statement::Kind::Evaluate;
  return parse_expression(line, pos, out.expr);
}

rt::Status parse_assignment(std::string_view text, std::string& name, rt::Value& value) {
  size_t eq = text.find('=');
  // Everything after the first = goes to parse_literal, and eq 0 rejects an empty name.
  if (eq == std::string_view::npos || eq == 0) return rt::Status::invalid("expected NAME=LITERAL");
  name = std::string(text.substr(0, eq));
  for (char c : name) {
    if (!is_name_char(c)) return rt::Status::invalid("not a variable name: " + name);
  }
  return rt::parse_literal(text.substr(eq + 1), value);
}

rt::Status parse_argument(std::string_view text, Argument& out) {
  // Text not starting with @ must be a whole literal. With @, the name must run to the end of the
  // text, so @x! fails because ! is left over.
  if (text.empty() || text[0] != '@') return rt::parse_literal(text, out.value);
  size_t pos = 0;
  rt::Status parsed = parse_argument_at(text, pos, out);
  if (parsed.ok() && pos != text.size()) return rt::Status::invalid("@ takes the name of a variable");
  return parsed;
}

}  // namespace kasa
