#include "tools/kasa/export_help.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "tools/kasa/host.h"

namespace kasa {

namespace {

// "(c, c, n)": the parameter letters of an entry.
std::string signature(const rt::ExportEntry& entry) {
  std::string out = "(";
  for (const char* p = entry.params ? entry.params : ""; *p; ++p) {
    if (p != entry.params) out += ", ";
    out += *p;
  }
  return out + ")";
}

// The parameters' names of an entry, one for each kind letter ("" where the
// row names fewer).
std::vector<std::string> parameter_names(const rt::ExportEntry& entry) {
  std::vector<std::string> names;
  std::string_view rest = entry.param_names ? entry.param_names : "";
  while (!rest.empty()) {
    size_t comma = rest.find(", ");
    names.emplace_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  names.resize(std::strlen(entry.params ? entry.params : ""));
  return names;
}

}  // namespace

std::string library_names() {
  std::string names;
  for (const rt::LibraryExports& lib : rt::registered_exports()) names += (names.empty() ? "" : ", ") + lib.library;
  return names;
}

bool is_library(const std::string& name) {
  for (const rt::LibraryExports& lib : rt::registered_exports())
    if (lib.library == rt::upper_ascii(name)) return true;
  return false;
}

int list_exports(const std::string& library) {
  if (!library.empty() && !is_library(library)) {
    std::fprintf(stderr, "kasa: %s is no library (%s)\n", library.c_str(), library_names().c_str());
    return kUsage;
  }
  for (const rt::LibraryExports& lib : rt::registered_exports()) {
    if (!library.empty() && lib.library != rt::upper_ascii(library)) continue;
    std::printf("%s (%zu exports)\n", lib.library.c_str(), lib.entries.size());
    for (const rt::ExportEntry* entry : lib.entries) std::printf("  %s%s\n", entry->name, signature(*entry).c_str());
  }
  return kOk;
}

int describe_export(const std::string& name) {
  int found = 0;
  for (const rt::LibraryExports& lib : rt::registered_exports()) {
    const rt::ExportEntry* entry = rt::find_entry(lib.library, name);
    if (!entry) continue;
    ++found;
    std::printf("%s.%s%s\n", lib.library.c_str(), entry->name, signature(*entry).c_str());
    if (entry->purpose && *entry->purpose) std::printf("  %s\n", entry->purpose);
    const std::vector<std::string> names = parameter_names(*entry);
    size_t width = 0;
    for (const std::string& n : names) width = std::max(width, n.size());
    int n = 0;
    for (const char* p = entry->params ? entry->params : ""; *p; ++p, ++n) {
      const bool optional = std::islower(static_cast<unsigned char>(*p));
      const char* kind = rt::kind_name(*p);
      std::printf("  %d  %-*s  %c  %s, %s\n", n + 1, static_cast<int>(width), names[n].c_str(), *p,
                  rt::cp1250_to_utf8(kind ? kind : "?").c_str(), optional ? "may be left out or NIL" : "must be given");
    }
  }
  if (found == 0) {
    std::fprintf(stderr, "kasa: no library exports %s\n", name.c_str());
    return kUsage;
  }
  return kOk;
}

}  // namespace kasa
