// Call by name. Each deliverable library has one export table of
// {name, function}; the host (or a library) registers the tables it loaded and
// calls exports by name. Every call opens a private frame and lets no
// exception out except the program-end signal of a test hook.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

using ExportFn = Value (*)(const Args&);

struct ExportEntry {
  const char* name;
  ExportFn fn;
};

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

// Runs fn in a new private frame. An exception other than ProgramEnd becomes
// NIL (and is reported through report_uncaught).
Value invoke(ExportFn fn, const Args& args);

// Calls by name; std::nullopt when no such export is registered.
std::optional<Value> call(std::string_view library, std::string_view name, const Args& args);
std::optional<Value> call(std::string_view name, const Args& args);

}  // namespace rt
