// Stand-in for the package's extraction library: a stored document copied
// into three work tables under temporary names. The document is sought in
// the tables the visible Spi_dok (the list) and Sta_dok (the items) name, as
// a caller sets them to print from its own work tables; without them, in the
// current store's archive (FS_cc.DBF, the list; FT_cc.DBF, the items):
//   radni_DOK  the document's items, the invoice item record;
//   radni_TAR  one row per VAT rate, by rising rate: PPUP_ (rate),
//              VRED_MPR_ (the rate's amounts to pay, DKUR_, summed), PPOD_
//              (their VAT summed) and OSNOVICA_ (the one less the other);
//   radni_VAL  one row per currency of the data folder's VALUTE.DBF (VALU_
//              C 3, KURS_ N 10.4, dinars for one unit): VALU_, KURS_ and
//              IZNOS_, the document's amount to pay in that currency.
#pragma once

#include <string>

namespace package {

enum ExtractionResult { kNoArchive = 1, kNotListed = 2, kNoItems = 3, kExtracted = 4, kFailed = 5 };

// DOKUMENT_IZDVAJANJE_NAPRAVI(number): the work tables of document
// `number` (compared without surrounding blanks), their names left in the
// publics radni_DOK, radni_TAR and radni_VAL. kNoArchive when the tables
// are missing, kNotListed when the list has no such document, kNoItems when
// the document has no items, kFailed after a box when a table could not
// be opened or read through (held by another user, damaged) or a work table
// could not be written. No work table is left behind but on kExtracted.
// The selected work area is kept.
int DOKUMENT_IZDVAJANJE_NAPRAVI(const std::string& number);

// DOKUMENT_IZDVAJANJE_UKLONI(): removes the work tables named by
// radni_DOK, radni_TAR and radni_VAL.
void DOKUMENT_IZDVAJANJE_UKLONI();

}  // namespace package
