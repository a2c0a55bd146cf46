#include "invoices/schoolbooks/archive_step.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/package/document_tables.h"
#include "platform/tables/work_area.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/replace_together.h"
#include "runtime/xbase_text.h"

namespace invoices::schoolbooks {
namespace {

struct ArchiveTexts {
  std::string question;
  std::string success;
  std::string failure;
};

const ArchiveTexts& texts(ArchivedDocument document) {
  static const ArchiveTexts invoice{"ARHIVIRANJE FAKTURE U ARHIVU FAKTURA", "FAKTURA JE USPEŠNO ARHIVIRANA"_w,
                                    "NIJE USPELO ARHIVIRANJE FAKTURE"};
  static const ArchiveTexts order{"ARHIVIRANJE NARUDŽBENICE U ARHIVU FAKTURA"_w, "NARUDŽBENICA JE USPEŠNO ARHIVIRANA"_w,
                                  "NIJE USPELO ARHIVIRANJE NARUDŽBENICE"_w};
  return document == ArchivedDocument::PublisherOrder ? order : invoice;
}

constexpr std::string_view kBusyText = "FAKTURA SPISAK";
const std::string kRetry = "PONOVITE OPERACIJU ARHIVIRANJA ";

// The failure box; `cause` an added line (a short disk) or empty.
void show_failure(const std::string& first_line, const std::string& cause = {}) {
  base::C__GRESKA(first_line + ";" + kRetry + (cause.empty() ? "" : ";" + cause), "STOP", {}, "C");
}

std::function<void(std::string_view)>& step_hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void reach(std::string_view step) {
  if (step_hook()) step_hook()(step);
}

// The row's BRJ0_ is the document's number, blanks at both ends ignored.
tables::Condition same_number(const std::string& number) {
  const std::string wanted = rt::alltrim(number);
  return [wanted] { return tables::field_text_trimmed("BRJ0_") == wanted; };
}

// Whether the archive list holds the number. False with `opened` false when
// the list could not be opened shared or read through (the busy box, or the
// box for a damaged table, has been shown).
bool archived_already(const package::StoreTables& files, const std::string& number, bool& opened) {
  opened = true;
  if (!rt::file_exists(files.list)) return false;
  tables::KeepSelection keep;
  tables::Status st = base::use_table(files.list, {.alias = "FK1", .exclusive = false, .new_area = true}, kBusyText);
  if (st.ok()) st = tables::locate(same_number(number));
  const bool found = st.ok() && tables::found();
  (void)tables::close_area();  // only read
  if (!st.ok()) {
    if (!base::held_by_another(st)) base::table_failure_box(st, kBusyText);
    opened = false;
  }
  return found;
}

// Opens one archive table exclusively in a new area; 0 when it is missing,
// busy or damaged (the busy box, or the box for a damaged table, has been
// shown).
int open_exclusive(const std::string& file, const char* alias) {
  if (!rt::file_exists(file)) return 0;
  if (const tables::Status st = base::use_table(file, {.alias = alias, .exclusive = true, .new_area = true}, kBusyText);
      !st.ok()) {
    if (!base::held_by_another(st)) base::table_failure_box(st, kBusyText);
    (void)tables::close_area();  // nothing was opened
    return 0;
  }
  return tables::current_area();
}

void close(int area) {
  if (area == 0) return;
  tables::select_area(area);
  (void)tables::close_area();  // nothing of it is written after the commit point
}

// The archive tables open exclusively for the step, and the staged new
// versions open beside them until the commit, so that no other open gets in
// between; all closed when this goes.
struct OpenTables {
  int list = 0;
  int items = 0;
  int staged_list = 0;
  int staged_items = 0;
  ~OpenTables() {
    for (int area : {staged_list, staged_items, list, items}) close(area);
  }
};

// One archive table and its work table.
struct TableChange {
  std::string table;
  std::string work_file;
  std::vector<std::pair<const char*, std::string>> indexes;  // key, index file
  const char* staged_alias;
};

// Whether the name (not followed) is the file the selected area has open.
bool holds_open_table(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         std::pair(st.st_dev, st.st_ino) == tables::area().table().file_id();
}

// The new version of the open archive table of `area` under its staged
// name: its live rows but the document's (so a PACK's work is done), then
// the work table's rows, then its indexes built anew, each file whole and
// synced. The staged table stays open in `staged_area`.
tables::Status stage(int area, const TableChange& change, const std::string& number, int& staged_area) {
  const std::string staged = rt::staged_name(tables::table_path(change.table));
  tables::select_area(area);
  const tables::Condition others = same_number(number);
  tables::Status s = tables::copy_to(staged, [others] { return !tables::deleted() && !others(); });
  reach(change.table + " copied");
  if (s.ok()) s = tables::use(staged, {.alias = change.staged_alias, .exclusive = true, .new_area = true});
  if (s.ok()) staged_area = tables::current_area();
  // Opened again by its name, in a folder the other registers' users may
  // write: it must be the file just made, not a link put at that name.
  if (s.ok() && !holds_open_table(staged)) s = tables::Status::io_error(staged + ": " + rt::kNotTheFileMade);
  if (s.ok()) s = tables::append_from(change.work_file);
  if (s.ok()) s = tables::commit();
  reach(change.table + " appended");
  for (const auto& [key, file] : change.indexes) {
    if (s.ok()) s = tables::index_on(key, rt::staged_name(tables::index_path(file)));
    reach(file + " built");
  }
  return s;
}

uint64_t file_size(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// What the step writes at most: the archive's five files anew with the work
// tables' rows, and some room for the indexes' new pages.
uint64_t space_needed(const package::StoreTables& files, const ArchiveRequest& request) {
  uint64_t bytes = 64 * 1024;
  for (const std::string& file : package::archive_files(files)) bytes += file_size(file);
  for (const std::string& work : {request.list_file, request.items_file}) bytes += 2 * file_size(tables::table_path(work));
  return bytes;
}

std::string kilobytes(uint64_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

// The box's line when space is short: how much the step needs, and how
// much there is.
std::string space_line(uint64_t needed, uint64_t free) {
  return "ZA ARHIVIRANJE TREBA " + kilobytes(needed) + " SLOBODNOG MESTA NA DISKU, SADA IMA " + kilobytes(free);
}

bool replace_question(const std::string& number) {
  const std::string text = "U ARHIVI FAKTURA VEĆ POSTOJI FAKTURA BROJ "_w + number + ";" +
                           "KOJA ĆE SADA BITI ZAMENJENA OVOM FAKTUROM "_w + number + ";" + std::string(50, '_') + ";" +
                           " ;" + "MENJATE LI POSTOJEĆU FAKTURU OVOM FAKTUROM"_w + ";";
  return base::C__NEDA(text, "STOP", {}, "C", "R");
}

// Both archive tables replaced together by their new versions, or neither
// touched. `cause` is set to the box's line when a full disk, or a table
// that other names reach, is the cause.
bool write_archive(const package::StoreTables& files, const ArchiveRequest& request, std::string& cause) {
  OpenTables open;
  open.list = open_exclusive(files.list, "FK1");
  open.items = open.list != 0 ? open_exclusive(files.items, "FK2") : 0;
  if (open.list == 0 || open.items == 0) return false;
  // The two tables change together only as new files under one commit. A
  // table that another name reaches too (a link, a file of several names:
  // registers that share it) would be parted from that name by its new
  // file, and a change in the file itself cannot keep the two tables
  // together through a kill: it is refused, the link named, nothing changed.
  for (int area : {open.list, open.items}) {
    tables::select_area(area);
    if (const tables::Status shared = tables::replaceable_by_new_file(); !shared.ok()) {
      cause = ui::serbian_cause(shared);
      return false;
    }
  }

  const uint64_t needed = space_needed(files, request);
  const uint64_t free = rt::free_space(rt::data_dir());
  if (free < needed) {
    cause = space_line(needed, free);
    return false;
  }
  rt::ReplaceTogether together(package::archive_record(files), package::archive_files(files));
  together.on_step = reach;
  rt::Status begun = together.begin();
  if (!begun.ok()) {
    if (begun.kind() == rt::Status::Kind::Locked) base::S_NET(kBusyText);
    return false;
  }
  const TableChange list{files.list, request.list_file, {{"BRJ0_", files.list_number}, {"DAT0_", files.list_date}}, "FK1N"};
  const TableChange items{files.items, request.items_file, {{"BRJ0_", files.items_number}}, "FK2N"};
  tables::Status s = stage(open.list, list, request.number, open.staged_list);
  if (s.ok()) s = stage(open.items, items, request.number, open.staged_items);
  if (s.ok()) s = together.commit();
  if (!s.ok() && s.message().find(std::strerror(ENOSPC)) != std::string::npos)
    cause = space_line(needed, rt::free_space(rt::data_dir()));
  return s.ok();
}

}  // namespace

bool archive_document(const ArchiveRequest& request) {
  const ArchiveTexts& t = texts(request.document);
  if (!base::C__NEDA(t.question, "ARHIVIRANJE", {}, "C")) return false;
  const package::StoreTables files = package::store_tables(request.store);
  tables::KeepSelection keep;

  package::settle_archive(files);
  bool opened = true;
  const bool found = archived_already(files, request.number, opened);
  if (!opened) {
    show_failure("NIJE USPELO ARHIVIRANJE FAKTURE");
    return false;
  }
  if (found && !replace_question(request.number)) return false;

  base::EC_P();
  std::string cause;
  const bool written = write_archive(files, request, cause);
  base::EC_K();
  tables::select_area(keep.area());
  if (!written) {
    show_failure(t.failure, cause);
    return false;
  }
  base::C__PORUKA(t.success + ";" + "SMEŠTENA JE U ARHIVU FAKTURA "_w, "OK", {}, "C");
  return true;
}

void set_archive_step_hook(std::function<void(std::string_view step)> hook) { step_hook() = std::move(hook); }

}  // namespace invoices::schoolbooks
