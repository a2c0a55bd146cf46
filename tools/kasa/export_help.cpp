/*
 * Answers `kasa list` and `kasa help` and resolves the names that `call` takes, walking the export
 * tables from rt::registered_exports() in their registered order. Library names are compared after
 * rt::upper_ascii, so any case of a library name matches. find_export splits LIB.NAME at the first
 * dot. A failed lookup prints one reason line on stderr and yields nullptr, which list_exports and
 * describe_export turn into kUsage. print_entry builds each help block from an entry's params
 * letters, its comma-separated param_names and its purpose.
 */
#include "tools/kasa/export_help.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "runtime/ascii_case.h"
#include "runtime/exports.h"
#include "tools/kasa/host.h"

namespace kasa {

namespace {

// "(c, c, n)": the parameter letters of an entry.
std::string signature(const rt::ExportEntry& entry) {
  // A null params reads as empty and gives "()". The separator is added before every letter except
  // the first.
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
  // param_names is split on ", " exactly, and a null one yields no names.
  std::string_view rest = entry.param_names ? entry.param_names : "";
  while (!rest.empty()) {
    size_t comma = rest.find(", ");
    names.emplace_back(rest.substr(0, comma));
    // When no separator is left, the last name has just been taken, so the loop ends.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  // Trims, or pads with empty strings, to one name per params letter, so print_entry can index
  // names[n] for every letter. For example, params "cc" with names "a, b, c" keeps only "a" and
  // "b".
  names.resize(std::strlen(entry.params ? entry.params : ""));
  return names;
}

// A parameter kind in the words of the rest of this help (the run-time
// error boxes name kinds in the system's own words).
const char* kind_words(char letter) {
  // Lower- and upper-case letters map to the same words; the case only decides optional or
  // required in print_entry. An unknown letter gives nullptr, which print_entry shows as "?".
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'c':
      return "text";
    case 'n':
      return "number";
    case 'l':
      return "logical";
    case 'd':
      return "date";
    case 'a':
      return "array";
    case 't':
      return "array of texts";
    case 'o':
      return "object";
    case 'x':
      return "any value";
  }
  return nullptr;
}

// Prints the qualified signature, then the purpose only when it is non-empty, then one numbered
// row per parameter.
void print_entry(const std::string& library, const rt::ExportEntry& entry) {
  std::printf("%s.%s%s\n", library.c_str(), entry.name, signature(entry).c_str());
  if (entry.purpose && *entry.purpose) std::printf("  %s\n", entry.purpose);
  const std::vector<std::string> names = parameter_names(entry);
  size_t width = 0;
  // The name column is as wide as the longest name. With "article name" (12 characters), every
  // name is left-aligned to 12.
  for (const std::string& n : names) width = std::max(width, n.size());
  int n = 0;
  for (const char* p = entry.params ? entry.params : ""; *p; ++p, ++n) {
    // A lower-case letter marks a parameter that may be left out or NIL; an upper-case one marks a
    // required parameter.
    const bool optional = std::islower(static_cast<unsigned char>(*p));
    const char* kind = kind_words(*p);
    std::printf("  %d  %-*s  %c  %s, %s\n", n + 1, static_cast<int>(width), names[n].c_str(), *p, kind ? kind : "?",
                optional ? "may be left out or NIL" : "must be given");
  }
}

// The libraries that export the name, "DRAVEK, MOSTRAN"; empty when none.
std::string exporters(const std::string& name) {
  // Feeds the "(MOSTRAN does)" tail of find_export's message, so the names come in registration
  // order.
  std::string found;
  for (const rt::LibraryExports& lib : rt::registered_exports())
    if (rt::find_entry(lib.library, name)) found += (found.empty() ? "" : ", ") + lib.library;
  return found;
}

}  // namespace

std::string library_names() {
  std::string names;
  // Joined the same way as exporters: comma and blank, in registration order.
  for (const rt::LibraryExports& lib : rt::registered_exports()) names += (names.empty() ? "" : ", ") + lib.library;
  return names;
}

bool is_library(const std::string& name) {
  // The input is upper-cased before comparing, so "mostran" finds MOSTRAN.
  for (const rt::LibraryExports& lib : rt::registered_exports())
    if (lib.library == rt::upper_ascii(name)) return true;
  return false;
}

int list_exports(const std::string& library) {
  // An empty library means all libraries. A named one is checked first, so a wrong name reports
  // the known names instead of printing nothing.
  if (!library.empty() && !is_library(library)) {
    std::fprintf(stderr, "kasa: %s is no library (%s)\n", library.c_str(), library_names().c_str());
    return kUsage;
  }
  for (const rt::LibraryExports& lib : rt::registered_exports()) {
    if (!library.empty() && lib.library != rt::upper_ascii(library)) continue;
    std::printf("%s (%zu exports)\n", lib.library.c_str(), lib.entries.size());
    // Each export goes on its own line, indented two spaces, in the form signature() gives.
    for (const rt::ExportEntry* entry : lib.entries) std::printf("  %s%s\n", entry->name, signature(*entry).c_str());
  }
  return kOk;
}

const rt::ExportEntry* find_export(const std::string& name) {
  // Only the first dot separates the library from the export name.
  const size_t dot = name.find('.');
  if (dot == std::string::npos) {
    // A bare name goes to rt::find_entry with no library; in the tests it reaches the first
    // library's export, such as DRAVEK's LIST_BON.
    const rt::ExportEntry* entry = rt::find_entry(name);
    if (!entry) std::fprintf(stderr, "kasa: no library exports %s\n", name.c_str());
    return entry;
  }
  const std::string library = name.substr(0, dot), own = name.substr(dot + 1);
  if (!is_library(library)) {
    std::fprintf(stderr, "kasa: %s is no library (%s)\n", library.c_str(), library_names().c_str());
    return nullptr;
  }
  const rt::ExportEntry* entry = rt::find_entry(library, own);
  if (!entry) {
    const std::string others = exporters(own);
    // The verb follows the count, judged by whether the list holds a comma: none ("no library
    // does"), one ("MOSTRAN does") or several ("DRAVEK, MOSTRAN do").
    const std::string who = others.empty()                          ? "no library does"
                            : others.find(',') == std::string::npos ? others + " does"
                                                                    : others + " do";
    std::fprintf(stderr, "kasa: %s exports no %s (%s)\n", rt::upper_ascii(library).c_str(), own.c_str(), who.c_str());
  }
  return entry;
}

int describe_export(const std::string& name) {
  // A qualified name prints only that library's entry, and any error message comes from
  // find_export.
  if (name.find('.') != std::string::npos) {
    const rt::ExportEntry* entry = find_export(name);
    if (!entry) return kUsage;
    // The library prefix is upper-cased here, so "mostran.list_bon" is printed under MOSTRAN.
    print_entry(rt::upper_ascii(name.substr(0, name.find('.'))), *entry);
    return kOk;
  }
  int found = 0;
  // A bare name prints a block for every library that exports it, unlike call's lookup. So
  // LIST_BON shows both DRAVEK's and MOSTRAN's.
  for (const rt::LibraryExports& lib : rt::registered_exports()) {
    const rt::ExportEntry* entry = rt::find_entry(lib.library, name);
    if (!entry) continue;
    ++found;
    print_entry(lib.library, *entry);
  }
  if (found == 0) {
    std::fprintf(stderr, "kasa: no library exports %s\n", name.c_str());
    return kUsage;
  }
  return kOk;
}

}  // namespace kasa
