// The in-place restart of the sales screen after the register's store or
// register number changed in KASA.INI: every table closed, the register
// database, KASA.DBF, the operator and the title rebuilt, the sales screen's
// public variables given their start values, and its two tables opened
// again: the store's articles as "ARTIKLI" (shared, four orders, name order
// controlling) and the current receipt as "RACUN" (exclusive, ordered by
// record number descending, so it stands on the item entered last). The
// device is not asked and no start is logged.
#pragma once

#include <string>

#include "runtime/value.h"

namespace mostran::setup {

// A part of the host's sales screen that redisplays itself from its table or
// variables: its browses (in oBrowse1, oBrowse2) and its control list.
class ScreenPart : public rt::Object {
 public:
  virtual void refresh_all() = 0;
};

// The temporary index of "RACUN" for register `kas`, in the data folder. One
// name per register, so each restart replaces the previous file.
std::string receipt_order_file(const std::string& kas);

// RESTART_KASE(controls): the restart above; then oBrowse2, oBrowse1 and the
// given control list are refreshed (each when it holds a ScreenPart) and a
// box names the store and register started. A table that cannot be opened
// gets its table-in-use box and the restart returns with no table open.
// "RACUN" is the selected area after a successful restart. Returns NIL.
rt::Value RESTART_KASE(const rt::Args& args);

}  // namespace mostran::setup
