// Writing the ARTIKLI work list into the device as one batch (see
// work_list_batch.h): every article programmed, or only the prices brought
// in line with the list.
#pragma once

#include <string>

#include "runtime/value.h"

namespace driver::articles {

// FP550_ART_WRITE_ALL(): programs every list article (code as stored, price,
// trimmed name, the tax letter of its VAT rate); the refused ones are listed.
// False when the batch did not start, and when the device did not answer a
// programming: the batch stops there with an error box naming the article
// (the device may have taken it); else true.
rt::Value FP550_ART_WRITE_ALL(const rt::Args& args);
// FP550_ART_WRITE_LISTA(): the same.
rt::Value FP550_ART_WRITE_LISTA(const rt::Args& args);
// FP550_ART_WRITE_PRICE(): per article, reads the device's price; a missing
// article is programmed, a different price changed; every article whose
// device price really changed is listed with the old and the new price.
// Prices compare with same_price(). An article whose
// VAT rate no group holds is skipped after the VAT box. As WRITE_ALL, but a
// read the device does not answer ends the batch with an error box and false:
// a silent device is not reported as one with no changed prices.
rt::Value FP550_ART_WRITE_PRICE(const rt::Args& args);
// RADNU_LISTU_UPISI_FP(): the framed printout of the list, then
// FP550_ART_WRITE_ALL. NIL.
rt::Value RADNU_LISTU_UPISI_FP(const rt::Args& args);

// Two price texts, blanks trimmed, agree: any text agrees with the empty
// text, the empty text only with the empty text, two others when their
// numbers are equal ("12.5" and "12.50").
bool same_price(const std::string& a, const std::string& b);

}  // namespace driver::articles
