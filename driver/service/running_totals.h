// The device's running totals of the fiscal day and of its last Z report:
// four reads (one command each) and their printed summaries, 20-column
// non-fiscal receipts that are then shown in a text box.
//
// The reads always return their complete arrays (zeros, and today's date for
// the last report, when nothing came). The summaries print only what the
// device actually answered: after a read that brought no data they show the
// no-answer box, after a refusal the refusal box, and print nothing.
#pragma once

#include <string>
#include <vector>

#include "driver/link/device_exchange.h"
#include "runtime/value.h"

namespace driver::service {

enum class TotalsKind { Balance, Discounts, TaxGroups, LastReport };

struct TotalsRead {
  rt::ValueList values;   // the read's array
  bool answered = false;  // the frame went out and the device sent data that
                          // begins with a number (not a refusal "F")
  link::Reply reply;      // the exchange's
};

// `tells`: the caller tells a missing answer.
TotalsRead read_totals(TotalsKind kind, bool tells = false);

// The summary receipt's lines for the values of a read (head, body, tail).
std::vector<std::string> summary_lines(TotalsKind kind, const rt::ValueList& values);

rt::Value FP550_DNEVNI_SALDO(const rt::Args& args);
rt::Value FP550_DNEVNI_POPUST(const rt::Args& args);
rt::Value FP550_DNEVNI_PDV(const rt::Args& args);
rt::Value FP550_ZADNJI_DNEVNI_IZVESTAJ(const rt::Args& args);
rt::Value FP550_DNEVNI_SALDO_MSG(const rt::Args& args);
rt::Value FP550_DNEVNI_POPUST_MSG(const rt::Args& args);
rt::Value FP550_DNEVNI_PDV_MSG(const rt::Args& args);
rt::Value FP550_ZADNJI_DNEVNI_IZVESTAJ_MSG(const rt::Args& args);

// FP550_DNEVNI_IZVESTAJ_PROVERI(switch = 1): true when the device's total
// over the tax groups is 0 (the day's Z report is made and nothing sold
// since). False when the total is not 0 and when the device did not answer
// (no data, a refusal "F", no number first); switch 1 shows the STOP box then.
rt::Value FP550_DNEVNI_IZVESTAJ_PROVERI(const rt::Args& args);
rt::Value FP550_DNEVNI_IZVESTAJ_PROVERI_TEST(const rt::Args& args);

}  // namespace driver::service
