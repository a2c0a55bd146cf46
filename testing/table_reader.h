// Tests only: a table as the independent reader (python3-dbfread, through
// testing/dbfread_dump.py) reads it, to compare with what the code under
// test meant to write, and an index as the NTX oracle (tools/ntx_oracle.py,
// with Perl XBase) checks it against its table.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/run_program.h"

namespace testkit {

struct TableField {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
  friend bool operator==(const TableField&, const TableField&) = default;
};

struct TableRecord {
  bool deleted = false;
  std::vector<std::string> values;  // in field order, Windows-1250
  friend bool operator==(const TableRecord&, const TableRecord&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TableField& f) {
  return out << f.name << " " << f.type << " " << f.length << " " << f.decimals;
}
inline std::ostream& operator<<(std::ostream& out, const TableRecord& r) {
  out << (r.deleted ? "*" : " ");
  for (const std::string& v : r.values) out << "|" << v;
  return out;
}

struct TableRead {
  std::vector<TableField> fields;
  std::vector<TableRecord> records;  // every record in file order, deleted ones flagged
  friend bool operator==(const TableRead&, const TableRead&) = default;

  // The records as field name -> value.
  std::vector<std::map<std::string, std::string>> by_name() const {
    std::vector<std::map<std::string, std::string>> out;
    for (const TableRecord& r : records) {
      std::map<std::string, std::string> named;
      for (size_t i = 0; i < fields.size() && i < r.values.size(); ++i) named[fields[i].name] = r.values[i];
      out.push_back(named);
    }
    return out;
  }
  // The live records' values of `names` joined by "|".
  std::vector<std::string> rows(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const TableRecord& r : records) {
      if (r.deleted) continue;
      std::string row;
      for (size_t n = 0; n < names.size(); ++n) {
        if (n > 0) row += "|";
        for (size_t i = 0; i < fields.size(); ++i)
          if (fields[i].name == names[n]) row += r.values.at(i);
      }
      out.push_back(row);
    }
    return out;
  }
  size_t deleted() const {
    size_t n = 0;
    for (const TableRecord& r : records) n += r.deleted;
    return n;
  }
};

inline std::ostream& operator<<(std::ostream& out, const TableRead& t) {
  for (const TableField& f : t.fields) out << "\n  " << f;
  for (const TableRecord& r : t.records) out << "\n  " << r;
  return out;
}

// What the values are: the reader's own (C right-trimmed, N with the field's
// decimals, D as YYYYMMDD, L as T/F) or the bytes the record stores.
enum class TableValues { Read, Stored };

// The table at `path` as python3-dbfread reads it; a reader that fails
// fails the test.
inline TableRead read_table(const std::string& path, TableValues values = TableValues::Read) {
  std::vector<std::string> argv = {"/usr/bin/python3", source_file("testing/dbfread_dump.py")};
  if (values == TableValues::Stored) argv.push_back("--stored");
  argv.push_back(path);
  const RunResult r = run(argv);
  EXPECT_EQ(r.status, 0) << path << ": " << r.err;
  TableRead table;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    size_t at = 0;
    for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
      cells.push_back(line.substr(at, tab - at));
    cells.push_back(line.substr(at));
    if (cells[0] == "FIELD" && cells.size() == 5) {
      table.fields.push_back(
          {cells[1], cells[2].empty() ? '?' : cells[2][0], std::stoi(cells[3]), std::stoi(cells[4])});
    } else {
      table.records.push_back({cells[0] == "*", std::vector<std::string>(cells.begin() + 1, cells.end())});
    }
  }
  return table;
}

// The NTX oracle on the index at `ntx` of the table at `dbf`: status 0 when
// the index holds exactly the table's keys in order; the output says where
// it does not.
inline RunResult ntx_oracle(const std::string& dbf, const std::string& ntx) {
  return run({"/usr/bin/python3", source_file("tools/ntx_oracle.py"), dbf, ntx});
}

// Whether Debian's python3 has dbfread and perl has XBase (the readers that
// CI installs); a test that needs them skips with this message otherwise.
inline const char* missing_readers() {
  static const char* missing = [] {
    if (run({"/usr/bin/python3", "-c", "import dbfread"}).status != 0)
      return "python3-dbfread is not installed (apt-get install python3-dbfread)";
    if (run({"/usr/bin/perl", "-MXBase", "-e", "1"}).status != 0)
      return "Perl XBase is not installed (apt-get install libdbd-xbase-perl)";
    return static_cast<const char*>(nullptr);
  }();
  return missing;
}

}  // namespace testkit
