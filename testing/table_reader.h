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

// The live records' values of one C field in many tables at once, as each
// independent reader reads them (one run of each reader for all the
// tables): per table, the values right-trimmed, in file order. A reader
// that fails fails the test.
struct LiveValues {
  std::map<std::string, std::vector<std::string>> dbfread, perl;
};
inline LiveValues live_values(const std::vector<std::string>& paths, const std::string& field) {
  LiveValues out;
  if (paths.empty()) return out;
  // Each reader prints a line per table: its path, a tab, the values
  // joined by "|".
  auto read = [&](std::vector<std::string> argv, std::map<std::string, std::vector<std::string>>& into) {
    argv.push_back(field);
    argv.insert(argv.end(), paths.begin(), paths.end());
    const RunResult r = run(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      const size_t tab = line.find('\t');
      std::vector<std::string>& values = into[line.substr(0, tab)];
      if (tab == std::string::npos || tab + 1 == line.size()) continue;
      std::istringstream row(line.substr(tab + 1));
      for (std::string v; std::getline(row, v, '|');) values.push_back(v);
    }
  };
  read({"/usr/bin/python3", "-c",
        "import sys, dbfread\n"
        "field = sys.argv[1]\n"
        "for p in sys.argv[2:]:\n"
        "    t = dbfread.DBF(p, encoding='cp1250', raw=True)\n"
        "    v = [r[field].decode('cp1250').rstrip() for r in t]\n"
        "    sys.stdout.write(p + '\\t' + '|'.join(v) + '\\n')\n"},
       out.dbfread);
  read({"/usr/bin/perl", "-MXBase", "-e",
        "my $field = shift;"
        "for my $p (@ARGV) {"
        "  my $t = XBase->new(name => $p, ignorememo => 1) or die XBase->errstr;"
        "  my @v;"
        "  for my $i (0 .. $t->last_record) {"
        "    my ($deleted, $value) = $t->get_record($i, $field);"
        "    push @v, $value unless $deleted;"
        "  }"
        "  print $p, \"\\t\", join('|', @v), \"\\n\";"
        "  $t->close;"
        "}"},
       out.perl);
  return out;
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
