// Commands that move records between a work area and another table file:
// COPY TO, APPEND FROM and TOTAL. The work-area API (work_areas.h) calls
// them on the selected area with resolved paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/files/status.h"
#include "platform/tables/work_area.h"

namespace tables {

// Writes the visible records of a, in its current order and passing cond
// (all when cond is empty), to a new table at path with a's structure. The
// new file is written to a temporary file and renamed into place; an existing
// file that some open holds is not replaced (Locked). a ends at its phantom
// record.
Status copy_records(WorkArea& a, const std::string& path, const Condition& cond);

// Appends the records of the table at path to a, field by field where the
// names match and the types agree, N and F counting as one (other fields, and
// fields of a type the engine does not read, stay blank). A number field
// that holds no number (asterisks) arrives as no number. Deleted source
// records are skipped while SET DELETED is on, else they arrive deleted. A
// value that does not fit stops before its record is appended.
Status append_records(WorkArea& a, const std::string& path);

// One record per run of equal key_expr values in a's current order (visible
// records only): the first record of the run with each of sum_fields (N
// fields) replaced by the run's sum. Written like copy_records.
Status total_records(WorkArea& a, std::string_view key_expr, const std::string& path,
                     const std::vector<std::string>& sum_fields);

}  // namespace tables
