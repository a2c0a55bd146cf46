#include "invoices/laser/print_job.h"

namespace invoices::laser {

namespace {

using printing::Orientation;

constexpr LaserLayout kLayouts[] = {
    {.name = "MALA",
     .orientation = Orientation::Portrait,
     .rows = 0,
     .columns = 0,
     .row_font = nullptr,
     .table_font = fonts::k8c,
     .header = HeaderVariant::Standard,
     .vehicle_cards = false,
     .item_columns = &package::kShortForm},
    {.name = "VELIKA",
     .orientation = Orientation::Portrait,
     .rows = 0,
     .columns = 0,
     .row_font = nullptr,
     .table_font = fonts::k8c,
     .header = HeaderVariant::Standard,
     .vehicle_cards = false,
     .item_columns = &package::kShortForm},
    {.name = "VOZILA",
     .orientation = Orientation::Portrait,
     .rows = 0,
     .columns = 0,
     .row_font = nullptr,
     .table_font = fonts::k8c,
     .header = HeaderVariant::Standard,
     .vehicle_cards = true,
     .item_columns = &package::kShortForm},
    {.name = "MEMORANDUM",
     .orientation = Orientation::Portrait,
     .rows = 0,
     .columns = 0,
     .row_font = nullptr,
     .table_font = fonts::k8c,
     .header = HeaderVariant::Memorandum,
     .vehicle_cards = false,
     .item_columns = &package::kShortForm},
    {.name = "DUGACKA",
     .orientation = Orientation::Portrait,
     .rows = 0,
     .columns = 0,
     .row_font = fonts::kDuga1,
     .table_font = fonts::k8c,
     .header = HeaderVariant::Standard,
     .vehicle_cards = false,
     .item_columns = &package::kLongForm},
    {.name = "DUGACKALANDSCAPE",
     .orientation = Orientation::Landscape,
     .rows = 40,
     .columns = 80,
     .row_font = fonts::kDuga2,
     .table_font = fonts::k8cc,
     .header = HeaderVariant::Landscape,
     .vehicle_cards = false,
     .item_columns = &package::kLongForm},
};

}  // namespace

const LaserLayout* find_layout(const std::string& name) {
  for (const LaserLayout& layout : kLayouts)
    if (name == layout.name) return &layout;
  return nullptr;
}

}  // namespace invoices::laser
