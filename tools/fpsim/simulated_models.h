// The models fpsim can be started as, and how each one answers: the
// simulator's own description of the devices. It stands for the devices, so
// it is written here and not taken from the register's device table; a test
// compares it with the table trait by trait, so a wrong fact in a row of the
// table shows up as a disagreement.
#pragma once

#include <cstddef>
#include <string_view>

namespace fpsim {

// The layout of a device's article answers (article_commands_sim.h).
enum class ArticleLayout {
  None,   // gives no article back: reading one, the first or the next is refused
  Fp550,  // P,<plu>,<letter>,<price>,<sold>,<name>
  Dp35,   // P<plu>,<letter>,<price>,<sold>,<total>,<name>
};

struct SimulatedModel {
  const char* code;
  ArticleLayout articles;
  // The last document number (71) answers "<receipts of the day>,<number>"
  // instead of the number alone.
  bool number_after_count;
  // Field 2 of the balance answer (6E) is a second total, the day's takings
  // over all kinds of payment; else it is 0 and means nothing.
  bool balance_second_total;
  // Has a fiscal memory whose number it reports (5A); POS printers have none
  // and do not answer that command.
  bool fiscal_memory;
  // Deleting all articles in one command works in service mode only.
  bool delete_all_in_service_mode;
  // After a stuck receipt is cleared the host feeds paper, prints a note and
  // cuts it; not on a device that prints nothing after the clearing.
  bool paper_after_stuck_receipt;
  // Characters in a line of its paper; a longer line goes on in the next.
  int paper_columns;
};

inline constexpr SimulatedModel kSimulatedModels[] = {
    {.code = "POSM", .articles = ArticleLayout::None, .number_after_count = false, .balance_second_total = true,
     .fiscal_memory = false, .delete_all_in_service_mode = false, .paper_after_stuck_receipt = true,
     .paper_columns = 40},
    {.code = "POST", .articles = ArticleLayout::None, .number_after_count = false, .balance_second_total = true,
     .fiscal_memory = false, .delete_all_in_service_mode = false, .paper_after_stuck_receipt = true,
     .paper_columns = 40},
    {.code = "FP550", .articles = ArticleLayout::Fp550, .number_after_count = false, .balance_second_total = false,
     .fiscal_memory = true, .delete_all_in_service_mode = true, .paper_after_stuck_receipt = true,
     .paper_columns = 30},
    {.code = "BINGO", .articles = ArticleLayout::None, .number_after_count = false, .balance_second_total = true,
     .fiscal_memory = true, .delete_all_in_service_mode = false, .paper_after_stuck_receipt = true,
     .paper_columns = 30},
    {.code = "FP600", .articles = ArticleLayout::Fp550, .number_after_count = true, .balance_second_total = false,
     .fiscal_memory = true, .delete_all_in_service_mode = true, .paper_after_stuck_receipt = true,
     .paper_columns = 30},
    {.code = "DP35", .articles = ArticleLayout::Dp35, .number_after_count = false, .balance_second_total = true,
     .fiscal_memory = true, .delete_all_in_service_mode = false, .paper_after_stuck_receipt = false,
     .paper_columns = 30},
    {.code = "DP55", .articles = ArticleLayout::Dp35, .number_after_count = false, .balance_second_total = true,
     .fiscal_memory = true, .delete_all_in_service_mode = false, .paper_after_stuck_receipt = true,
     .paper_columns = 30},
    {.code = "GP550", .articles = ArticleLayout::Fp550, .number_after_count = false, .balance_second_total = true,
     .fiscal_memory = true, .delete_all_in_service_mode = false, .paper_after_stuck_receipt = true,
     .paper_columns = 30},
    {.code = "GP350", .articles = ArticleLayout::Fp550, .number_after_count = false, .balance_second_total = true,
     .fiscal_memory = true, .delete_all_in_service_mode = false, .paper_after_stuck_receipt = true,
     .paper_columns = 20},
    {.code = "GP100", .articles = ArticleLayout::Fp550, .number_after_count = false, .balance_second_total = true,
     .fiscal_memory = true, .delete_all_in_service_mode = false, .paper_after_stuck_receipt = true,
     .paper_columns = 20},
};

// The model with exactly that code; nullptr when fpsim cannot be started as it.
const SimulatedModel* find_simulated_model(std::string_view code);

// The model fpsim answers as for a code (FP550 for an unknown code).
const SimulatedModel& simulated_model(std::string_view code);

// The article layout of a model code (the FP550 layout for an unknown code).
ArticleLayout article_layout(std::string_view code);

}  // namespace fpsim
