// The device's tax letters for the host: group number 0..8 <-> Windows-1251
// letter, one-digit group codes, group 3 (Ђ) the fallback both ways. The
// letter table itself is the settings units' (settings/vat/tax_letters.h).
#pragma once

#include "runtime/value.h"

namespace driver::link {

// SLOVO_ZA_PORESKU_GRUPU(group): group as a text read like VAL ("03" and " 3"
// are group 3, a text without a leading number is 0); a number is taken as is.
// Result: the one-byte letter.
rt::Value SLOVO_ZA_PORESKU_GRUPU(const rt::Args& args);
// SLOVO_IZ_PORESKE_GRUPE(letter): the group of the text's first byte as one
// digit "0".."8"; "3" for any other byte or an empty text.
rt::Value SLOVO_IZ_PORESKE_GRUPE(const rt::Args& args);

}  // namespace driver::link
