/*
 * Runs one pass over the whole work list: it checks the list, asks the question and opens the port
 * once. `spec.action` is then called for each record with a shared `BatchRun`, in which the action
 * collects entries or sets a failure that stops the walk. Afterwards the list and port are closed,
 * and either an error box with a count or the summary box is shown. Collected entries go to a
 * report file that `show_result_list` writes and opens in the outside viewer.
 */
#include "driver/articles/work_list_batch.h"

#include "driver/articles/box_lines.h"
#include "driver/articles/work_list.h"
#include "driver/articles/work_list_printouts.h"
#include "driver/link/port.h"
#include "driver/receipts/viewer_settings.h"
#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace driver::articles {

namespace {

const std::string kStopTitle = "STOP-RADNA LISTA ARTIKALA";

std::string list_path_text() { return rt::shown_path(work_list_file()); }

}  // namespace

void show_result_list(const std::string& title, const std::vector<std::string>& headings,
                      const std::vector<std::string>& entries, int width) {
  std::vector<std::string> lines = headings;
  // Each entry is numbered from 1, with the number padded to five columns and followed by a blank:
  // the third entry starts "3     ".
  for (size_t i = 0; i < entries.size(); ++i) lines.push_back(rt::padr(std::to_string(i + 1), 5) + " " + entries[i]);
  std::string file = base::CTXT();
  // If the file cannot be written, the error box is shown instead and the viewer is not opened.
  if (rt::Status written = rt::write_file_atomic(file, printout_text(lines)); !written.ok()) {
    base::C__GRESKA("Nije upisana lista artikala:;" + ui::serbian_cause(written), title, {}, "CB");
    return;
  }
  rt::invoke(&receipts::NOTEPAD2, rt::Args{file, "HELP", width});
}

bool run_batch(const BatchSpec& spec) {
  tables::KeepSelection keep;
  std::string file = work_list_file();
  if (!rt::file_exists(file)) {
    base::C__GRESKA("NIJE FORMIRANA RADNA LISTA:;" + list_path_text(), kStopTitle, {}, "CB");
    return false;
  }
  // `open_work_list` has already shown its own box when it returns 0.
  if (open_work_list(file) == 0) return false;
  BatchRun run;
  run.total = static_cast<long>(tables::reccount());
  if (run.total == 0) {
    base::C__GRESKA("RADNA LISTA ARTIKALA JE PRAZNA:;" + list_path_text(), kStopTitle, {}, "CB");
    (void)tables::close_area();  // nothing was written to it
    return false;
  }
  if (!base::C__NEDA(box_text(spec.question(run.total)), spec.title, {}, "CB", "R")) {
    (void)tables::close_area();  // nothing was written to it
    return false;
  }
  // The area is recorded before the walk because an action may select another area.
  int list_area = tables::current_area();
  double start = rt::seconds_since_midnight();
  if (!link::open_model_port()) {  // the serial layer has shown why
    (void)tables::close_area();    // nothing was written to it
    return false;
  }
  ui::progress_start("", static_cast<int>(run.total));
  tables::Status walked = tables::go_top();
  // The walk stops at the end of the list, at a skip that fails, or as soon as an action sets
  // `run.failure`.
  for (; walked.ok() && !tables::eof() && run.failure.empty(); walked = tables::skip()) {
    spec.action(run);
    // Whatever area an action leaves selected, the walk goes on in the list's.
    tables::select_area(list_area);
    // The count includes the record whose action set the failure. If the third record of ten
    // fails, the box reads "Obrađeno je artikala: 3 od 10".
    ++run.processed;
    ui::progress_step(std::to_string(run.total) + "|" + std::to_string(run.processed) + " --- " +
                      tables::field_text_trimmed("ROBN_"));
  }
  // A failed move through the table becomes the failure only when no action has already set one.
  if (!walked.ok() && run.failure.empty()) run.failure = ui::serbian_cause(walked);
  (void)tables::close_area();  // the walk only reads the list
  // The caller's area is selected before the boxes, so the viewer and summary run with the
  // caller's selection in place.
  tables::select_area(keep.area());
  ui::progress_end();
  link::release_model_port();
  double seconds = seconds_since(start);
  if (!run.failure.empty())
    base::C__GRESKA(
        run.failure + ";Obrađeno je artikala: "_w + std::to_string(run.processed) + " od " + std::to_string(run.total),
        spec.title, {}, "CB");
  else
    base::C__PORUKA(spec.summary(run, seconds), spec.title, {}, "CB", "R");
  // Entries collected before a failure are still shown.
  if (!run.entries.empty()) show_result_list(spec.title, spec.headings(), run.entries, spec.width);
  return run.failure.empty();
}

}  // namespace driver::articles
