// The C interface between the program and a report-engine plug-in.
//
// A plug-in is a shared object loaded by full path. Every engine operation is
// an exported C function under the operation's own name ("InitSyst",
// "LoadFromFile", "SetShowDialog", ...), of type kasa_report_entry: it gets
// the arguments as tagged values and answers with a number. Logical values
// have already been turned into 1 or 0 by the caller; arrays and objects do
// not cross here: they reach the engine through the exchange variables
// (tmp_Param, tmp_Params, ...), which the plug-in reads and writes by name
// through the runtime's named variables while the call runs.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum kasa_report_kind {
  KASA_REPORT_NIL = 0,
  KASA_REPORT_NUMBER = 1,
  KASA_REPORT_TEXT = 2,  // Windows-1250 bytes, not NUL-terminated
};

struct kasa_report_arg {
  int kind;
  double number;
  const char* text;
  size_t length;
};

typedef double (*kasa_report_entry)(int argc, const struct kasa_report_arg* argv);

#ifdef __cplusplus
}
#endif
