// The xBase table commands as a C++ API: numbered work areas shared by the
// whole process (the host and every library see the same areas, the same
// selection, the same SET DELETED and NETERR).
//
// Areas are numbered 1..kMaxAreas; area 1 is selected at start. Every command
// below works on the selected area unless it names another. Commands never
// throw: expected failures come back as a Status (its message names the file
// and the cause); USE also sets NETERR. On an empty area record commands
// answer blank (recno 0, eof true) and write commands fail.
//
// File names: a name without an extension gets ".DBF" (tables) or ".NTX"
// (indexes); names are looked up in the data folder ignoring case; a new file
// gets the caller's spelling.
//
// Not thread-safe: the register runs its tables from one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/dbf/field.h"
#include "platform/tables/files/status.h"
#include "platform/tables/work_area.h"
#include "runtime/exact_number.h"
#include "runtime/value.h"

namespace tables {

constexpr int kMaxAreas = 250;

// ---- Work areas ----

// SELECT n; SELECT 0 selects the lowest free area. Returns the area now
// selected; a number out of range changes nothing.
int select_area(int area);
// SELECT alias: false (selection unchanged) when no area has that alias.
bool select_alias(std::string_view alias);
int current_area();                   // SELECT()
int lowest_free_area();               // 0 when all are in use
int area_of(std::string_view alias);  // 0 when no area has it
bool used();                          // USED()
std::string alias();                  // ALIAS(): "" for an empty area
std::string alias(int area);
// The selected area's object, for code that works through it directly.
WorkArea& area();

// Remembers the selected area and selects it again when it goes out of scope,
// on every path.
class KeepSelection {
 public:
  KeepSelection() : area_(current_area()) {}
  ~KeepSelection() { select_area(area_); }
  KeepSelection(const KeepSelection&) = delete;
  KeepSelection& operator=(const KeepSelection&) = delete;
  int area() const { return area_; }

