// The host's input language: one statement per line.
//   PUBLIC name := literal        declares or overwrites a public
//   PUBLIC name := expression     the same with what the expression gives
//   expression                    evaluates it and prints the result
//   USE "file"                    opens a table shared in the selected work area
//                                 (the host's own table, such as its buyers)
//   USE {"file", "index", ...}    the same with its index files, the first controlling
//   GOTO n                        moves that table to record n
//   # comment                     ignored, as are blank lines
// An expression:
//   NAME(arg, ...)                calls an export; NAME alone calls it without arguments;
//                                 LIB.NAME calls that library's export of the name
//   var:Method(arg, ...)          sends a message to the object held by the public var
//   var:Name                      reads the instance variable Name of that object
//                                 (or sends Name without arguments when it is a method)
// An argument is a literal, nothing (F(1,,3) passes NIL second), or @name: the
// public name passed by reference, so the callee can change it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/status.h"
#include "runtime/value.h"

namespace kasa {

struct Argument {
  rt::Value value;        // a literal
  std::string reference;  // @name: the variable passed by reference; empty for a literal
};

struct Expression {
  enum class Kind { Literal, Call, Send, Member };
  Kind kind = Kind::Literal;
  rt::Value value;             // Literal
  std::string name;            // Call: the export; Send, Member: the variable holding the object
  std::string message;         // Send: the method; Member: the instance variable
  std::vector<Argument> args;  // Call, Send
};

struct Statement {
  enum class Kind { Nothing, Public, Evaluate, Use, Goto };
  Kind kind = Kind::Nothing;
  std::string name;  // Public: the variable
  Expression expr;   // Use: the file, Goto: the record, as a literal
};

// InvalidArgument saying why when the line is not a statement.
rt::Status parse_statement(std::string_view line, Statement& out);

// One argument of `kasa call`: @name or a literal, the whole text.
rt::Status parse_argument(std::string_view text, Argument& out);

// "NAME=LITERAL" of --set.
rt::Status parse_assignment(std::string_view text, std::string& name, rt::Value& value);

}  // namespace kasa
