// An amount no field of the invoice's work tables can hold (a price times a
// quantity, a rate's total) stops the invoice. The box names where the
// amount came from, as the operator can find it: the record of the buyer's
// article list, or the VAT rate whose total it is; never the temporary table
// the amount was on its way to.
#pragma once

#include <memory>
#include <string>

#include "runtime/status.h"

namespace invoices::documents {

// The table engine's refusal of an amount too wide for its field, found in
// `st` (its own cause, or one it carries); null for any other failure.
std::shared_ptr<const rt::Said> amount_refusal(const rt::Status& st);

// That refusal told of record `recno` of `table` ("zapis 3 iz CROBA.DBF:
// polje ... ne može da primi broj ...").
rt::Status refused_in_record(const rt::Said& refusal, long recno, const std::string& table);

// That refusal told of the total of VAT rate `rate` ("PDV stopa 20 %: polje
// ... ne može da primi broj ...").
rt::Status refused_in_rate_total(const rt::Said& refusal, const std::string& rate);

}  // namespace invoices::documents
