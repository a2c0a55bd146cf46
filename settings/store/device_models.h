// The ten devices the register knows, the one table of them: a row per model
// holds every fact about it that any part of the system acts on. Everything
// else derives from these rows: the device choice's radios and the device
// digit (a row's place, "0".."9"), the driver's serial pick list and default
// ComPort.INI, and every check of a model's behaviour.
//
// A new model is a new row. Every field must be written (a missing one does
// not compile), the static checks below and beside the uses hold the
// positions together, and a test compares each row's facts about the device
// (from article_answers on) with the simulator's own description of it. The
// tests that pin what each model does hold one expectation per row
// (testing/every_model.h): each of them turns red until the new model's is
// written.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace settings::store {

// How the driver reads a model's article (PLU) answers.
enum class ArticleAnswers {
  None,   // no article answers are read (POS printers, BINGO)
  Fp550,  // P,plu,letter,price,sold,name
  Dp35,   // Pplu,letter,price,sold,total,name
};

struct DeviceModel {
  // The code ComPort.INI [FP] cfp, KASA.INI [PRINTER_CFG] cFP and fp hold.
  const char* code;
  // What KASA.INI [PRINTER_CFG] cFiskalni_Printer holds.
  const char* name;
  // The caption of its radio in the device choice.
  const char* caption;
  // Its radio can be selected (else it is shown, and shown selected when
  // stored, but not chosen).
  bool choosable;
  // Place in the serial dialog's pick list, 1..; 0 when not in it.
  int pick_position;
  // Place of its section in the default ComPort.INI, 1..; 0 when it has none
  // (then port, baud and tajming are 0 and never written).
  int section_position;
  int port;
  long baud;
  int tajming;  // fiscal read time-out, ms
  ArticleAnswers article_answers;
  // Deleting all articles in one command works in service mode only, which
  // the outcome box says.
  bool reset_delete_in_service_mode;
  // The last receipt number answers as "x,number": the number is the second
  // comma-separated field.
  bool receipt_number_second_field;
  // After a stuck receipt is cleared, paper is fed, a note printed and the
  // paper cut.
  bool paper_after_stuck_receipt;
  // Has a fiscal memory to ask for its number (POS printers have none).
  bool fiscal_memory;
  // The balance answer's field 2 is a second total (else element 2 is 0).
  bool balance_second_total;
  // Characters in a line of its paper: a non-fiscal receipt's line.
  int receipt_columns;
  // Named in the register's lists of receipt widths (derived_settings.h
  // receipt_line_width: a code that is no model's is searched for in them, a
  // part of a code found too). The demo receipts take their 30-column form
  // on a listed model of 30 columns only; the others print the 20-column
  // form, whatever their width.
  bool in_width_lists;
};

