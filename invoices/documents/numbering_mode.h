// Whether the serial of a document number is typed by the user (1) or formed
// automatically (0, the default): VALMERIX.INI [FAKTURA] broj_fakture_ON in
// the data folder.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace invoices::documents {

// BROJ_FAKTURE_ON(): the numbering dialog. Closing it in any way stores what
// the radio buttons show. NIL.
rt::Value BROJ_FAKTURE_ON(const rt::Args& args);

// The help text's nineteen lines, in order.
const std::vector<std::string>& numbering_help_lines();
// The help file's whole content: each line written as CR LF and the line.
std::string numbering_help_file_text();

}  // namespace invoices::documents