 private:
  int area_;
};

struct UseOptions {
  std::string alias = {};  // empty: the file's base name, upper-cased
  bool exclusive = true;   // false: SHARED
  bool read_only = false;
  bool new_area = false;                  // USE ... NEW: the lowest free area first
  std::vector<std::string> indexes = {};  // USE ... INDEX a, b (first controls)
};

// USE file: closes what the area holds, then opens file there. A share-mode
// conflict with another program's open is waited for up to the lock limit
// (dbf/table.h). On any failure (alias in use by another area, a share-mode
// conflict, a missing or broken file or index) NETERR is set, the area (the
// new one with new_area) stays selected and empty, and the status says why
// (Locked for an alias in use or a share-mode conflict, as a busy table).
// On success NETERR is cleared and the area is on its first record.
Status use(std::string_view file, const UseOptions& options = {});
bool neterr();  // NETERR()
void set_neterr(bool on);

Status close_area();  // USE / CLOSE: the selected area
Status close_all();   // CLOSE ALL
Status commit();      // COMMIT of the selected area: written and synced
Status commit_all();  // COMMIT: every area

// ---- Records of the selected area ----

uint32_t recno();              // RECNO(); reccount + 1 at the phantom record
uint32_t reccount();           // RECCOUNT(): deleted records included
Status go_to(uint32_t recno);  // GOTO
Status go_top();
Status go_bottom();
Status skip(long n = 1);  // SKIP n in the controlling order
bool bof();
bool eof();
bool found();            // FOUND(): last SEEK / LOCATE / CONTINUE
bool deleted();          // DELETED()
Status delete_record();  // DELETE
Status recall();         // RECALL
// SET DELETED ON/OFF (process-wide; declared in work_area.h):
//   void set_deleted(bool on); bool deleted_hidden();

// ---- Fields of the selected area (positions from 1) ----

int fcount();                                               // FCOUNT()
int fieldpos(std::string_view name);                        // FIELDPOS(): 0 when none
bool field_exists(std::string_view name);                   // the field test POSTOJI_POLJE needs
std::string field_name(int pos);                            // FIELDNAME(): "" when none
std::vector<FieldInfo> dbstruct();                          // DBSTRUCT()
rt::Value field_get(int pos);                               // FIELDGET(): NIL when none
rt::Value field_get(std::string_view name);                 // the field's value; NIL when none
// A field of the current row read as the programs use it. The text is "" and
// the number 0 when the area has no such field or the field holds the other
// kind (a character field read as a number, a number read as text).
std::string field_text_as_stored(std::string_view name);  // blanks kept to the field's width
std::string field_text_trimmed(std::string_view name);    // blanks cut at both ends
double field_number(std::string_view name);
// Whether each named field of the current row has a value to read: the
// first number field holding no number (asterisks) as a corruption naming
// the table, the record and the field; a name the table lacks passes.
Status values_held(std::initializer_list<std::string_view> names);
// A numeric field exactly as stored (0 like field_number).
rt::Exact field_exact(std::string_view name);
Status field_put(int pos, const rt::Value& v);              // FIELDPUT()
Status replace(std::string_view name, const rt::Value& v);  // REPLACE name WITH v
// REPLACE of a numeric field with an exact number: rounded to the field's
// decimals, halves away from zero, on its exact value, every digit kept.
Status replace(std::string_view name, const rt::Exact& v);

struct FieldValue {
  std::string_view name;
  rt::Value value;
};
// REPLACE a WITH x, b WITH y ...: in the order given, stopping at the first
// failure (the fields after it keep their values). The values are all taken
// before the first write.
Status replace_all(std::initializer_list<FieldValue> fields);
// APPEND BLANK, then REPLACE the fields given. Every value is tried on a
// blank record first: a field the table lacks, or a value its field cannot
// hold (another type, a number too wide), refuses the row before anything
// is appended. A row appended whose fields then could not all be written
// is marked deleted, so that no reader takes a row half written; the
// status says why.
Status append_record(std::initializer_list<FieldValue> fields);

// ---- Table operations on the selected area ----

// APPEND BLANK. A Locked status also sets NETERR; on any failure the area is
// left at the phantom record, so REPLACEs that follow fail.
Status append_blank();
Status zap();                              // exclusive only
Status pack();                             // exclusive only; open orders rebuilt
// Before the rows a PACK removes are marked: a table packed in the file
// itself (a link, several names) keeps its copy first, so that a pack
// that cannot be done finds the table unchanged.
Status keep_copy_before_pack();
Status delete_for(const Condition& cond);  // DELETE FOR cond (ALL)
Status locate(const Condition& cond);      // LOCATE FOR cond
Status continue_locate();                  // CONTINUE
// GO TOP, then fn on each visible record in the current order (DO WHILE
// !EOF() ... SKIP); stops at the first failure of a move or of fn.
Status for_each_record(const std::function<Status()>& fn);
// COPY TO file [FOR cond]: all fields, the visible records in the current
// order; file replaced through a temporary file (Locked if it is open).
Status copy_to(std::string_view file, const Condition& cond = nullptr);
// APPEND FROM file: fields matched by name (a field of another type or
// missing in the source stays blank); the source's visible records in file
// order. A value that does not fit its field stops with an error.
Status append_from(std::string_view file);
// TOTAL ON key_expr TO file FIELDS sum_fields: one record per run of equal
// keys in the current order, the listed N fields summed, the others from the
// run's first record.
Status total_on(std::string_view key_expr, std::string_view file, const std::vector<std::string>& sum_fields);
// DBCREATE(file, fields): replaces an existing file unless some open holds
// it (Locked, the file untouched). The table is left closed.
Status dbcreate(std::string_view file, const std::vector<FieldInfo>& fields);
// Puts the table file `from` in the place of the table `to` (one folder),
// whole, unless some open holds `to` (Locked, both untouched); `from` goes.
Status replace_table(std::string_view from, std::string_view to);
// Ok when the selected area's table may be replaced by a new file under its
// name; the refusal that names the link (or the file's names) when another
// name reaches its file: for a change that only new files can make.
Status replaceable_by_new_file();
// Where a table file that another name also reaches (a link, a file of
// several names) is written anew (PACK, ZAP, COPY TO, TOTAL, DBCREATE,
// replace_table), the new content goes into that file itself, so that the
// names keep leading to one table: dbf/rewrite_in_place.h.

// ---- Orders of the selected area ----

// INDEX ON key_expr TO file [DESCENDING] [UNIQUE]: built from every record,
// written through a temporary file; becomes the only open order, and the
// area goes to its top. An index file that another area or program holds
// open is not replaced (Locked: its keys would go on into the file
// replaced); this area's own order on it is.
Status index_on(std::string_view key_expr, std::string_view file, bool descending = false, bool unique = false);
// INDEX ON for several indexes of the selected area's table at once (the
// files named as index_on names them), from one read of the table, each
// written whole through a temporary file; they become the area's orders,
// in the order given, the first controlling, and the area goes to its top.
// Every key is checked before anything is written; a build that fails
// stops there. The one way a table's indexes are built together.
Status index_on_all(const std::vector<IndexDef>& indexes);
// For the selected area, open exclusively for writing: builds again every
// index of its table's group that does not fit it (the index files this
// engine built for the table: index_group.h), its own orders among them,
// and each of `wanted` that is missing or does not fit, on its key; each
// build is told to the rebuild listener (IndexRebuild) before and after
// it. The area keeps its orders, its controlling order and its record. A
// shared or read-only open changes nothing (InvalidArgument).
Status rebuild_index_group(const std::vector<IndexDef>& wanted = {});
// For a caller that found by a look of its own that the orders of the
// selected area do not fit its table (a record whose key its order has no
// entry for): marks the table's index group as a read that finds a record
// holding another key marks it (index_group.h), so that no open uses them
// until they are built again. Ok when marked (the orders then refuse every
// move); why not otherwise. An area without orders changes nothing.
Status mark_index_group_not_fitting();
// Whether the index file can serve the table file: both exist and the index
// was not left behind by a rewrite of the table (PACK, ZAP, creation) that
// ended before its indexes were built again. A copy of the data folder keeps
// its indexes. The register start builds indexes that do not agree anew.
bool index_agrees(std::string_view table_file, std::string_view index_file);
// Why not: how the index file stands to the table file (IndexState in
// work_area.h; Fits when it agrees). An update of it that its writer left
// midway is first put back from the table's journal where that can be done
// (update_journal.h), as a writable open of the table would.
IndexState index_state(std::string_view table_file, std::string_view index_file);
// SET INDEX TO files: the list replaced (empty: cleared); the first controls;
// the area goes to the top.
Status set_index(const std::vector<std::string>& files);
Status order_list_add(std::string_view file);  // the first one added controls
Status order_list_clear();
Status set_order(int n);                               // SET ORDER TO n (0: natural order)
int index_ord();                                       // INDEXORD()
std::string index_key(int n);                          // INDEXKEY(n): the expression text; "" when none
Status seek(const rt::Value& key, bool soft = false);  // SEEK [SOFTSEEK]

// ---- Failures where a result cannot carry them ----

// For code whose result has no room for a failure (rows read while a page is
// printed): a failed status becomes a run-time error, which shows its box
// and abandons the call, as a read error of an xBase table does.
void raise_if_failed(const Status& st, std::string_view operation);

// ---- Files ----

// The path a table or index name resolves to in the data folder, with the
// default extension added (".DBF" or ".NTX").
std::string table_path(std::string_view file);
std::string index_path(std::string_view file);

// The table drivers present (RDDLIST()).
std::vector<std::string> driver_names();

}  // namespace tables
