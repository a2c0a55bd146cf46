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

void skip_blanks(std::string_view t, size_t& pos) {
  while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t' || t[pos] == '\r')) ++pos;
}

std::string take_name(std::string_view t, size_t& pos) {
  size_t start = pos;
  while (pos < t.size() && is_name_char(t[pos])) ++pos;
  return std::string(t.substr(start, pos - start));
}

// NAME or LIB.NAME.
std::string take_export_name(std::string_view t, size_t& pos) {
  std::string name = take_name(t, pos);
  if (name.empty() || pos + 1 >= t.size() || t[pos] != '.' || !is_name_char(t[pos + 1])) return name;
  ++pos;
  return name + "." + take_name(t, pos);
}

bool starts_with_keyword(std::string_view t, size_t pos, std::string_view word) {
  if (t.size() - pos <= word.size() || !rt::starts_with_ignoring_case(t.substr(pos), word)) return false;
  return t[pos + word.size()] == ' ' || t[pos + word.size()] == '\t';
}

bool parse_arguments(std::string_view t, size_t& pos, std::vector<Argument>& args, std::string& error) {
  ++pos;  // (
  skip_blanks(t, pos);
  if (pos < t.size() && t[pos] == ')') {
    ++pos;
    return true;
  }
  for (;;) {
    skip_blanks(t, pos);
    // An empty place between commas is a NIL argument: F(1,,3).
    Argument arg;
    if (pos < t.size() && t[pos] == '@') {
      ++pos;
      arg.reference = take_name(t, pos);
      if (arg.reference.empty()) {
        error = "@ takes the name of a variable";
        return false;
      }
    } else if (pos < t.size() && (t[pos] == ',' || t[pos] == ')')) {
      arg.value = rt::Value();
    } else if (!rt::parse_literal_at(t, pos, arg.value, error)) {
      return false;
    }
    args.push_back(std::move(arg));
    skip_blanks(t, pos);
    if (pos < t.size() && t[pos] == ',') {
      ++pos;
      continue;
    }
    if (pos < t.size() && t[pos] == ')') {
      ++pos;
      return true;
    }
    error = "a call's arguments end with \")\"";
    return false;
  }
}

// NAME[(args)] or var:NAME[(args)], up to a comment or the end of the line.
bool parse_expression(std::string_view line, size_t pos, Expression& out, std::string& error) {
  out.name = take_export_name(line, pos);
  if (out.name.empty()) {
    error = "expected a call NAME(arguments) or a message var:Method(arguments)";
    return false;
  }
  out.kind = Expression::Kind::Call;
  if (pos < line.size() && line[pos] == ':' && line.substr(pos, 2) != ":=") {
    ++pos;
    out.message = take_name(line, pos);
    if (out.message.empty()) {
      error = "expected a method or a variable after \":\"";
      return false;
    }
    out.kind = Expression::Kind::Member;
  }
  skip_blanks(line, pos);
  if (pos < line.size() && line[pos] == '(') {
    if (out.kind == Expression::Kind::Member) out.kind = Expression::Kind::Send;
    if (!parse_arguments(line, pos, out.args, error)) return false;
  }
  skip_blanks(line, pos);
  if (pos < line.size() && line[pos] != '#') {
    error = "unexpected text after the call: " + std::string(line.substr(pos));
    return false;
  }
  return true;
}

}  // namespace

bool parse_statement(std::string_view line, Statement& out, std::string& error) {
  out = Statement{};
  size_t pos = 0;
  skip_blanks(line, pos);
  if (pos >= line.size() || line[pos] == '#') return true;

  if (starts_with_keyword(line, pos, "PUBLIC")) {
    pos += 6;
    skip_blanks(line, pos);
    out.name = take_name(line, pos);
    skip_blanks(line, pos);
    if (out.name.empty() || line.substr(pos, 2) != ":=") {
      error = "expected PUBLIC name := literal or call";
      return false;
    }
    pos += 2;
    skip_blanks(line, pos);
    out.kind = Statement::Kind::Public;
    // A literal, else a call or a message.
    std::string literal_error;
    if (rt::parse_literal(line.substr(pos), out.expr.value, literal_error)) return true;
    if (pos < line.size() && is_name_char(line[pos]) && (line[pos] < '0' || line[pos] > '9'))
      return parse_expression(line, pos, out.expr, error);
    error = literal_error;
    return false;
  }

  for (const auto& [keyword, kind, type] : {std::tuple{"USE", Statement::Kind::Use, rt::Type::Text},
                                             std::tuple{"GOTO", Statement::Kind::Goto, rt::Type::Number}}) {
    if (!starts_with_keyword(line, pos, keyword)) continue;
    std::string_view rest = line.substr(pos + std::string_view(keyword).size());
    if (!rt::parse_literal(rest, out.expr.value, error)) return false;
    // USE {"file", "index", ...}: the table with its index files.
    const bool use_with_indexes = kind == Statement::Kind::Use && out.expr.value.is_array() &&
                                  !out.expr.value.as_array().empty() &&
                                  std::all_of(out.expr.value.as_array().begin(), out.expr.value.as_array().end(),
                                              [](const rt::Value& v) { return v.is_text(); });
    if (out.expr.value.type() != type && !use_with_indexes) {
      error = std::string("expected ") + keyword + (type == rt::Type::Text ? " \"file\"" : " number");
      return false;
    }
    out.kind = kind;
    return true;
  }

  out.kind = Statement::Kind::Evaluate;
  return parse_expression(line, pos, out.expr, error);
}

bool parse_assignment(std::string_view text, std::string& name, rt::Value& value, std::string& error) {
  size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "expected NAME=LITERAL";
    return false;
  }
  name = std::string(text.substr(0, eq));
  for (char c : name) {
    if (!is_name_char(c)) {
      error = "not a variable name: " + name;
      return false;
    }
  }
  return rt::parse_literal(text.substr(eq + 1), value, error);
}

}  // namespace kasa
