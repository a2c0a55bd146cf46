#include "invoices/laser/print_job.h"

namespace invoices::laser {

namespace {

using printing::Orientation;

constexpr LaserLayout kLayouts[] = {
    // name, orientation, rows, columns, row font, table font, header, vehicle cards, long columns
    {"MALA", Orientation::Portrait, 0, 0, nullptr, fonts::k8c, HeaderVariant::Standard, false, false},
    {"VELIKA", Orientation::Portrait, 0, 0, nullptr, fonts::k8c, HeaderVariant::Standard, false, false},
    {"VOZILA", Orientation::Portrait, 0, 0, nullptr, fonts::k8c, HeaderVariant::Standard, true, false},
    {"MEMORANDUM", Orientation::Portrait, 0, 0, nullptr, fonts::k8c, HeaderVariant::Memorandum, false, false},
    {"DUGACKA", Orientation::Portrait, 0, 0, fonts::kDuga1, fonts::k8c, HeaderVariant::Standard, false, true},
    {"DUGACKALANDSCAPE", Orientation::Landscape, 40, 80, fonts::kDuga2, fonts::k8cc, HeaderVariant::Landscape, false,
     true},
};

}  // namespace

const LaserLayout* find_layout(const std::string& name) {
  for (const LaserLayout& layout : kLayouts)
    if (name == layout.name) return &layout;
  return nullptr;
}

}  // namespace invoices::laser
