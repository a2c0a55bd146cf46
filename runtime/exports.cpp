/*
 * Keeps a registry of libraries' export tables for the whole process, and is the boundary that
 * every call by name, direct call and message goes through. register_library copies a table's
 * entries into a map under upper-cased names, and the find functions look names up in any case: in
 * one library, or in the first library that has the name, in registration order. invoke checks the
 * arguments with fits() and runs the function in a private frame through run(). A caught
 * AbandonedCall becomes the handler's result. One counter of running calls, shared by all three
 * entry points, lets invoke(ExportFn) end an abandonment only when it is the outermost call.
 */
#include "runtime/exports.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/errors.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"

namespace rt {

namespace {

// The name and the map keys are upper-cased. The entries are copies whose strings still point into
// the registered table, so the table must outlive its registration.
struct Library {
  std::string name;
  std::unordered_map<std::string, ExportEntry> functions;
};

std::vector<Library>& libraries() {
  static std::vector<Library> libs;
  return libs;
}

// Calls running now; the outermost one ends an abandoned operation.
int& calls_running() {
  static int depth = 0;
  return depth;
}

// Counts a call for as long as it lives, so a return or an exception out of the boundary lowers
// the count again; outermost() holds when no other call is running.
struct CallDepth {
  CallDepth() { ++calls_running(); }
  ~CallDepth() { --calls_running(); }
  bool outermost() const { return calls_running() == 1; }
};

std::string value_kind_name(const Value& v) {
  switch (v.type()) {
    case Type::Nil:
      return "NIL";
    case Type::Logical:
      return kind_name('l');
    case Type::Number:
      return kind_name('n');
    case Type::Text:
      return kind_name('c');
    case Type::Date:
      return kind_name('d');
    case Type::Array:
      return kind_name('a');
    case Type::Object:
      return kind_name('o');
  }
  return "?";
}

// Walks the parameter letters, not the arguments, so a required argument left out past the end of
// args is still reported. Arguments past the letters are never looked at, and null params checks
// nothing. Positions count from 1.
void check_arguments(const ExportEntry& entry, const Args& args) {
  const char* params = entry.params ? entry.params : "";
  for (size_t i = 0; params[i] != '\0'; ++i) {
    if (fits(params[i], args[i])) continue;
    Error e;
    e.operation = entry.name;
    e.argument = static_cast<int>(i + 1);
    e.expected = kind_name(params[i]);
    std::string position = "Argument " + std::to_string(i + 1);
    e.description = args[i].is_nil() ? position + " nije dat, a očekuje se "_w + e.expected
                                     : position + " je " + value_kind_name(args[i]) + ", a očekuje se "_w + e.expected;
    raise_error(std::move(e));
  }
}

// Scans every registered entry for the pointer, and only when an error needs a name; it gives an
// empty name when the function is not registered.
std::string name_of(ExportFn fn) {
  for (const Library& lib : libraries())
    for (const auto& [name, entry] : lib.functions)
      if (entry.fn == fn) return entry.name;
  return std::string();
}

// Runs body in a private frame; an exception out of it becomes a run-time
// error of the operation that name() gives (asked only then).
template <typename Body, typename Name>
Value run(const Body& body, const Name& name) {
  vars::PrivateFrame frame;
  try {
    return body();
  } catch (const ProgramEnd&) {
    throw;
  } catch (const RunStopped&) {
    throw;
  } catch (const AbandonedCall&) {
    throw;
  } catch (const std::exception& ex) {
    Error e;
    e.operation = name();
    if (const auto* sys = dynamic_cast<const std::system_error*>(&ex)) e.os_code = sys->code().value();
    e.description = "Neočekivana greška: "_w + ex.what();
    raise_error(std::move(e));
  }
}

}  // namespace

// A letter names the same kind in either case. The static string keeps the pointer returned for
// the logical valid after the call.
const char* kind_name(char letter) {
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'c':
      return "tekst";
    case 'n':
      return "broj";
    case 'l': {
      static const std::string logical = "logička vrednost"_w;
      return logical.c_str();
    }
    case 'd':
      return "datum";
    case 'a':
      return "niz";
    case 't':
      return "niz tekstova";
    case 'o':
      return "objekat";
    case 'x':
      return "vrednost";
  }
  return nullptr;
}

