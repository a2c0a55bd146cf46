#include "platform/base/table_failure.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/box_causes.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"

namespace base {

namespace {

// The table a status of the engine names: its message begins with the file's
// name and ": ".
std::string_view table_named_by(const rt::Status& st) {
  const std::string& m = st.message();
  const size_t colon = m.find(": ");
  return colon == std::string::npos ? std::string_view() : std::string_view(m).substr(0, colon);
}

// Whether the engine failed writing the table (a repair, a take-in and
// its copy, an index build) rather than reading it: a full disk, a
// read-only folder or file.
bool failed_writing(const rt::Status& st) {
  using rt::CauseId;
  static constexpr CauseId kWrites[] = {
      CauseId::CannotOpenReplace,   CauseId::NoWriteAccessCannotOpen, CauseId::CannotWriteHeaderBecause,
      CauseId::CannotWriteHeader,   CauseId::NoCopyBytesPastRecords,  CauseId::CannotWriteEndMark,
      CauseId::CannotWriteRecord,   CauseId::SyncFailed,              CauseId::CannotCreateFileInFolder,
      CauseId::WriteFailed,         CauseId::CannotRenameIntoPlace,   CauseId::CannotWriteIndex,
      CauseId::CannotWritePage,
  };
  if (const std::shared_ptr<const rt::Said>& said = st.said())
    return std::find(std::begin(kWrites), std::end(kWrites), said->id) != std::end(kWrites);
  return false;
}

}  // namespace

void table_failure_box(const rt::Status& st, std::string_view net_text) {
  if (st.kind() == rt::Status::Kind::Locked) {
    // The box names the table as well as the work that needed it.
    std::string text(table_named_by(st));
    if (!net_text.empty() && net_text != text) text += (text.empty() ? "" : "\r") + std::string(net_text);
    S_NET(text);
    return;
  }
  const std::string head = st.kind() == rt::Status::Kind::Corruption ? "Tabela je oštećena:"_w
                           : failed_writing(st)                        ? std::string("Upis u tabelu nije uspeo:")
                                                                        : "Tabela se ne može pročitati:"_w;
  C_GRESKA(head + "\r" + ui::serbian_cause(st), "TABELA");
}

void index_build_failure_box(const rt::Status& st, std::string_view table) {
  // Another program's hold was told as the build opened the table, and the
  // operator gave up there.
  if (held_by_another(st)) return;
  if (st.kind() == rt::Status::Kind::Locked) {
    S_NET(table);
    return;
  }
  if (rt::starts_with_ignoring_case(st.message(), std::string(table) + ":")) {
    table_failure_box(st);
    return;
  }
  C_GRESKA("Indeksi tabele " + std::string(table) + " nisu napravljeni:\r" + ui::serbian_cause(st), "TABELA");
}

bool table_written(const rt::Status& st, std::string_view file) {
  if (st.ok()) return true;
  C_GRESKA("Upis u " + std::string(file) + " nije uspeo:\r" + ui::serbian_cause(st), file);
  return false;
}

void ini_write_failure_box(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view path) {
  std::string text = "Upis u " + std::string(file) + " nije uspeo:\r[" + std::string(section) + "] " + std::string(key);
  const std::string resolved = path.empty() ? std::string() : rt::resolve_path(path);
  if (!resolved.empty() && rt::is_link(resolved)) {
    if (const std::string target = rt::real_path(resolved); !target.empty())
      text += "\rTo je veza (link) na fajl\r" + rt::shown_path(target);
    if (const ini::Status why = ini::last_failure(resolved); !why.ok()) text += "\r" + rt::shown_path(why.message());
    text += "\rNišta nije promenjeno."_w;
  }
  C_GRESKA(text, file);
}

}  // namespace base
