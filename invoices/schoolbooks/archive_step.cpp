#include "invoices/schoolbooks/archive_step.h"

#include "platform/base/boxes.h"
#include "platform/base/table_failure.h"
#include "platform/package/document_tables.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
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

void show_failure(const std::string& first_line) { base::C__GRESKA(first_line + ";" + kRetry, "STOP", {}, "C"); }

// The row's BRJ0_ is the document's number, blanks at both ends ignored.
tables::Condition same_number(const std::string& number) {
  const std::string wanted = rt::alltrim(number);
  return [wanted] { return rt::alltrim(tables::field_get("BRJ0_").text_or("")) == wanted; };
}

// Whether the archive list holds the number. False with `opened` false when
// the list could not be opened shared or read through (the busy box, or the
// box for a damaged table, has been shown).
bool archived_already(const package::StoreTables& files, const std::string& number, bool& opened) {
  opened = true;
  if (!rt::file_exists(files.list)) return false;
  tables::KeepSelection keep;
  tables::Status st = tables::use(files.list, {.alias = "FK1", .exclusive = false, .new_area = true});
  if (st.ok()) st = tables::locate(same_number(number));
  const bool found = st.ok() && tables::found();
  (void)tables::close_area();  // only read
  if (!st.ok()) {
    base::table_failure_box(st, kBusyText);
    opened = false;
  }
  return found;
}

// Opens one archive table exclusively in a new area; 0 when it is missing,
// busy or damaged (the busy box, or the box for a damaged table, has been
// shown).
int open_exclusive(const std::string& file, const char* alias) {
  if (!rt::file_exists(file)) return 0;
  if (const tables::Status st = tables::use(file, {.alias = alias, .exclusive = true, .new_area = true}); !st.ok()) {
    base::table_failure_box(st, kBusyText);
    (void)tables::close_area();  // nothing was opened
    return 0;
  }
  return tables::current_area();
}

// In the open archive table of `area`: the document's old rows out, the work
// table's rows in, the indexes built anew. The table is closed afterwards.
bool replace_rows(int area, const std::string& number, const std::string& work_file,
                  const std::vector<std::pair<std::string, std::string>>& indexes) {
  tables::select_area(area);
  tables::Status s = tables::delete_for(same_number(number));
  if (s.ok()) s = tables::pack();
  if (s.ok()) s = tables::commit();
  if (s.ok()) s = tables::append_from(work_file);
  if (s.ok()) s = tables::commit();
  for (const auto& [key, file] : indexes)
    if (s.ok()) s = tables::index_on(key, file);
  s.also(tables::close_area());
  return s.ok();
}

bool replace_question(const std::string& number) {
  const std::string text = "U ARHIVI FAKTURA VEĆ POSTOJI FAKTURA BROJ "_w + number + ";" +
                           "KOJA ĆE SADA BITI ZAMENJENA OVOM FAKTUROM "_w + number + ";" + std::string(50, '_') + ";" +
                           " ;" + "MENJATE LI POSTOJEĆU FAKTURU OVOM FAKTUROM"_w + ";";
  return base::C__NEDA(text, "STOP", {}, "C", "R");
}

// Both archive tables opened before either is written, or neither written.
bool write_archive(const package::StoreTables& files, const ArchiveRequest& request) {
  const int list = open_exclusive(files.list, "FK1");
  const int items = list != 0 ? open_exclusive(files.items, "FK2") : 0;
  if (list == 0 || items == 0) {
    if (list != 0) {
      tables::select_area(list);
      (void)tables::close_area();  // nothing written to it yet
    }
    return false;
  }
  const bool list_written =
      replace_rows(list, request.number, request.list_file, {{"BRJ0_", files.list_number}, {"DAT0_", files.list_date}});
  const bool items_written = replace_rows(items, request.number, request.items_file, {{"BRJ0_", files.items_number}});
  return list_written && items_written;
}

}  // namespace

bool archive_document(const ArchiveRequest& request) {
  const ArchiveTexts& t = texts(request.document);
  if (!base::C__NEDA(t.question, "ARHIVIRANJE", {}, "C")) return false;
  const package::StoreTables files = package::store_tables(request.store);
  tables::KeepSelection keep;

  bool opened = true;
  const bool found = archived_already(files, request.number, opened);
  if (!opened) {
    show_failure("NIJE USPELO ARHIVIRANJE FAKTURE");
    return false;
  }
  if (found && !replace_question(request.number)) return false;

  base::EC_P();
  const bool written = write_archive(files, request);
  base::EC_K();
  tables::select_area(keep.area());
  if (!written) {
    show_failure(t.failure);
    return false;
  }
  base::C__PORUKA(t.success + ";" + "SMEŠTENA JE U ARHIVU FAKTURA "_w, "OK", {}, "C");
  return true;
}

}  // namespace invoices::schoolbooks
