/*
 * Keeps a fixed set of numbered work areas, one of them current, and routes record, field, order
 * and table calls to the current area's WorkArea. Most calls give a neutral result (0, empty text,
 * eof true) when no table is open there. use() takes an area, closes what it held, settles the
 * file name and alias, opens the table, adds any orders and goes to the top; each failure path
 * sets the neterr flag. table_path and index_path add a default extension and place the name in
 * the data folder. The first use() registers one program-end step that closes every area.
 */
#include "platform/tables/work_areas.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "platform/tables/dbf/table.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/transfer.h"
#include "runtime/errors.h"
#include "runtime/folders.h"
#include "runtime/program_end.h"
#include "runtime/xbase_text.h"

namespace tables {

namespace {

// Slots are indexed by area number, 1 to kMaxAreas, so slot 0 stays empty; current starts at area
// 1, and cleanup_registered makes register_cleanup act only once.
struct State {
  std::array<std::unique_ptr<WorkArea>, kMaxAreas + 1> areas;  // [0] unused
  int current = 1;
  bool neterr = false;
  bool cleanup_registered = false;
};

// Constant-initialised: no guard on the many calls.
State g_state;

State& state() { return g_state; }

// Makes the area's WorkArea on first touch, so a slot can hold an area with no table; n is not
// checked here and callers keep it within the array.
WorkArea& area_at(int n) {
  auto& slot = state().areas[static_cast<size_t>(n)];
  if (!slot) slot = std::make_unique<WorkArea>();
  return *slot;
}

// Unlike area_at this never makes a slot: an empty slot counts as free.
bool in_use(int n) {
  const auto& slot = state().areas[static_cast<size_t>(n)];
  return slot && slot->used();
}

// ASCII only: bytes outside a to z are left as they are.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// name with ext added when it has none; the extension follows the name's
// case (lower-case names get a lower-case extension).
std::string with_extension(std::string_view file, std::string_view ext) {
  std::string name(file);
  size_t slash = name.find_last_of("/\\");
  size_t dot = name.rfind('.');
  // A dot counts only after the last separator: "old.v/sales" gets an extension, "sales.txt" is
  // kept as given.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
  bool lower = false, has_upper = false;
  // Only the base name's letters decide the case, so "DATA/sales" becomes "DATA/sales.dbf" and
  // "Sales" becomes "Sales.DBF"; a name with no letters keeps ext as passed.
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < name.size(); ++i) {
    lower = lower || (name[i] >= 'a' && name[i] <= 'z');
    has_upper = has_upper || (name[i] >= 'A' && name[i] <= 'Z');
  }
  std::string e(ext);
  if (lower && !has_upper)
    for (char& c : e)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name + e;
}

// A file's name with the system's separators, as its user spelled it.
std::string as_spelled(std::string_view file) {
  std::string path(file);
  // Only backslashes change; letters keep their case.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The alias a file gets by default: its base name without the extension.
std::string default_alias(const std::string& path) {
  std::string base = dbf::base_name(path);
  size_t dot = base.rfind('.');
  // "data/orders.dbf" gives "ORDERS"; dot > 0 keeps a name that starts with its only dot, so
  // ".orders" gives ".ORDERS".
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return upper(base);
}

// GO TOP in the area's controlling order, as USE and SET INDEX end. When the
// first record found through an order does not hold its key (the table was
// changed without its indexes, and their group is now marked), an open that
// may build them does so there and then, each build told, and goes on.
Status top_of_orders(WorkArea& a) {
  Status st = a.go_top();
  // Any other failure of go_top, or one on a shared or read-only table, is returned as it stands.
  if (st.ok() || !a.used() || !a.table().exclusive() || a.table().read_only() || !a.orders_unusable()) return st;
  st = a.rebuild_index_group();
  // After a rebuild the top is sought again, and that result is the one returned.
  return st.ok() ? a.go_top() : st;
}

void register_cleanup() {
  // Later calls return at once, so the cleanup runs only once however many tables are opened.
  if (state().cleanup_registered) return;
  state().cleanup_registered = true;
  rt::add_program_end_cleanup([] {
    // The program is ending: a write that fails now can only be told here.
    if (Status st = close_all(); !st.ok()) std::fprintf(stderr, "%s\n", st.message().c_str());
  });
}

}  // namespace

// ---- Work areas ----

int select_area(int n) {
  // With area 0 the lowest free area becomes current; when none is free the current area stays as
  // it was.
  if (n == 0) {
    int free = lowest_free_area();
    if (free != 0) state().current = free;
  } else if (n >= 1 && n <= kMaxAreas) {
    state().current = n;
  }
  // A number outside 1 to kMaxAreas is ignored, and the current area is returned either way.
  return state().current;
}

bool select_alias(std::string_view alias) {
  int n = area_of(alias);
  // An unknown alias leaves the current area unchanged.
  if (n == 0) return false;
  state().current = n;
  return true;
}

int current_area() { return state().current; }

int lowest_free_area() {
  for (int n = 1; n <= kMaxAreas; ++n)
    if (!in_use(n)) return n;
  // 0 means every area holds a table.
  return 0;
}

int area_of(std::string_view alias) {
  std::string wanted = upper(alias);
  // An empty alias matches nothing, not even an area whose alias is empty; stored aliases are
  // compared in upper case.
  if (wanted.empty()) return 0;
  for (int n = 1; n <= kMaxAreas; ++n)
    if (in_use(n) && state().areas[static_cast<size_t>(n)]->alias() == wanted) return n;
  return 0;
}

bool used() { return in_use(state().current); }

std::string alias() { return alias(state().current); }

// in_use is checked before area_at, so asking about an empty area never makes its slot.
std::string alias(int n) { return n >= 1 && n <= kMaxAreas && in_use(n) ? area_at(n).alias() : std::string(); }

WorkArea& area() { return area_at(state().current); }

Status use(std::string_view file, const UseOptions& options) {
  register_cleanup();
  // Cleared first, so after the call neterr tells only this USE's outcome.
  state().neterr = false;
  if (options.new_area) {
    int free = lowest_free_area();
    // The current area is left as it was when no area is free.
    if (free == 0) {
      state().neterr = true;
      return Status::invalid("", CauseId::NoFreeWorkArea);
    }
    state().current = free;
  }
  WorkArea& a = area();
  // USE first closes what the area holds; a write of it that fails is the
  // USE's failure.
  if (Status st = a.close(); !st.ok()) {
    state().neterr = true;
    return st;
  }
  // The name as spelled first: nearly always it is the file's, and then the
  // open needs no look at the folder before it. Only a name not there as
  // spelled is looked up ignoring case.
  std::string path = as_spelled(with_extension(file, ".DBF"));
  // An alias given is upper-cased; without one, "sales.dbf" gives "SALES".
  std::string name = options.alias.empty() ? default_alias(path) : upper(options.alias);
  // Checked after the close, so the alias the area itself held no longer counts against the new
  // one.
  if (area_of(name) != 0) {
    state().neterr = true;
    return Status::locked(dbf::base_name(path), CauseId::AliasInUse, {{"alias", name}});
  }
  const dbf::OpenMode mode{.exclusive = options.exclusive, .read_only = options.read_only};
  Status st = a.open(path, name, mode);
  if (st.kind() == Status::Kind::NotFound)
    if (std::string found = table_path(file); found != path) st = a.open(found, name, mode);
  // Orders are added in the given order, stopping at the first that fails.
  for (size_t i = 0; st.ok() && i < options.indexes.size(); ++i) st = a.add_order(index_path(options.indexes[i]));
  if (st.ok() && !options.indexes.empty()) st = top_of_orders(a);
  // Any failure leaves the area empty instead of half-opened.
  if (!st.ok()) {
    (void)a.close();  // nothing was written through this open
    state().neterr = true;
  }
  return st;
}

bool neterr() { return state().neterr; }
// Lets callers set or clear the flag that use() and append_blank() set on failure.
void set_neterr(bool on) { state().neterr = on; }

Status close_area() { return area().close(); }

Status close_all() {
  Status result;
  // Every area is closed even after one fails, and the first failure is the one returned.
  for (int n = 1; n <= kMaxAreas; ++n) {
    if (!in_use(n)) continue;
    Status st = area_at(n).close();
    if (result.ok()) result = st;
  }
  // Afterwards area 1 is current again.
  state().current = 1;
  return result;
}

Status commit() { return area().commit(); }

// As in close_all: each used area is committed, and the first failure is kept.
Status commit_all() {
  Status result;
  for (int n = 1; n <= kMaxAreas; ++n) {
    if (!in_use(n)) continue;
    Status st = area_at(n).commit();
    if (result.ok()) result = st;
  }
  return result;
}

// ---- Records ----

uint32_t recno() { return used() ? area().recno() : 0; }
uint32_t reccount() { return used() ? area().reccount() : 0; }
Status go_to(uint32_t n) { return area().go_to(n); }
Status go_top() { return area().go_top(); }
Status go_bottom() { return area().go_bottom(); }
Status skip(long n) { return area().skip(n); }
bool bof() { return used() ? area().bof() : false; }
// With no table eof() is true and bof() false, so a loop that runs until eof ends at once.
bool eof() { return used() ? area().eof() : true; }
bool found() { return used() && area().found(); }
bool deleted() { return used() && area().deleted(); }
Status delete_record() { return area().delete_record(); }
Status recall() { return area().recall(); }

// ---- Fields ----

int fcount() { return used() ? static_cast<int>(area().fields().size()) : 0; }

// field_index returns a negative index for an unknown name, so "+ 1" gives 1-based positions with
// 0 for no field and for no table.
int fieldpos(std::string_view name) { return used() ? area().field_index(name) + 1 : 0; }

bool field_exists(std::string_view name) { return fieldpos(name) > 0; }

std::string field_name(int pos) {
  // fcount() is 0 with no table, so every pos is out of range then and gives empty text.
  if (pos < 1 || pos > fcount()) return {};
  return area().fields()[static_cast<size_t>(pos - 1)].name;
}

std::vector<FieldInfo> dbstruct() {
  std::vector<FieldInfo> out;
  if (!used()) return out;
  // Only name, type, width and decimals are copied for each field.
  for (const dbf::Field& f : area().fields()) out.push_back({f.name, f.type, f.width, f.decimals});
  return out;
}

// Positions are 1-based here and 0-based in WorkArea.
rt::Value field_get(int pos) { return used() ? area().get(pos - 1) : rt::Value(); }

rt::Value field_get(std::string_view name) { return field_get(fieldpos(name)); }

namespace {

// A text field's bytes straight from the record: no value is made for them.
std::string_view field_text(std::string_view name) {
  // The view is made into a string or trimmed at once by the two callers below, so it never leaves
  // this file.
  if (!used()) return {};
  const WorkArea& a = area();
  return a.text_bytes(a.field_index(name));
}

}  // namespace

std::string field_text_as_stored(std::string_view name) { return std::string(field_text(name)); }

std::string field_text_trimmed(std::string_view name) { return rt::alltrim(field_text(name)); }

// A value that gives no number reads as 0.
double field_number(std::string_view name) { return field_get(name).number_or(0); }

Status values_held(std::initializer_list<std::string_view> names) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  const WorkArea& a = area();
  // Fields are checked in list order and the first failure is returned; an empty list gives
  // success.
  for (std::string_view name : names)
    if (Status held = a.value_held(a.field_index(name)); !held.ok()) return held;
  return Status();
}

