#include "runtime/exports.h"

#include <cstdio>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/ascii_case.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"

namespace rt {

namespace {

struct Library {
  std::string name;
  std::unordered_map<std::string, ExportFn> functions;
};

std::vector<Library>& libraries() {
  static std::vector<Library> libs;
  return libs;
}

}  // namespace

void register_library(const ExportTable* table) {
  Library lib{upper_ascii(table->library), {}};
  for (size_t i = 0; i < table->count; ++i) lib.functions[upper_ascii(table->entries[i].name)] = table->entries[i].fn;
  for (Library& existing : libraries()) {
    if (existing.name == lib.name) {
      existing = std::move(lib);
      return;
    }
  }
  libraries().push_back(std::move(lib));
}

void unregister_all_libraries() { libraries().clear(); }

ExportFn find_export(std::string_view library, std::string_view name) {
  std::string lib_name = upper_ascii(library);
  for (const Library& lib : libraries()) {
    if (lib.name != lib_name) continue;
    auto it = lib.functions.find(upper_ascii(name));
    return it == lib.functions.end() ? nullptr : it->second;
  }
  return nullptr;
}

ExportFn find_export(std::string_view name) {
  std::string key = upper_ascii(name);
  for (const Library& lib : libraries()) {
    auto it = lib.functions.find(key);
    if (it != lib.functions.end()) return it->second;
  }
  return nullptr;
}

Value invoke(ExportFn fn, const Args& args) {
  vars::PrivateFrame frame;
  try {
    return fn(args);
  } catch (const ProgramEnd&) {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kasa: internal error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "kasa: internal error\n");
  }
  return Value();
}

std::optional<Value> call(std::string_view library, std::string_view name, const Args& args) {
  ExportFn fn = find_export(library, name);
  if (!fn) return std::nullopt;
  return invoke(fn, args);
}

std::optional<Value> call(std::string_view name, const Args& args) {
  ExportFn fn = find_export(name);
  if (!fn) return std::nullopt;
  return invoke(fn, args);
}

}  // namespace rt