// In the device list's order: a row's place is its device digit and radio.
// Missing fields are an error here even where warnings are not.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"
inline constexpr DeviceModel kDeviceModels[] = {
    {.code = "POSM", .name = "POS printer matricni", .caption = "&1.   POS printer matricni",
     .choosable = true, .pick_position = 8, .section_position = 1, .port = 1, .baud = 19200, .tajming = 25,
     .article_answers = ArticleAnswers::None, .reset_delete_in_service_mode = false,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = true, .fiscal_memory = false,
     .balance_second_total = true, .receipt_columns = 40, .in_width_lists = true},
    {.code = "POST", .name = "POS printer termalni", .caption = "&2.   POS printer termalni",
     .choosable = true, .pick_position = 9, .section_position = 2, .port = 1, .baud = 19200, .tajming = 25,
     .article_answers = ArticleAnswers::None, .reset_delete_in_service_mode = false,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = true, .fiscal_memory = false,
     .balance_second_total = true, .receipt_columns = 40, .in_width_lists = true},
    {.code = "FP550", .name = "GALEB FP550 fiskalni printer", .caption = "&3.   FP550 fiskalni printer",
     .choosable = true, .pick_position = 1, .section_position = 3, .port = 1, .baud = 19200, .tajming = 25,
     .article_answers = ArticleAnswers::Fp550, .reset_delete_in_service_mode = true,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = true, .fiscal_memory = true,
     .balance_second_total = false, .receipt_columns = 30, .in_width_lists = true},
    {.code = "BINGO", .name = "BINGO Plus fiskalna kasa", .caption = "&4.   BINGO fiskalna kasa",
     .choosable = false, .pick_position = 0, .section_position = 0, .port = 0, .baud = 0, .tajming = 0,
     .article_answers = ArticleAnswers::None, .reset_delete_in_service_mode = false,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = true, .fiscal_memory = true,
     .balance_second_total = true, .receipt_columns = 30, .in_width_lists = false},
    {.code = "FP600", .name = "FP600 fiskalni printer", .caption = "&5.   FP600 fiskalni printer",
     .choosable = true, .pick_position = 5, .section_position = 7, .port = 1, .baud = 57600, .tajming = 15,
     .article_answers = ArticleAnswers::Fp550, .reset_delete_in_service_mode = true,
     .receipt_number_second_field = true, .paper_after_stuck_receipt = true, .fiscal_memory = true,
     .balance_second_total = false, .receipt_columns = 30, .in_width_lists = true},
    {.code = "DP35", .name = "DP35 fiskalna kasa", .caption = "&6.   DP35 fiskalna kasa",
     .choosable = true, .pick_position = 7, .section_position = 9, .port = 1, .baud = 38400, .tajming = 100,
     .article_answers = ArticleAnswers::Dp35, .reset_delete_in_service_mode = false,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = false, .fiscal_memory = true,
     .balance_second_total = true, .receipt_columns = 30, .in_width_lists = false},
    {.code = "DP55", .name = "DP55 fiskalna kasa", .caption = "&7.   DP55 fiskalna kasa",
     .choosable = true, .pick_position = 6, .section_position = 8, .port = 1, .baud = 57600, .tajming = 25,
     .article_answers = ArticleAnswers::Dp35, .reset_delete_in_service_mode = false,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = true, .fiscal_memory = true,
     .balance_second_total = true, .receipt_columns = 30, .in_width_lists = false},
    {.code = "GP550", .name = "GP550 fiskalni printer", .caption = "&8.   GP550 fiskalni printer",
     .choosable = true, .pick_position = 2, .section_position = 4, .port = 3, .baud = 19200, .tajming = 25,
     .article_answers = ArticleAnswers::Fp550, .reset_delete_in_service_mode = false,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = true, .fiscal_memory = true,
     .balance_second_total = true, .receipt_columns = 30, .in_width_lists = true},
    {.code = "GP350", .name = "GP350 fiskalna kasa", .caption = "&9.   GP350 fiskalna kasa",
     .choosable = true, .pick_position = 3, .section_position = 5, .port = 3, .baud = 19200, .tajming = 25,
     .article_answers = ArticleAnswers::Fp550, .reset_delete_in_service_mode = false,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = true, .fiscal_memory = true,
     .balance_second_total = true, .receipt_columns = 20, .in_width_lists = true},
    {.code = "GP100", .name = "GP100 fiskalna kasa", .caption = "1&0. GP100 fiskalna kasa",
     .choosable = true, .pick_position = 4, .section_position = 6, .port = 3, .baud = 19200, .tajming = 25,
     .article_answers = ArticleAnswers::Fp550, .reset_delete_in_service_mode = false,
     .receipt_number_second_field = false, .paper_after_stuck_receipt = true, .fiscal_memory = true,
     .balance_second_total = true, .receipt_columns = 20, .in_width_lists = true},
};
#pragma GCC diagnostic pop

inline constexpr size_t kDeviceCount = std::size(kDeviceModels);

// The device digit is one character (Fiskalni_Printer, KASA.DBF PRINTER_ C 1):
// a row's place must fit in it.
static_assert(kDeviceCount <= 10, "the device digit holds one character: at most ten models");

// The model with exactly that code (no trimming, case counts); nullptr when none.
constexpr const DeviceModel* find_device_model(std::string_view code) {
  for (const DeviceModel& d : kDeviceModels)
    if (code == d.code) return &d;
  return nullptr;
}

// The display name of a device code (exact match); nullptr for any other code.
constexpr const char* device_name(std::string_view code) {
  const DeviceModel* d = find_device_model(code);
  return d == nullptr ? nullptr : d->name;
}

// Whether the model with exactly that code has that display name (a check
// the compiler can make, under every build's checks of pointers).
constexpr bool device_named(std::string_view code, std::string_view name) {
  for (const DeviceModel& d : kDeviceModels)
    if (code == d.code) return name == d.name;
  return false;
}

// A model whose demo receipts take their 30-column form (and whose code the
// customer-display helps name): listed at 30 columns.
constexpr bool wide_demo_receipts(const DeviceModel& d) { return d.in_width_lists && d.receipt_columns == 30; }

// How many models take a place in a list of places (pick list, sections).
template <int DeviceModel::*Position>
constexpr int places_taken() {
  int n = 0;
  for (const DeviceModel& d : kDeviceModels)
    if (d.*Position > 0) ++n;
  return n;
}

// True when the models' places in one list are exactly 1..n, each once.
template <int DeviceModel::*Position>
constexpr bool places_are_one_to_n() {
  constexpr int n = places_taken<Position>();
  for (int place = 1; place <= n; ++place) {
    int holders = 0;
    for (const DeviceModel& d : kDeviceModels)
      if (d.*Position == place) ++holders;
    if (holders != 1) return false;
  }
  return true;
}

}  // namespace settings::store
