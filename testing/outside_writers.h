// Tests only: a table changed in place by DBF libraries of other makers, as
// the package's other programs and a technician's tools change it: records
// marked deleted and the table packed (python3-dbf), a record appended
// (Perl XBase). None of them knows the NTX indexes beside the table, and both
// keep the header's other bytes (20..27 included) as they were.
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

}  // namespace testkit
