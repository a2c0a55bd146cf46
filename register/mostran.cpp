/*
 * Gives the library's file-named entry, which ignores its arguments and returns NIL.
 */
#include "register/mostran.h"

namespace mostran {

rt::Value MOSTRAN(const rt::Args&) { return rt::Value(); }

}  // namespace mostran
