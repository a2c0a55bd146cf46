// Stand-ins for the print settings and the firm's data that the package's
// invoice printing library keeps: the data folder's VALMERIX.INI, sections
// [STAMPA] (the print switches), [FIRMA] (the firm) and [OZNAKE] (the
// store's marks per module).
//
//   [STAMPA]                       [FIRMA]
//   jezik=srb          ; or eng    naziv=, lice=, adresa=, mesto=, telefon=,
//   printer_dialog=0   ; 1 = on    tracun=, pib=, mbroj=, rbroj=, sifdel=,
//   oznaka_firme=1                 racun_broj=, racun_datum=YYYYMMDD,
//   logo_slike=0                   a0=, a1=, a2=, a3=, web=
//   baner_slike=0
//   pdv_tabele=1
//   pecat_potpis=0
//   opis_artikla=0
//   kataloski_broj=0
// A missing switch is off; a missing text is empty.
#pragma once

#include <string>

#include "runtime/value.h"

namespace package {

// STAMPA_LANGUAGE(): "eng", "srb" or what [STAMPA] jezik holds; "srb" when
// it holds nothing.
std::string STAMPA_LANGUAGE();

// The switches by their function names: STAMPA_PRINTER_DIALOG,
// STAMPA_OZNAKA_FIRME, STAMPA_LOGO_SLIKE, STAMPA_BANER_SLIKE,
// STAMPA_PDV_TABELE, STAMPA_PECAT_POTPIS, STAMPA__OPISA_ARTIKLA and the
// document library's STAMPA_KATALOSKOG_BROJA: the number stored (1 on, 0
// off). NIL for another name.
rt::Value print_switch(std::string_view function);

// PODACI__O__FIRMI(): sixteen values in the order FIRMA, FLICE, ADRESA,
// MESTO, TELEFON, TRACUN, PIB, MBROJ, RBROJ, SIFDEL, RACUN_BROJ, RACUN_DATUM
// (a date, empty when none), A0, A1, A2, A3.
rt::Value PODACI__O__FIRMI();

// The firm's web address ([FIRMA] web); "" when none.
std::string firm_web();

// OZNAKE_OBJEKTA_UCITAVANJE(module): the store's marks for a module ("FK"
// the invoices), [OZNAKE] <module>= of VALMERIX.INI; "" when none.
std::string OZNAKE_OBJEKTA_UCITAVANJE(const char* module);

}  // namespace package
