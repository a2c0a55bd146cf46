// The start log PROGRAM.LOG: one line per program start, appended, never
// truncated. A new file begins with an empty line and a three-line header.
#pragma once

#include <string>

#include "runtime/value.h"

namespace mostran::setup {

// PRGSTART([file], [program]): appends "  date - time - operator ( program ) "
// with CR LF to the file (default "PROGRAM.LOG" in the current folder),
// writing the header first when the file is new. The operator is the visible
// text KORISNIKIME, else "Nepoznati korisnik" (assigned to KORISNIKIME).
// A log that cannot be written loses the record silently; a link, FIFO or
// device at the log's name is never written through and is named in an
// error box (someone who can write the data folder put it there). Returns
// NIL.
rt::Value PRGSTART(const rt::Args& args);

// The running program's file name, the default program of the record.
std::string running_program_name();

}  // namespace mostran::setup
