// Call by name. Each deliverable library has one export table of
// {name, function, parameter kinds}; the host (or a library) registers the
// tables it loaded and calls exports by name.
//
// The boundary of a call by name:
//  - checks the arguments against the entry's kinds before the function runs;
//    a present argument of the wrong kind, or a required one left out, is a
//    run-time error (runtime/errors.h) and the function does not run;
//  - opens a private frame for the call;
//  - turns an exception out of the function into a run-time error;
//  - ends an abandoned operation: after a run-time error it returns what the
//    handler gave (NIL by default).
// Only the program-end signal of a test hook, and a recover() guard's own
// unwinding, pass through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace rt {

using ExportFn = Value (*)(const Args&);

// Parameter kinds, one letter per parameter in order, as the xBase names
// prefix them: c text, n number, l logical, d date, a array, o object, x any;
// and t, an array whose every element is a text (lines to print).
// A lower-case letter may be left out or NIL (the function takes its default);
// an upper-case one must be given. Arguments past the list are not checked.
// "" is a function without parameters.
// The help a host gives for an export lives in its row: the parameters'
// names, one for each kind letter, separated by ", ", and what the export does
// in one line.
struct ExportEntry {
  const char* name;
  ExportFn fn;
  const char* params;
  const char* param_names = nullptr;
  const char* purpose = nullptr;
};

// One row of a library's export table: the function under its own name, so
// the name the host calls and the function it reaches cannot drift apart, with
// its parameter kinds, their names and its purpose. The function is named at
// the row (a namespace's functions through `using namespace`).
#define KASA_EXPORT(function, params, param_names, purpose) \
  ::rt::ExportEntry { #function, &function, params, param_names, purpose }

// The kind a parameter letter stands for, in the system's words ("tekst");
// nullptr for a letter that is no kind.
const char* kind_name(char letter);
// Whether v fits the parameter letter (NIL fits any lower-case letter).
bool fits(char letter, const Value& v);

struct ExportTable {
  const char* library;  // "DRAVEK", "MOSTRAN", "PELTIRA"
  const ExportEntry* entries;
  size_t count;
};

// The C entry point every deliverable provides.
using ExportTableFn = const ExportTable* (*)();

// Registers a library's table (a second registration of the same library
// replaces the first).
void register_library(const ExportTable* table);
void unregister_all_libraries();

// The export of that name in that library; nullptr when there is none.
ExportFn find_export(std::string_view library, std::string_view name);
// The first export of that name across the registered libraries, in the order
// they were registered.
ExportFn find_export(std::string_view name);

// The registered libraries in the order they were registered, each with its
// exports sorted by name (what a host lists).
struct LibraryExports {
  std::string library;
  std::vector<const ExportEntry*> entries;
};
std::vector<LibraryExports> registered_exports();

// The entry of that name; nullptr when there is none.
const ExportEntry* find_entry(std::string_view library, std::string_view name);
const ExportEntry* find_entry(std::string_view name);

// A call through the boundary above.
Value invoke(const ExportEntry& entry, const Args& args);
// A direct call of a library's own function (its arguments are the caller's
// C++ values, not checked): a private frame, and an exception becomes a
// run-time error. It is a boundary only when no other call is running.
Value invoke(ExportFn fn, const Args& args);

// Sends message to an object through the same boundary (its arguments are not
// checked). REQUIRES: object holds an object.
Value send_message(const Value& object, std::string_view message, const Args& args);

// Calls by name through the boundary; std::nullopt when no such export is
// registered.
std::optional<Value> call(std::string_view library, std::string_view name, const Args& args);
std::optional<Value> call(std::string_view name, const Args& args);

}  // namespace rt
