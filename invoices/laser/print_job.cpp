#include "invoices/laser/print_job.h"

#include <utility>

namespace invoices::laser {

Layout layout_of(const std::string& name) {
  static const std::pair<const char*, Layout> kLayouts[] = {
      {"MALA", Layout::Mala},       {"VELIKA", Layout::Velika},
      {"VOZILA", Layout::Vozila},   {"MEMORANDUM", Layout::Memorandum},
      {"DUGACKA", Layout::Dugacka}, {"DUGACKALANDSCAPE", Layout::DugackaLandscape},
  };
  for (const auto& [n, layout] : kLayouts)
    if (name == n) return layout;
  return Layout::Other;
}

bool is_long_form(Layout layout) { return layout == Layout::Dugacka || layout == Layout::DugackaLandscape; }

}  // namespace invoices::laser
