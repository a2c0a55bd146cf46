#include "platform/package/document_tables.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/error_box.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/package/document_records.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/files/file_lock.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/replace_together.h"

namespace package {

namespace {

// A hidden file the program names itself beside a store's list: in the data
// folder (the current one) under exactly that name. No person or other
// program spells it otherwise, so it is never matched ignoring case, which
// may read every name the folder holds.
std::string own_file(const std::string& name) { return name; }

// The hidden file a store's tables are made under the lock of.
std::string lock_name(const std::string& list) { return "." + list + ".lock"; }

bool exists(const std::string& file) { return !file.empty() && rt::file_exists(rt::in_data_dir(file)); }

// Builds the index of `table` on `key` into `index` unless it serves the
// table already (it exists, and was not left behind by a rewrite of the
// table) and the table was not just made. One built again is said while it
// is built, together with the rest of the table's indexes that do not fit
// it either (a read that found one not fitting marked them all).
tables::Status index_table(const std::string& table, const std::string& index, const char* key, bool fresh) {
  if (!exists(table) || (!fresh && tables::index_agrees(table, index))) return {};
  tables::KeepSelection keep;
  tables::Status s = base::use_table(table, {.alias = "DOK_NTX", .exclusive = true, .new_area = true});
  if (s.ok()) s = fresh ? tables::index_on(key, index) : tables::rebuild_index_group({{.file = index, .key = key}});
  s.also(tables::close_area());
  return s;
}

// Held while a store's tables or indexes are made: two registers making a
// new store's tables at once take turns, and the second finds the first's
// files made. The lock is on a small hidden file beside the list, which
// stays (removing it would let a third register past a waiting second);
// every register of the data folder's group may open it for the lock. A
// link or special file at its name is never opened: it is refused.
class MakingLock {
 public:
  explicit MakingLock(const std::string& list) : name_(list) {
    if (list.empty() || list.find('/') != std::string::npos) return;
    const rt::Status opened = rt::open_fixed_name(own_file(lock_name(list)), O_RDWR | O_CREAT, fd_);
    if (rt::refused_at_fixed_name(opened)) refused_ = opened;
    if (fd_ >= 0) locked_ = tables::wait_lock(fd_, 0, 1, tables::LockMode::Write, kWaitMs, name_).ok();
  }
  ~MakingLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  MakingLock(const MakingLock&) = delete;
  MakingLock& operator=(const MakingLock&) = delete;

  tables::Status status() const {
    if (!refused_.ok()) return refused_;
    return locked_ ? tables::Status() : tables::Status::locked(name_, rt::CauseId::StoreTablesBeingMade);
  }
  // What stands at the lock's name, when it is no file to lock.
  const tables::Status& refused() const { return refused_; }

 private:
  static constexpr int kWaitMs = 10000;
  std::string name_;
  int fd_ = -1;
  bool locked_ = false;
  tables::Status refused_;
};

tables::Status create_missing(const std::string& file, const std::vector<tables::FieldInfo>& record, bool& made) {
  made = false;
  if (exists(file)) return {};
  tables::Status s = tables::dbcreate(file, record);
  made = s.ok();
  return s;
}

}  // namespace

tables::Status DS_CR(const std::string& file) { return tables::dbcreate(file, document_list_record()); }

tables::Status DST_CR(const StoreTables& n) {
  MakingLock turn(n.list);
  bool list_made = false, items_made = false;
  tables::Status s = turn.status();
  if (s.ok()) s = create_missing(n.list, document_list_record(), list_made);
  if (s.ok()) s = create_missing(n.items, invoice_item_record(), items_made);
  if (s.ok()) s = index_table(n.list, n.list_number, "BRJ0_", list_made);
  if (s.ok()) s = index_table(n.list, n.list_date, "DAT0_", list_made);
  if (s.ok()) s = index_table(n.items, n.items_number, "BRJ0_", items_made);
  return s;
}

rt::Value KOREKCIJA___DATABASE(const rt::Args&) {
  auto name = [](std::string_view var) { return rt::vars::get(var).text_or(""); };
  MakingLock turn(name(vars::Spi_dok));
  // A link or special file at the lock's name: said, and nothing is made.
  if (!base::table_written(turn.refused(), lock_name(name(vars::Spi_dok)))) return {};
  tables::Status s = index_table(name(vars::Spi_dok), name("Spi_dokB"), "BRJ0_", false);
  if (s.ok()) s = index_table(name(vars::Spi_dok), name("Spi_dokD"), "DAT0_", false);
  if (s.ok()) s = index_table(name(vars::Sta_dok), name(vars::Sta_dokB), "BRJ0_", false);
  // A damaged or busy table is told as such (one another program held was
  // named in the network box already); anything else (an index that could
  // not be written) as the program error it is.
  if (base::held_by_another(s)) return {};
  if (s.kind() == rt::Status::Kind::Corruption || s.kind() == rt::Status::Kind::Locked) {
    base::table_failure_box(s);
  } else if (!s.ok()) {
    rt::Error e;
    e.operation = "KOREKCIJA___DATABASE";
    e.description = s.message();
    e.cause = s.said();
    base::show_error_box(e);
  }
  return {};
}

StoreTables store_tables(const std::string& store) {
  return {.list = "FS_" + store + ".DBF",
          .list_number = "FS_" + store + "_B.NTX",
          .list_date = "FS_" + store + "_D.NTX",
          .items = "FT_" + store + ".DBF",
          .items_number = "FT_" + store + "_B.NTX"};
}

std::vector<std::string> archive_files(const StoreTables& n) {
  return {tables::table_path(n.list), tables::index_path(n.list_number), tables::index_path(n.list_date),
          tables::table_path(n.items), tables::index_path(n.items_number)};
}

std::string archive_record(const StoreTables& n) { return own_file("." + n.list + ".swap"); }

void settle_archive(const StoreTables& n) {
  // Names formed from a store code that is no plain file name are never used.
  if (n.list.find('/') != std::string::npos || n.list.find('\\') != std::string::npos) return;
  rt::settle(archive_record(n));
}

}  // namespace package
