// KASA.DBF: a one-record table in the data folder holding a copy of thirteen
// derived settings for programs outside the register. Nothing here reads it
// back; every settings load overwrites its mirror fields (write_mirror).
//
// States of the file: missing (a data folder used for the first time), old
// (without a field the mirror writes: an older layout, or another table's
// file in its place), current, and damaged. KASA_INIT turns the first two
// into the third through CR_KASA, which makes the table anew with its default
// record, and a settings load meeting an old one makes it anew with the
// loaded values; an old one's file is first copied to KASA.BAK beside it
// (without that copy it stays as it is). A damaged one is told and left
// alone, and the program ends.
//
// All registers of one data folder share the table. Its guards:
//   - CR_KASA replaces the file only when no open holds it (else the table-in-
//     use box and nothing changes);
//   - KASA_INIT examines it through a shared open;
//   - the mirror write needs it exclusively and is skipped, silently, when
//     another open holds it past the lock limit (KASA_INIT, a step of every
//     start, tells it).
// Each function selects the caller's work area again before it returns.
#pragma once

#include <vector>

#include "platform/tables/dbf/field.h"
#include "runtime/value.h"
#include "settings/store/loaded_settings.h"

namespace settings::store {

// The 27 fields in their order.
std::vector<tables::FieldInfo> kasa_dbf_fields();

// True when the data folder holds KASA.DBF (any case of the name).
bool kasa_dbf_exists();

// Writes the thirteen mirror fields of s into the first record (appending
// one to an empty table). Skipped without a word when the table cannot be
// opened exclusively. An old table is made anew with these values and the
// box "Izmena u KASA.DBF" names KASA.BAK.
void write_mirror(const LoadedSettings& s);

// CR_KASA(): makes KASA.DBF anew with the default record and sets the nine
// derived variables to their defaults; a tone of 2000 Hz at the end. When
// another open holds the table: the table-in-use box, nothing changed. When
// it cannot be written (a full disk): an error box naming KASA.DBF and the
// cause, once per process for the same cause.
rt::Value CR_KASA(const rt::Args& args);

// KASA_INIT(): makes sure KASA.DBF exists with the current structure.
// Missing: CR_KASA. Old: copied to KASA.BAK, then CR_KASA and the box
// "Izmena u KASA.DBF" naming the copy. A table another program holds
// exclusively: waited for up to the lock limit, then the network box naming
// it, to try again or give up (the program ends); nothing examined. One an
// open of this process holds: the table-in-use box. A file that is damaged,
// cannot be read or is a link to nothing: a box naming it and the cause,
// the file is left as it is, and the program ends. Still missing after
// CR_KASA, or old and not made anew (no copy, a full disk): the program
// ends after the box that gave the cause.
rt::Value KASA_INIT(const rt::Args& args);

}  // namespace settings::store
