// The buyer's data for the buyer box of a laser invoice: thirteen texts, read
// by position (code, partner kind, name, postal code, place, address,
// country, contact person, telex, telephone, the box's caption, tax number,
// registration number). Every element starts as one blank and keeps it when
// nothing is found.
//
// Sources, all in the data folder: customers and schools in KUP.DBF (sought
// through KUP_S.NTX), publishers in DOB.DBF (DOB_S.NTX), pupils in the pupil
// register that the school-book documents keep open as "SIF". A partner
// table that is missing, busy or held under its alias by someone else is no
// error: the not-found values come back. Partner tables are opened shared and
// read-only and closed again; the caller's work area is selected on return.
#pragma once

#include <array>
#include <string>

#include "runtime/value.h"

namespace invoices::laser {

constexpr int kBuyerFields = 13;
using BuyerData = std::array<std::string, kBuyerFields>;

// Positions (from 0) of the elements the header and the clauses read.
enum BuyerField {
  kBuyerCode = 0,
  kBuyerKind = 1,
  kBuyerName = 2,
  kBuyerPostCode = 3,
  kBuyerPlace = 4,
  kBuyerAddress = 5,
  kBuyerCountry = 6,
  kBuyerContact = 7,
  kBuyerTelex = 8,
  kBuyerPhone = 9,
  kBuyerCaption = 10,
  kBuyerTaxNumber = 11,
  kBuyerRegNumber = 12,
};

// A customer of KUP.DBF; an empty code stands for the buyer of the
// document that is the current record of the selected area (DOBS_). The
// name is always that document's DOBN_. A material store (OTIP "M1".."M7")
// gets its own data instead.
BuyerData customer_data(const std::string& code);
// A pupil of the pupil register, found by exact comparison of KUDS_ in the
// register's current order; the register is left on the pupil (at its end
// when there is none). Without the register open: the not-found values.
BuyerData pupil_data(const std::string& code);
BuyerData school_data(const std::string& code);     // KUP.DBF
BuyerData publisher_data(const std::string& code);  // DOB.DBF

rt::Value to_value(const BuyerData& data);

// The exports: PODACI__O__KUPCU__KUPAC/UCENIK/SKOLA/IZDAVAC(code) -> the
// array; OZNAKE_OBJEKTA() -> "".
rt::Value PODACI__O__KUPCU__KUPAC(const rt::Args& args);
rt::Value PODACI__O__KUPCU__UCENIK(const rt::Args& args);
rt::Value PODACI__O__KUPCU__SKOLA(const rt::Args& args);
rt::Value PODACI__O__KUPCU__IZDAVAC(const rt::Args& args);
rt::Value OZNAKE_OBJEKTA(const rt::Args& args);

}  // namespace invoices::laser
