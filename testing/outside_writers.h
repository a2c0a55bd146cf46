// Tests only: a table changed by DBF libraries of other makers, as the
// package's other programs and a technician's tools change it: records
// marked deleted and the table packed, or emptied (python3-dbf), a record
// appended or a field of one rewritten where it lies (Perl XBase), all in
// place, keeping the header's other bytes (20..27 included) as they were;
// or the whole table saved again with the same rows into a new file put in
// its place (python3-dbf, as a spreadsheet's export does), whose header
// holds zeros there. None of them knows the NTX indexes beside the table.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/run_program.h"

namespace testkit {

// Whether python3-dbf and Perl XBase are there; the message to skip with
// when one is not.
inline const char* missing_writers() {
  static const char* missing = [] {
    if (run({"/usr/bin/python3", "-c", "import dbf"}).status != 0)
      return "python3-dbf is not installed (apt-get install python3-dbf)";
    if (run({"/usr/bin/perl", "-MXBase", "-e", "1"}).status != 0)
      return "Perl XBase is not installed (apt-get install libdbd-xbase-perl)";
    return static_cast<const char*>(nullptr);
  }();
  return missing;
}

// Marks records (numbered from 1) deleted with python3-dbf; with pack, then
// packs the table in place. A failure fails the test.
inline void mark_deleted_elsewhere(const std::string& path, const std::vector<int>& recnos, bool pack = false) {
  std::string list;
  for (int n : recnos) list += (list.empty() ? "" : ",") + std::to_string(n - 1);
  const std::string script = "import dbf, sys\n"
                             "t = dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)\n"
                             "for i in [" + list + "]: dbf.delete(t[i])\n" +
                             (pack ? "t.pack()\n" : "") + "t.close()\n";
  const RunResult r = run({"/usr/bin/python3", "-c", script, path});
  EXPECT_EQ(r.status, 0) << path << ": " << r.err;
}

// Appends one record with Perl XBase: the count raised, the values given by
// field name (text as Windows-1250 bytes), every other field blank.
inline void append_elsewhere(const std::string& path, const std::map<std::string, std::string>& values) {
  std::vector<std::string> argv = {"/usr/bin/perl", "-MXBase", "-e",
                                   "my ($name, %v) = @ARGV;"
                                   "my $t = XBase->new(name => $name, ignorememo => 1) or die XBase->errstr;"
                                   "$t->set_record_hash($t->last_record + 1, %v) or die $t->errstr;"
                                   "$t->close;",
                                   path};
  for (const auto& [field, value] : values) argv.insert(argv.end(), {field, value});
  const RunResult r = run(argv);
  EXPECT_EQ(r.status, 0) << path << ": " << r.err;
}

// Empties the table in place with python3-dbf (ZAP: the count 0, the header
// otherwise kept). A failure fails the test.
inline void empty_elsewhere(const std::string& path) {
  const RunResult r = run({"/usr/bin/python3", "-c",
                           "import dbf, sys\n"
                           "t = dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE); t.zap(); t.close()\n",
                           path});
  EXPECT_EQ(r.status, 0) << path << ": " << r.err;
}

// Rewrites fields of record recno (from 1) where it lies with Perl XBase:
// the values given by field name, the record's other fields as they were.
inline void edit_elsewhere(const std::string& path, int recno, const std::map<std::string, std::string>& values) {
  std::vector<std::string> argv = {"/usr/bin/perl", "-MXBase", "-e",
                                   "my ($name, $n, %v) = @ARGV;"
                                   "my $t = XBase->new(name => $name, ignorememo => 1) or die XBase->errstr;"
                                   "$t->update_record_hash($n - 1, %v) or die $t->errstr;"
                                   "$t->close;",
                                   path, std::to_string(recno)};
  for (const auto& [field, value] : values) argv.insert(argv.end(), {field, value});
  const RunResult r = run(argv);
  EXPECT_EQ(r.status, 0) << path << ": " << r.err;
}

// Saves the table whole again with python3-dbf: a new file with the same
// fields and the same live rows, in the same order, renamed over the old one
// (its header's bytes 20..27 zero, as another maker writes them).
inline void resave_elsewhere(const std::string& path) {
  const RunResult r = run({"/usr/bin/python3", "-c",
                           "import dbf, os, sys\n"
                           "p = sys.argv[1]; q = p + '.resave.dbf'\n"
                           "t = dbf.Table(p); t.open(dbf.READ_ONLY)\n"
                           "n = t.new(q); n.open(dbf.READ_WRITE)\n"
                           "for r in t:\n"
                           "    if not dbf.is_deleted(r): n.append(r)\n"
                           "n.close(); t.close(); os.replace(q, p)\n",
                           path});
  EXPECT_EQ(r.status, 0) << path << ": " << r.err;
}

}  // namespace testkit
