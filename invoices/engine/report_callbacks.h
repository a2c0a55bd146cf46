// The functions the report engine calls back by name while it runs.
#pragma once

#include "runtime/value.h"

namespace invoices::engine {

// The fields of the table in the selected work area as one text:
// "NAME,T,width,decimals;" per field, in field order ("" for none).
rt::Value FNDBSTRUCT(const rt::Args& args);
// True when a loaded table driver has exactly the given name.
rt::Value CHECKDBELOADED(const rt::Args& args);
// Does nothing; gives no value.
rt::Value DONOTHING(const rt::Args& args);

}  // namespace invoices::engine