rt::Exact field_exact(std::string_view name) {
  const int pos = fieldpos(name);
  // An unknown field or no table gives a default-made Exact.
  if (pos == 0) return rt::Exact();
  return area().get_exact(pos - 1);
}

Status field_put(int pos, const rt::Value& v) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  return area().put(pos - 1, v);
}

Status replace(std::string_view name, const rt::Value& v) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  WorkArea& a = area();
  const int index = a.field_index(name);
  // The error names the table and the missing field.
  if (index < 0) return Status::invalid(a.table().name(), CauseId::NoField, {{"field", std::string(name)}});
  return a.put(index, v);
}

Status replace(std::string_view name, const rt::Exact& v) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  WorkArea& a = area();
  const int index = a.field_index(name);
  // Same checks as the Value overload, but the Exact is put in the field.
  if (index < 0) return Status::invalid(a.table().name(), CauseId::NoField, {{"field", std::string(name)}});
  return a.put(index, v);
}

// ---- Table operations ----

Status append_blank() {
  Status st = area().append_blank();
  // Only a lock failure sets neterr; other failures leave it as use() left it.
  if (st.kind() == Status::Kind::Locked) state().neterr = true;
  return st;
}

Status replace_all(std::initializer_list<FieldValue> fields) {
  for (const FieldValue& f : fields)
    if (Status st = replace(f.name, f.value); !st.ok()) return st;
  return Status();
}

