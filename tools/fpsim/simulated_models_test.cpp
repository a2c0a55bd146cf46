// The simulator's models against the register's device table: the same
// codes on both sides (a new row in the table needs a simulated model), and,
// for each model whose article answers the driver reads, the same article
// layout. That is the one trait compared here; the table's other traits are
// checked, model by model, by the driver's own tests.
#include "tools/fpsim/simulated_models.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/store/device_models.h"

namespace fpsim {
namespace {

using settings::store::ArticleAnswers;
using settings::store::DeviceModel;
using settings::store::kDeviceModels;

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

}  // namespace
}  // namespace fpsim
