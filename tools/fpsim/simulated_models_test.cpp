// The simulator's models against the register's device table: the same
// codes on both sides (a new row in the table needs a simulated model), and
// for each model every fact the driver acts on: how it reads the article
// answers, the last document number and the balance, whether it asks for a
// fiscal memory, what it says after deleting all articles, whether paper
// follows a cleared stuck receipt, and the width list that names the model.
#include "tools/fpsim/simulated_models.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/store/device_models.h"

namespace fpsim {
namespace {

using settings::store::ArticleAnswers;
using settings::store::DeviceModel;
using settings::store::kDeviceModels;
using settings::store::ReceiptLines;

TEST(SimulatedModels, EveryModelOfTheRegisterCanBeSimulated) {
  for (const DeviceModel& d : kDeviceModels)
    EXPECT_NE(find_simulated_model(d.code), nullptr) << d.code << ": add it to fpsim's simulated models";
  for (const SimulatedModel& m : kSimulatedModels)
    EXPECT_NE(settings::store::find_device_model(m.code), nullptr) << m.code << " is no model of the register";
}

TEST(SimulatedModels, TheDriverReadsArticleAnswersInTheLayoutTheDeviceSends) {
  for (const DeviceModel& d : kDeviceModels) {
    const SimulatedModel* m = find_simulated_model(d.code);
    if (m == nullptr) continue;  // the test above names it
    switch (d.article_answers) {
      case ArticleAnswers::Fp550:
        EXPECT_EQ(m->articles, ArticleLayout::Fp550) << d.code;
        break;
      case ArticleAnswers::Dp35:
        EXPECT_EQ(m->articles, ArticleLayout::Dp35) << d.code;
        break;
      case ArticleAnswers::None:
        break;  // the driver reads none: any layout will do
    }
  }
}

LineWidth width_of(ReceiptLines lines) {
  switch (lines) {
    case ReceiptLines::Wide30:
      return LineWidth::Wide30;
    case ReceiptLines::Narrow20:
      return LineWidth::Narrow20;
    case ReceiptLines::Pos40:
      return LineWidth::Pos40;
    case ReceiptLines::Unlisted:
      break;
  }
  return LineWidth::Unlisted;
}

TEST(SimulatedModels, EveryOtherTraitOfARowIsTheDevices) {
  for (const DeviceModel& d : kDeviceModels) {
    const SimulatedModel* m = find_simulated_model(d.code);
    if (m == nullptr) continue;  // the first test names it
    SCOPED_TRACE(d.code);
    EXPECT_EQ(d.receipt_number_second_field, m->number_after_count) << "the last document number's layout";
    EXPECT_EQ(d.balance_second_total, m->balance_second_total) << "field 2 of the balance";
    EXPECT_EQ(d.fiscal_memory, m->fiscal_memory) << "the fiscal memory";
    EXPECT_EQ(d.reset_delete_in_service_mode, m->delete_all_in_service_mode) << "deleting all in service mode";
    EXPECT_EQ(d.paper_after_stuck_receipt, m->paper_after_stuck_receipt) << "paper after a stuck receipt";
    EXPECT_EQ(width_of(d.receipt_lines), m->lines) << "the width of its lines";
  }
}

}  // namespace
}  // namespace fpsim
