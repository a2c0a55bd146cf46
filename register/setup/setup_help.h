// The help texts of the register set-up and the summary of the register's
// configuration.
#pragma once

#include <string>

#include "runtime/value.h"

namespace mostran::setup {

// C_HELP([title]): the set-up help (32 lines) in a box to read, then the
// type-ahead dropped. Returns NIL.
rt::Value C_HELP(const rt::Args& args);
// HELPKASAKONFIGURACIJA(): HELP_KONFIGURACIJE_KASE("KONFIGURACIJA KASE"),
// then the type-ahead dropped. Returns NIL.
rt::Value HELPKASAKONFIGURACIJA(const rt::Args& args);
// HELP_KONFIGURACIJE_KASE(title): the active store and register, the
// package's data folder DB_adresa and what the two settings mean. NIL.
rt::Value HELP_KONFIGURACIJE_KASE(const rt::Args& args);
// POSTAVLJENA_KONFIGURACIJA_KASE(): KASA_INI_UCITAJ(1). Returns NIL.
rt::Value POSTAVLJENA_KONFIGURACIJA_KASE(const rt::Args& args);

// The set-up help as C_HELP shows it: 32 lines, each ended by CR LF.
std::string setup_help_text();

}  // namespace mostran::setup
