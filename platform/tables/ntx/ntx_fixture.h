// Fixtures for the NTX tests: a temporary folder, a small dBase III writer and
// reader for test tables (so that the index tests do not lean on the table
// code), walks over an index, and the independent readers (tools/ntxcheck.py
// and tools/ntxwalk.pl here, the NTX oracle through testing/table_reader.h).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/tables/ntx/key_expr.h"
#include "platform/tables/ntx/ntx_file.h"
#include "runtime/folder_fixture.h"
#include "testing/files.h"
#include "testing/run_program.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"

namespace tables::ntx::testing {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// A fresh folder of this test's own, removed afterwards.
class TempDir : public rt::testing::TestFolder {
 public:
  TempDir() : rt::testing::TestFolder("ntx_test") {}
};

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The key "K" and n in seven digits, blank-padded or cut to width: keys
// whose order is the numbers' order.
inline std::string numbered_key(uint32_t n, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "K%07u", n);
  std::string k = text;
  k.resize(static_cast<size_t>(width), ' ');
  return k;
}

// An index over one C field of the given width: the key is the field.
struct OneField {
  explicit OneField(int width) {
    fields = {{"K", 'C', width, 0, 1}};
    testkit::must(KeyExpr::compile("K", fields, expr));
  }
  std::vector<KeyField> fields;
  KeyExpr expr;
};

// ---- Test tables ----

struct Column {
  std::string name;
  char type;
  int width;
  int decimals;
};

inline std::vector<KeyField> key_fields(const std::vector<Column>& cols) {
  std::vector<KeyField> out;
  int offset = 1;
  for (const Column& c : cols) {
    out.push_back({c.name, c.type, c.width, c.decimals, offset});
    offset += c.width;
  }
  return out;
}

inline int record_length(const std::vector<Column>& cols) {
  int n = 1;
  for (const Column& c : cols) n += c.width;
  return n;
}

// A record from field texts: C padded on the right, N right-aligned, D as
// "YYYYMMDD" or blanks; each cut to its width.
inline std::string make_record(const std::vector<Column>& cols, const std::vector<std::string>& values,
                               bool deleted = false) {
  std::string rec(1, deleted ? '*' : ' ');
  for (size_t i = 0; i < cols.size(); ++i) {
    std::string v = i < values.size() ? values[i] : "";
    size_t w = static_cast<size_t>(cols[i].width);
    if (v.size() > w) v.resize(w);
    if (cols[i].type == 'N')
      rec += std::string(w - v.size(), ' ') + v;
    else
      rec += v + std::string(w - v.size(), ' ');
  }
  return rec;
}

inline void write_dbf(const std::string& path, const std::vector<Column>& cols,
                      const std::vector<std::string>& records) {
  std::string h(32, '\0');
  h[0] = 3;
  h[1] = 124;
  h[2] = 1;
  h[3] = 1;
  auto put16 = [](std::string& s, size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
  };
  uint32_t n = static_cast<uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) h[4 + static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  put16(h, 8, static_cast<unsigned>(32 + 32 * cols.size() + 1));
  put16(h, 10, static_cast<unsigned>(record_length(cols)));
  for (const Column& c : cols) {
    std::string d(32, '\0');
    d.replace(0, c.name.size(), c.name);
    d[11] = c.type;
    d[16] = static_cast<char>(c.width);
    d[17] = static_cast<char>(c.decimals);
    h += d;
  }
  h += '\x0D';
  for (const std::string& r : records) h += r;
  h += '\x1A';
  write_bytes(path, h);
}

struct Table {
  std::vector<Column> cols;
  std::vector<std::string> records;  // with the deletion flag
};

inline Table read_dbf(const std::string& path) {
  std::string b = read_bytes(path);
  Table t;
  if (b.size() < 33) return t;
  auto u16 = [&](size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
  };
  size_t n = static_cast<unsigned char>(b[4]) | (static_cast<unsigned char>(b[5]) << 8) |
             (static_cast<size_t>(static_cast<unsigned char>(b[6])) << 16);
  size_t header = u16(8), reclen = u16(10);
  for (size_t at = 32; at + 32 <= header && b[at] != '\x0D'; at += 32) {
    std::string name(b.data() + at, strnlen(b.data() + at, 11));
    t.cols.push_back(
        {name, b[at + 11], static_cast<unsigned char>(b[at + 16]), static_cast<unsigned char>(b[at + 17])});
  }
  for (size_t i = 0; i < n && header + (i + 1) * reclen <= b.size(); ++i)
    t.records.push_back(b.substr(header + i * reclen, reclen));
  return t;
}

inline Entries entries_of(const KeyExpr& expr, const std::vector<std::string>& records) {
  Entries e;
  for (size_t i = 0; i < records.size(); ++i)
    e.emplace_back(expr.eval(records[i], static_cast<uint32_t>(i + 1)), i + 1);
  return e;
}

// ---- Walks ----

// Entries in the order an index keeps them: by key bytes, equal keys by
// record number; the other way round for a descending index.
inline Entries sorted(Entries e, bool descending = false) {
  std::sort(e.begin(), e.end());
  if (descending) std::reverse(e.begin(), e.end());
  return e;
}

inline Entries walk(NtxFile& ntx) {
  Entries out;
  for (bool ok = ntx.first(); ok; ok = ntx.next()) out.emplace_back(std::string(ntx.key()), ntx.recno());
  return out;
}

inline Entries walk_back(NtxFile& ntx) {
  Entries out;
  for (bool ok = ntx.last(); ok; ok = ntx.prev()) out.emplace_back(std::string(ntx.key()), ntx.recno());
  return out;
}

// "key<TAB>recno" lines, as the readers print them.
inline Entries parse_walk(const std::string& text) {
  Entries out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    out.emplace_back(line.substr(0, tab), static_cast<uint32_t>(std::stoul(line.substr(tab + 1))));
  }
  return out;
}

// ---- Independent readers ----

using testkit::run;
using testkit::RunResult;

using testkit::ntx_oracle;

inline std::string tool(const std::string& name) { return testkit::source_file("tools/" + name); }

inline RunResult ntxcheck(const std::string& ntx) {
  return run({"/usr/bin/python3", tool("ntxcheck.py"), ntx, "--dump"});
}
inline RunResult ntxwalk(const std::string& ntx, const char* type = "C") {
  return run({"perl", tool("ntxwalk.pl"), ntx, type});
}

}  // namespace tables::ntx::testing
