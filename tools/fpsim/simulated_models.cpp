#include "tools/fpsim/simulated_models.h"

namespace fpsim {

// Looks a model up by exact code in kSimulatedModels; simulated_model falls back to the FP550 row
// for unknown codes, so that row must stay in the table.
const SimulatedModel* find_simulated_model(std::string_view code) {
  for (const SimulatedModel& m : kSimulatedModels)
    if (code == m.code) return &m;
  return nullptr;
}

const SimulatedModel& simulated_model(std::string_view code) {
  const SimulatedModel* m = find_simulated_model(code);
  return m != nullptr ? *m : *find_simulated_model("FP550");
}

ArticleLayout article_layout(std::string_view code) { return simulated_model(code).articles; }

}  // namespace fpsim
