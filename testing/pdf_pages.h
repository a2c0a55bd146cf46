// Tests and benchmarks: the pages of a PDF file as an independent reader
// (poppler's pdfinfo) counts them.
#pragma once

#include <cstdlib>
#include <string>

#include "testing/run_program.h"

namespace testkit {

// The page count pdfinfo gives; -1 when the file is not a PDF it can read.
inline int pdf_pages(const std::string& path) {
  testkit::RunResult info = testkit::run({"/usr/bin/pdfinfo", path});
  if (info.status != 0) return -1;
  const std::string out = "\n" + info.out;
  size_t at = out.find("\nPages:");
  if (at == std::string::npos) return -1;
  return std::atoi(out.c_str() + at + 7);
}

}  // namespace testkit
