// The host's input language: one statement per line.
//   PUBLIC name := literal      declares or overwrites a public
//   NAME(arg, arg, ...)         calls an export; NAME alone calls it without arguments;
//                               LIB.NAME calls that library's export of the name
//   USE "file"                  opens a table shared in the selected work area
//                               (the host's own table, such as its buyers)
//   GOTO n                      moves that table to record n
//   # comment                   ignored, as are blank lines
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace kasa {

struct Statement {
  enum class Kind { Nothing, Public, Call, Use, Goto };
  Kind kind = Kind::Nothing;
  std::string name;
  rt::Value value;    // Public, Use (the file), Goto (the record)
  rt::ValueList args;  // Call
};

bool parse_statement(std::string_view line, Statement& out, std::string& error);

// "NAME=LITERAL" of --set.
bool parse_assignment(std::string_view text, std::string& name, rt::Value& value, std::string& error);

}  // namespace kasa
