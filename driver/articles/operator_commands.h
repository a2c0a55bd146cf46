// The fiscal device's operators (cashiers 1 to 8): one exported function per
// device command, each one exchange with the port opened and closed around
// it, plus a display of one operator's figures and the service menu's
// interactive variants.
//
// Arguments are texts; a missing one takes its default (operator "1", the
// operator password of KASA.INI, see settings/store/operator_password.h), an
// empty one is sent as it is. After a sent frame c_PODACI and c_STATUS hold
// the answer's data and status bytes; the device's refusal is not judged by
// the commands (it stands in those copies and in cFP_greska). A frame that
// was not sent gives false (FP550_OPERATER_IZVESTAJ: {}) and, in test mode
// only, a box with the command's title as text and its number as title.
#pragma once

#include "runtime/value.h"

namespace driver::articles {

// The name sent when none is given: 19 characters.
inline constexpr char kDefaultOperatorName[] = "OPERATER BLAGAJNE 1";

// FP550_OPERATER_PASSWORD(operator, old, new): 0x65 "op,old,new".
rt::Value FP550_OPERATER_PASSWORD(const rt::Args& args);
// FP550_OPERATER_NAME(operator, password, name): 0x66 "op,password,name".
rt::Value FP550_OPERATER_NAME(const rt::Args& args);
// FP550_IZVESTAJ_PO_OPERATERIMA(): 0x69, the device prints its report.
rt::Value FP550_IZVESTAJ_PO_OPERATERIMA(const rt::Args& args);
// FP550_OPERATER_NULIRANJE(operator, password): 0x68, clears the figures.
rt::Value FP550_OPERATER_NULIRANJE(const rt::Args& args);
// FP550_OPERATER_IZVESTAJ(operator): 0x70. Ten texts as the device sent them:
// receipts, sales count, sales amount, discounts count and amount,
// surcharges count and amount, voids count and amount, name. Missing fields
// are empty texts; {} when the frame was not sent.
rt::Value FP550_OPERATER_IZVESTAJ(const rt::Args& args);

// FP550_OPERATER_IZVESTAJ_MSG(operator): the operator's figures in a box to
// read, NIL. False after an error box when the frame was not sent ("Nema
// podataka"), when the device did not answer or gave no figures (the
// no-answer box) and when it refused (the refusal box): no blank figures.
rt::Value FP550_OPERATER_IZVESTAJ_MSG(const rt::Args& args);
// FP550_OPERATER_PASSWORD_TEST(): asks operator, old and new password and a
// confirmation, then changes the password. The passwords are asked as
// secrets and shown as "****". The result box says whether the device took
// the change: done only when it answered and did not refuse ("F").
rt::Value FP550_OPERATER_PASSWORD_TEST(const rt::Args& args);
// FP550_OPERATER_NAME_TEST(): asks operator and name, shows the figures,
// sets the name (with the configured password in Pwd), shows them again.
rt::Value FP550_OPERATER_NAME_TEST(const rt::Args& args);
// FP550_OPERATER_IZVESTAJ_TEST(): asks an operator and shows the figures.
rt::Value FP550_OPERATER_IZVESTAJ_TEST(const rt::Args& args);

}  // namespace driver::articles
