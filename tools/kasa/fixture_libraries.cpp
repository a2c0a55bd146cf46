// Stand-in libraries for the host's tests: one reads a public, another
// changes it, so a test can see that the host and both share one store.
#include "runtime/exports.h"
#include "runtime/named_vars.h"

namespace {

#if defined(FIXTURE_A)
rt::Value read_counter(const rt::Args&) { return rt::vars::get("nBrojac"); }
const rt::ExportEntry kEntries[] = {{"CITAJ_BROJAC", read_counter, ""}};
const rt::ExportTable kTable{"DRAVEK", kEntries, 1};
extern "C" const rt::ExportTable* dravek_exports() { return &kTable; }
#elif defined(FIXTURE_B)
rt::Value bump_counter(const rt::Args&) {
  rt::vars::assign("nBrojac", rt::vars::get("nBrojac").as_number() + 1);
  return rt::Value();
}
const rt::ExportEntry kEntries[] = {{"UVECAJ_BROJAC", bump_counter, ""}};
const rt::ExportTable kTable{"MOSTRAN", kEntries, 1};
extern "C" const rt::ExportTable* mostran_exports() { return &kTable; }
#else
const rt::ExportTable kTable{"PELTIRA", nullptr, 0};
extern "C" const rt::ExportTable* peltira_exports() { return &kTable; }
#endif

}  // namespace
