// The check that turns KASA.INI [PDV] into the data of the fiscal device's
// VAT programming command. It is the only source of that data: the device
// command programs nothing when the result is blank.
#pragma once

#include <string>

#include "runtime/value.h"

namespace settings::vat {

// The device data, or "" when the settings fail the check (after the error
// box). Steps:
//  1. Read PDVgrupe and PDVflag; when either is empty, both are reset to the
//     factory values with the information box (vat_store.h load_pdv_keys).
//  2. Refuse (error box) unless PDVflag is nine "0"/"1" and each of the nine
//     rate fields is two digits: these texts go into a fiscal programming
//     frame, where a stray "," would add fields.
//  3. Refuse (error box) when the nine rates, active or not, sum to less than
//     30: the general and the special rate are not both filled in.
//  4. Otherwise "02,<flags>,<rate 0>,...,<rate 8>" (vat_table.h).
std::string checked_device_vat_data();

// PDV_STOPE_GRUPE_KONTROLA() -> the device data, or " " (one blank) after the
// error box.
rt::Value PDV_STOPE_GRUPE_KONTROLA(const rt::Args& args);

}  // namespace settings::vat
