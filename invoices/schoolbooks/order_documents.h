// The order ("NARUDŽBENICA") and the receipt ("PRIJEMNICA") of school books
// for one school or for publishers, with the pupil register selected.
//
// STAMPA__FAKTURE__SKOLI(kind) asks the school's code and the ordinal;
// STAMPA__FAKTURE__IZDAVACU(kind, scope) asks the work period, then the
// publisher's code, the school's code and the ordinal as the scope says
// ("svi-izdavaci-sve-skole", "svi-izdavaci-jedna-skola",
// "jedan-izdavac-sve-skole", "jedan-izdavac-jedna-skola"; any other asks
// nothing) and VALMERIX.INI [FAKTURA] broj_fakture_ON (1: the ordinal is
// asked; else the ordinal part is "00"). The number is "F" + store + "-" +
// the last two digits of the partner's code + those of the ordinal. After a
// yes to the summary the items (the school's or publishers' order items) and
// the header row are built, the document prints on the laser printer with
// the kind as its title ("RAČUN" for any other kind) and the archive step
// offers it to the store's archive. An order without items is neither
// printed nor archived.
//
// Result: false when a code or ordinal prompt is cancelled (no table made),
// NIL otherwise. The pupil register is selected again on return.
#pragma once

#include "runtime/value.h"

namespace invoices::schoolbooks {

rt::Value STAMPA__FAKTURE__SKOLI(const rt::Args& args);
rt::Value STAMPA__FAKTURE__IZDAVACU(const rt::Args& args);

}  // namespace invoices::schoolbooks
