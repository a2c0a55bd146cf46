// The device facts per model, written out once here as the devices have
// them, and both descriptions held to them: the register's device table (what
// the driver acts on) and the simulator's own (what the tests stand on). A
// row that changes on one side only, or on both sides but away from these
// rows, turns a test red.
#include "tools/fpsim/simulated_models.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/store/device_models.h"

namespace fpsim {
namespace {

using settings::store::DeviceModel;
using settings::store::kDeviceModels;

// One model's facts, a field a trait:
//   articles   how an article answer (6B R, F, N) is laid out, or "none"
//   number     the last document number (71): "number", or "count,number"
//   balance    field 2 of the balance (6E): "takings", or "0"
//   memory     a fiscal memory whose number it gives (5A): "memory", "no memory"
//   delete-all deleting all articles at once: "service mode" only, or "any mode"
//   paper      paper fed, a note and a cut after a stuck receipt: "paper", "no paper"
//   columns    characters in a line of its paper
const char* const kDeviceFacts[] = {
    "POSM  articles none  number       balance takings  no memory  any mode      paper     columns 40",
    "POST  articles none  number       balance takings  no memory  any mode      paper     columns 40",
    "FP550 articles FP550 number       balance 0        memory     service mode  paper     columns 30",
    "BINGO articles none  number       balance takings  memory     any mode      paper     columns 30",
    "FP600 articles FP550 count,number balance 0        memory     service mode  paper     columns 30",
    "DP35  articles DP35  number       balance takings  memory     any mode      no paper  columns 30",
    "DP55  articles DP35  number       balance takings  memory     any mode      paper     columns 30",
    "GP550 articles FP550 number       balance takings  memory     any mode      paper     columns 30",
    "GP350 articles FP550 number       balance takings  memory     any mode      paper     columns 20",
    "GP100 articles FP550 number       balance takings  memory     any mode      paper     columns 20",
};

// The same words for the driver's and the simulator's enumerations, which
// name the same facts.
template <typename Articles>
const char* articles_text(Articles a) {
  if (a == Articles::Fp550) return "FP550";
  if (a == Articles::Dp35) return "DP35 ";
  return a == Articles::None ? "none " : "?";
}

std::string facts_row(const std::string& code, const char* articles, bool count_first, bool takings, bool memory,
                      bool service_mode, bool paper, int columns) {
  std::string row = code + std::string(6 - code.size(), ' ') + "articles " + articles;
  row += count_first ? " count,number" : " number      ";
  row += takings ? " balance takings " : " balance 0       ";
  row += memory ? " memory    " : " no memory ";
  row += service_mode ? " service mode " : " any mode     ";
  row += paper ? " paper    " : " no paper ";
  return row + " columns " + std::to_string(columns);
}

// Every field of either row is bound here by name, so a field added to a
// row does not compile until it is written into the facts or named as the
// register's own (its names, places in its lists and serial defaults, which
// no device tells).
std::string driver_row(const DeviceModel& d) {
  const auto& [code, name, caption, choosable, pick_position, section_position, port, baud, tajming, article_answers,
               reset_delete_in_service_mode, receipt_number_second_field, paper_after_stuck_receipt, fiscal_memory,
               balance_second_total, receipt_columns, in_width_lists] = d;
  return facts_row(code, articles_text(article_answers), receipt_number_second_field, balance_second_total,
                   fiscal_memory, reset_delete_in_service_mode, paper_after_stuck_receipt, receipt_columns);
}

std::string simulated_row(const SimulatedModel& m) {
  const auto& [code, articles, number_after_count, balance_second_total, fiscal_memory, delete_all_in_service_mode,
               paper_after_stuck_receipt, paper_columns] = m;
  return facts_row(code, articles_text(articles), number_after_count, balance_second_total, fiscal_memory,
                   delete_all_in_service_mode, paper_after_stuck_receipt, paper_columns);
}

TEST(SimulatedModels, BothSidesKnowTheSameTenModelsInOneOrder) {
  ASSERT_EQ(std::size(kDeviceModels), std::size(kDeviceFacts));
  ASSERT_EQ(std::size(kSimulatedModels), std::size(kDeviceFacts));
  for (size_t i = 0; i < std::size(kDeviceFacts); ++i) {
    std::string code = std::string(kDeviceFacts[i]).substr(0, std::string(kDeviceFacts[i]).find(' '));
    EXPECT_EQ(kDeviceModels[i].code, code);
    EXPECT_EQ(kSimulatedModels[i].code, code);
    EXPECT_NE(find_simulated_model(code), nullptr);
  }
}

TEST(SimulatedModels, TheDriversTableHoldsTheDevicesFacts) {
  for (size_t i = 0; i < std::size(kDeviceFacts) && i < std::size(kDeviceModels); ++i)
    EXPECT_EQ(driver_row(kDeviceModels[i]), kDeviceFacts[i]);
}

TEST(SimulatedModels, TheSimulatorsDescriptionHoldsTheDevicesFacts) {
  for (size_t i = 0; i < std::size(kDeviceFacts) && i < std::size(kSimulatedModels); ++i)
    EXPECT_EQ(simulated_row(kSimulatedModels[i]), kDeviceFacts[i]);
}

}  // namespace
}  // namespace fpsim
