// Tests and benchmarks: a PDF file as the independent readers see it: its
// pages as poppler's pdfinfo counts them, its text as pdftotext reads it.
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

// The text in the order drawn (pdftotext -raw); a "<pdftotext failed: ...>"
// line when the file cannot be read.
inline std::string pdf_text(const std::string& path) {
  testkit::RunResult text = testkit::run({"/usr/bin/pdftotext", "-raw", path, "-"});
  return text.status == 0 ? text.out : "<pdftotext failed: " + text.err + ">";
}

}  // namespace testkit