Status append_record(std::initializer_list<FieldValue> fields) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  WorkArea& a = area();
  // Each value is first tried on a blank record, so a wrong field or value fails before any row is
  // added.
  std::string blank = a.table().blank_record();
  for (const FieldValue& f : fields) {
    const int index = a.field_index(f.name);
    if (index < 0) return Status::invalid(a.table().name(), CauseId::NoField, {{"field", std::string(f.name)}});
    if (Status st = dbf::write_value(a.fields()[static_cast<size_t>(index)], f.value, blank); !st.ok())
      return Status::named(Status::Kind::InvalidArgument, a.table().name(), st);
  }
  // The row is added only once every value has been tried.
  if (Status st = append_blank(); !st.ok()) return st;
  Status st = replace_all(fields);
  if (st.ok()) return st;
  // Marked, the row written as it stands is passed over by every reader.
  if (a.delete_record().ok()) (void)a.flush();  // the failure below is the one to tell
  return st;
}

Status for_each_record(const std::function<Status()>& fn) { return area().for_each(fn); }

void raise_if_failed(const Status& st, std::string_view operation) {
  // A success raises nothing.
  if (st.ok()) return;
  rt::Error e;
  e.operation = std::string(operation);
  e.description = st.message();
  // The Status's message and cause go into the raised error together with the operation named by
  // the caller.
  e.cause = st.said();
  rt::raise_error(std::move(e));
}