// The case of the letter decides NIL before the kind is checked: lower-case accepts NIL and
// upper-case refuses it. So 'x' takes anything and 'X' takes anything but NIL. An empty array fits
// 't'.
bool fits(char letter, const Value& v) {
  bool optional = std::islower(static_cast<unsigned char>(letter));
  if (v.is_nil()) return optional;
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'c':
      return v.is_text();
    case 'n':
      return v.is_number();
    case 'l':
      return v.is_logical();
    case 'd':
      return v.is_date();
    case 'a':
      return v.is_array();
    case 't':
      return v.is_array() && std::all_of(v.as_array().begin(), v.as_array().end(),
                                         [](const Value& e) { return e.is_text(); });
    case 'o':
      return v.is_object();
    case 'x':
      return true;
  }
  return false;
}

// A library already registered under that name is replaced in place and keeps its position in the
// order. A name repeated within one table keeps its later entry.
void register_library(const ExportTable* table) {
  Library lib{upper_ascii(table->library), {}};
  for (size_t i = 0; i < table->count; ++i) lib.functions[upper_ascii(table->entries[i].name)] = table->entries[i];
  for (Library& existing : libraries()) {
    if (existing.name == lib.name) {
      existing = std::move(lib);
      return;
    }
  }
  libraries().push_back(std::move(lib));
}

void unregister_all_libraries() { libraries().clear(); }

// The pointers point into the registry and stay valid only until it changes. Entries are sorted
// with strcmp on the names as the table wrote them.
std::vector<LibraryExports> registered_exports() {
  std::vector<LibraryExports> out;
  for (const Library& lib : libraries()) {
    LibraryExports& listed = out.emplace_back(LibraryExports{lib.name, {}});
    for (const auto& [name, entry] : lib.functions) listed.entries.push_back(&entry);
    std::sort(listed.entries.begin(), listed.entries.end(),
              [](const ExportEntry* a, const ExportEntry* b) { return std::strcmp(a->name, b->name) < 0; });
  }
  return out;
}

// Only that library is searched; a name it lacks does not fall back to another library.
const ExportEntry* find_entry(std::string_view library, std::string_view name) {
  std::string lib_name = upper_ascii(library);
  for (const Library& lib : libraries()) {
    if (lib.name != lib_name) continue;
    auto it = lib.functions.find(upper_ascii(name));
    return it == lib.functions.end() ? nullptr : &it->second;
  }
  return nullptr;
}

const ExportEntry* find_entry(std::string_view name) {
  std::string key = upper_ascii(name);
  for (const Library& lib : libraries()) {
    auto it = lib.functions.find(key);
    if (it != lib.functions.end()) return &it->second;
  }
  return nullptr;
}

ExportFn find_export(std::string_view library, std::string_view name) {
  const ExportEntry* entry = find_entry(library, name);
  return entry ? entry->fn : nullptr;
}

ExportFn find_export(std::string_view name) {
  const ExportEntry* entry = find_entry(name);
  return entry ? entry->fn : nullptr;
}

// The check runs inside the try, so an argument error also ends here. This overload ends an
// abandonment at any depth.
Value invoke(const ExportEntry& entry, const Args& args) {
  CallDepth depth;
  try {
    check_arguments(entry, args);
    return run([&] { return entry.fn(args); }, [&] { return std::string(entry.name); });
  } catch (AbandonedCall& abandoned) {
    return std::move(abandoned.result);
  }
}

// A nested call rethrows, so the abandonment reaches the call that began it. For example, a host's
// invoke(entry) at depth 1 that reaches this call at depth 2 gets the abandonment back and returns
// the handler's result.
Value invoke(ExportFn fn, const Args& args) {
  CallDepth depth;
  try {
    return run([&] { return fn(args); }, [&] { return name_of(fn); });
  } catch (AbandonedCall& abandoned) {
    if (!depth.outermost()) throw;
    return std::move(abandoned.result);
  }
}

Value send_message(const Value& object, std::string_view message, const Args& args) {
  CallDepth depth;
  try {
    const ObjectRef& target = object.as_object();
    return run([&] { return target->send(message, args); },
               [&] { return target->class_name() + ":" + std::string(message); });
  } catch (AbandonedCall& abandoned) {
    return std::move(abandoned.result);
  }
}

std::optional<Value> call(std::string_view library, std::string_view name, const Args& args) {
  const ExportEntry* entry = find_entry(library, name);
  if (!entry) return std::nullopt;
  return invoke(*entry, args);
}

std::optional<Value> call(std::string_view name, const Args& args) {
  const ExportEntry* entry = find_entry(name);
  if (!entry) return std::nullopt;
  return invoke(*entry, args);
}

}  // namespace rt
