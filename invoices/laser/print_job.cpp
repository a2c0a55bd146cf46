#include "invoices/laser/print_job.h"

namespace invoices::laser {

namespace {

using printing::Orientation;

// Each row names only what differs from a portrait page of the short form.
constexpr LaserLayout kLayouts[] = {
    {.name = "MALA"},
    {.name = "VELIKA"},
    {.name = "VOZILA", .vehicle_cards = true},
    {.name = "MEMORANDUM", .header = HeaderVariant::Memorandum},
    {.name = "DUGACKA", .row_font = fonts::kDuga1, .item_columns = &package::kLongForm},
    {.name = "DUGACKALANDSCAPE",
     .orientation = Orientation::Landscape,
     .rows = 40,
     .columns = 80,
     .row_font = fonts::kDuga2,
     .table_font = fonts::k8cc,
     .header = HeaderVariant::Landscape,
     .item_columns = &package::kLongForm},
};

}  // namespace

const LaserLayout* find_layout(const std::string& name) {
  for (const LaserLayout& layout : kLayouts)
    if (name == layout.name) return &layout;
  return nullptr;
}

}  // namespace invoices::laser