Status zap() { return area().zap(); }
Status pack() { return area().pack(); }
Status keep_copy_before_pack() { return area().keep_copy_before_pack(); }
Status delete_for(const Condition& cond) { return area().delete_for(cond); }
Status locate(const Condition& cond) { return area().locate(cond); }
Status continue_locate() { return area().continue_locate(); }

Status copy_to(std::string_view file, const Condition& cond) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  // The destination name gets the default extension and the data folder; the source is the current
  // area.
  return copy_records(area(), table_path(file), cond);
}

Status append_from(std::string_view file) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  return append_records(area(), table_path(file));
}

Status total_on(std::string_view key_expr, std::string_view file, const std::vector<std::string>& sum_fields) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  return total_records(area(), key_expr, table_path(file), sum_fields);
}

Status dbcreate(std::string_view file, const std::vector<FieldInfo>& fields) {
  // Needs no table open in any area.
  return dbf::Table::create(table_path(file), fields);
}

Status replaceable_by_new_file() {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  // Asked of the table open in the current area and how it is shared.
  return dbf::replaceable_by_new_file(area().table().name(), area().table().sharing());
}

Status replace_table(std::string_view from, std::string_view to) {
  return dbf::replace_table(table_path(from), table_path(to));
}

// ---- Orders ----

bool index_agrees(std::string_view table_file, std::string_view index_file) {
  return index_state(table_file, index_file) == IndexState::Fits;
}

IndexState index_state(std::string_view table_file, std::string_view index_file) {
  uint64_t generation = 0;
  // A table whose generation cannot be read gives TableUnreadable before the index is looked at.
  if (!dbf::read_generation(table_path(table_file), generation).ok()) return IndexState::TableUnreadable;
  ntx::IndexFit fit = ntx::ntx_fit(index_path(index_file), generation);
  if (fit == ntx::IndexFit::Interrupted) {
    // An update whose writer died is put back from the table's journal
    // where it can be, as any writable open of the table would.
    dbf::Table table;
    bool recovered = false;
    // Opened shared and writable; when the open fails there is no recovery, but the fit is still
    // checked again below.
    if (table.open(table_path(table_file), {.exclusive = false, .read_only = false}).ok())
      (void)recover_update(table, 0, recovered);
    (void)table.close();  // nothing written through it but the update put back
    // Put back here, or by another register meanwhile.
    fit = ntx::ntx_fit(index_path(index_file), generation);
  }
  return state_of(fit);
}

Status index_on(std::string_view key_expr, std::string_view file, bool descending, bool unique) {
  // Unlike index_on_all, no open-table check is made here; the case is left to the area.
  return area().index_on(key_expr, index_path(file), descending, unique);
}

Status index_on_all(const std::vector<IndexDef>& indexes) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  // The caller's list is copied so each file can be resolved to an index path without changing it.
  std::vector<IndexDef> resolved = indexes;
  for (IndexDef& d : resolved) d.file = index_path(d.file);
  return area().index_on_all(resolved);
}

Status rebuild_index_group(const std::vector<IndexDef>& wanted) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  std::vector<IndexDef> resolved = wanted;
  // Resolved the same way as in index_on_all before the area rebuilds the group.
  for (IndexDef& d : resolved) d.file = index_path(d.file);
  return area().rebuild_index_group(resolved);
}

Status mark_index_group_not_fitting() {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  return area().mark_index_group_not_fitting();
}

Status set_index(const std::vector<std::string>& files) {
  WorkArea& a = area();
  // The old orders are cleared first; a failure there stops the adding.
  Status st = a.clear_orders();
  for (const std::string& f : files) {
    if (!st.ok()) break;
    st = a.add_order(index_path(f));
  }
  // An empty list only clears the orders, with no move to the top.
  if (st.ok() && !files.empty()) st = top_of_orders(a);
  return st;
}

Status order_list_add(std::string_view file) { return area().add_order(index_path(file)); }
Status order_list_clear() { return area().clear_orders(); }
Status set_order(int n) { return area().set_order(n); }
// With no table the order is 0.
int index_ord() { return used() ? area().order() : 0; }

std::string index_key(int n) {
  ntx::NtxFile* f = used() ? area().order_file(n) : nullptr;
  // No table or no such order gives empty text.
  return f ? f->expr().text() : std::string();
}

Status seek(const rt::Value& key, bool soft) { return area().seek(key, soft); }

// ---- Files ----

std::string table_path(std::string_view file) { return rt::in_data_dir(with_extension(file, ".DBF")); }
// Same rule as table_path with the ".NTX" extension.
std::string index_path(std::string_view file) { return rt::in_data_dir(with_extension(file, ".NTX")); }

// A fixed list of two names, whatever is open.
std::vector<std::string> driver_names() { return {"DBF", "DBFNTX"}; }

}  // namespace tables
