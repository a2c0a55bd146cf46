/*
 * Finds the table engine's refusal of an amount too wide for its field inside a status. It then
 * rewraps that refusal so the message names where the amount came from: a record of a table, or a
 * VAT rate's total.
 */
#include "invoices/documents/amount_refusals.h"

#include <vector>

namespace invoices::documents {

namespace {

bool is_amount_refusal(rt::CauseId id) {
  return id == rt::CauseId::FieldCannotHoldAmount || id == rt::CauseId::FieldCannotHoldTheNumber;
}

// Depth-first search: the status's own cause first, then each argument's nested cause in order,
// returning the first refusal found. A null cause ends that branch.
std::shared_ptr<const rt::Said> find_in(const std::shared_ptr<const rt::Said>& said) {
  if (!said) return nullptr;
  if (is_amount_refusal(said->id)) return said;
  for (const rt::CauseArg& a : said->args)
    if (std::shared_ptr<const rt::Said> inner = find_in(a.said)) return inner;
  return nullptr;
}

// The refusal itself, about nothing named: the caller names its source.
rt::Status bare(const rt::Said& refusal) { return rt::Status::invalid("", refusal.id, refusal.args); }

}  // namespace

std::shared_ptr<const rt::Said> amount_refusal(const rt::Status& st) { return find_in(st.said()); }

// The refusal, stripped of any name, becomes the cause argument of a RecordOfTable status that
// carries recno and table.
rt::Status refused_in_record(const rt::Said& refusal, long recno, const std::string& table) {
  return rt::Status::invalid("", rt::CauseId::RecordOfTable,
                             {{"recno", recno}, {"table", table}, {"cause", bare(refusal)}});
}

// Keeps the refusal's id and arguments and only names the rate in front, e.g. rate "20" gives "PDV
// stopa 20 %".
rt::Status refused_in_rate_total(const rt::Said& refusal, const std::string& rate) {
  return rt::Status::invalid("PDV stopa " + rate + " %", refusal.id, refusal.args);
}

}  // namespace invoices::documents
