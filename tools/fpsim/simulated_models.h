// The models fpsim can be started as, and how each one answers: the
// simulator's own description of the devices. It stands for the devices, so
// it is written here and not taken from the register's device table; a test
// compares the codes and the article layout with the table, so a wrong layout
// there shows up as a disagreement.
#pragma once

#include <string_view>

namespace fpsim {

// The layout of a device's article answers (article_commands_sim.h).
enum class ArticleLayout {
  Fp550,  // P,<plu>,<letter>,<price>,<sold>,<name>
  Dp35,   // P<plu>,<letter>,<price>,<sold>,<total>,<name>
};

struct SimulatedModel {
  const char* code;
  ArticleLayout articles;
};

inline constexpr SimulatedModel kSimulatedModels[] = {
    {.code = "POSM", .articles = ArticleLayout::Fp550},  {.code = "POST", .articles = ArticleLayout::Fp550},
    {.code = "FP550", .articles = ArticleLayout::Fp550}, {.code = "BINGO", .articles = ArticleLayout::Fp550},
    {.code = "FP600", .articles = ArticleLayout::Fp550}, {.code = "DP35", .articles = ArticleLayout::Dp35},
    {.code = "DP55", .articles = ArticleLayout::Dp35},   {.code = "GP550", .articles = ArticleLayout::Fp550},
    {.code = "GP350", .articles = ArticleLayout::Fp550}, {.code = "GP100", .articles = ArticleLayout::Fp550},
};

// The model with exactly that code; nullptr when fpsim cannot be started as it.
const SimulatedModel* find_simulated_model(std::string_view code);

// The article layout of a model code (the FP550 layout for an unknown code).
ArticleLayout article_layout(std::string_view code);

}  // namespace fpsim
