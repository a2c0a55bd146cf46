// The store side of the ARTIKLI work list: filling it from an article table
// the user names, writing it back into the register's own article table,
// emptying it and a help text.
//
// Each operation closes only the tables it opened and selects the caller's
// work area again on every path. The write-back opens the register's article
// table with the index files it has, so they stay in step with the table.
#pragma once

#include "runtime/value.h"

namespace driver::articles {

// RADNU_LISTU_NAPRAVI_KA(): after a yes, asks for the source ("7" is
// KROBA_07.DBF of the data folder, anything else a file name), remembers it
// in KASA.INI [KASA_CFG] cRadna_Lista_Kase, makes the list anew and copies
// every source record into it by field position, then shows the framed
// printout. True when the list holds at least one article.
rt::Value RADNU_LISTU_NAPRAVI_KA(const rt::Args& args);
// RADNU_LISTU_UPISI_KA(): shows the list, asks, offers "Isprazni" (the
// target emptied first) or "Ažuriraj", asks the access code of level 3, then
// writes every list record into KROBA_<store>.DBF, matched by ROBS_ exactly.
// True when the write-back ran to its end.
rt::Value RADNU_LISTU_UPISI_KA(const rt::Args& args);
// RADNU_LISTU_BRISI(): the list made anew, empty, and shown. NIL.
rt::Value RADNU_LISTU_BRISI(const rt::Args& args);
// RADNU_LISTU_HELP(): the help text on the work list. NIL.
rt::Value RADNU_LISTU_HELP(const rt::Args& args);

}  // namespace driver::articles
