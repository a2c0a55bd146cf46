// The names of the named variables that the invoice libraries, the
// package's document services and the host share, written once. Each
// constant is the variable's name as the system spells it (names ignore
// case), so a misspelt name fails to compile instead of making a new
// variable. A name used in one file only stays in that file.
#pragma once

#include <string_view>

namespace package::vars {

// The invoicing store, published by FAKTURA_DATABASE: code, name, kind.
inline constexpr std::string_view xMAG = "xMAG";
inline constexpr std::string_view xNAM = "xNAM";
inline constexpr std::string_view xTIP = "xTIP";
// The module the printing steps serve: "FAKTURA" or "FAKTURA USLUGA".
inline constexpr std::string_view REFERAT = "REFERAT";
// The store's invoice list and items tables and their indexes.
inline constexpr std::string_view Spi_dok = "Spi_dok";
inline constexpr std::string_view Spi_dok_s = "Spi_dok_s";
inline constexpr std::string_view Sta_dok = "Sta_dok";
inline constexpr std::string_view Sta_dokB = "Sta_dokB";

// The document being made: number, date, the items' total and the two
// work tables (list, items).
inline constexpr std::string_view broj_fakture = "broj_fakture";
inline constexpr std::string_view datum_fakture = "datum_fakture";
inline constexpr std::string_view ZBIR = "ZBIR";
inline constexpr std::string_view Fak1 = "Fak1";
inline constexpr std::string_view Fak2 = "Fak2";

// The school-book documents' buyer and document, as the laser print reads
// them. xKupac is the buyer kind there, and the item's amount to pay while
// the item table prints (the package's item values set it).
inline constexpr std::string_view xKupac = "xKupac";
inline constexpr std::string_view xVrstaKupca = "xVrstaKupca";
inline constexpr std::string_view xSifraKupca = "xSifraKupca";
inline constexpr std::string_view naziv_dokumenta = "naziv_dokumenta";
inline constexpr std::string_view koja__skola = "koja__skola";
inline constexpr std::string_view sifra_skole = "sifra_skole";
inline constexpr std::string_view sifra_izdavaca = "sifra_izdavaca";

// The extracted document's work tables (items, VAT rows, currency rows).
inline constexpr std::string_view radni_DOK = "radni_DOK";
inline constexpr std::string_view radni_TAR = "radni_TAR";
inline constexpr std::string_view radni_VAL = "radni_VAL";

// The laser print's last row of a block of variable length.
inline constexpr std::string_view zadnji_red = "zadnji_red";

}  // namespace package::vars
