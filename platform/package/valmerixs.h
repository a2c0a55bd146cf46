// Stand-in for the package's server library: the registration of a
// bookkeeping database (data folder, firm, year, store object) with the
// package's server. Only what the register's activation relies on is here:
// the server variables exist after __CREATE_SERVER_VARIJABLE, and the
// registration made by __CREATE_SERVER_UPIS is kept for the process.
//
// The server variables are public texts: DB_adresa (data folder), DB_firma
// (two-digit firm number), DB_naziv (firm name), DB_godina (business year),
// DB_objekt (store code), DB_objeko (store kind) and DB_kivo (count).
#pragma once

#include <array>
#include <string>

#include "runtime/value.h"

namespace package {

// __CREATE_SERVER_VARIJABLE(): declares the seven server variables; one
// that already holds a text keeps it, any other becomes "". Returns NIL.
rt::Value CREATE_SERVER_VARIJABLE(const rt::Args& args);
// FI_FIRMA(n) / FI_GODINA(n): the firm number ("01") and the business year
// ("2001") read from DB_adresa, a folder of the form
// root\FIRME\FIRMA-nn\yyyy; "" when it has no such part. The argument (the
// callers pass 1) selects nothing here.
rt::Value FI_FIRMA(const rt::Args& args);
rt::Value FI_GODINA(const rt::Args& args);
// __CREATE_SERVER_UPIS(adresa, firma, naziv, godina, objekt, objeko, kivo):
// records the registration and sets the server variables from it. NIL.
rt::Value CREATE_SERVER_UPIS(const rt::Args& args);
// __DB_PUT(): commits the recorded registration. __BAZA(): makes the
// committed registration the server's current database. The register makes
// the data folder current itself. Both return true.
rt::Value DB_PUT(const rt::Args& args);
rt::Value BAZA(const rt::Args& args);

// The last registration of this process, in the order of __CREATE_SERVER_UPIS.
using Registration = std::array<std::string, 7>;
const Registration& last_registration();
// The server's current database: the registration that __DB_PUT committed
// when __BAZA last ran (all empty before).
const Registration& current_database();

}  // namespace package
