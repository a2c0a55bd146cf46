/*
 * Derives the driver's two ordered model lists from the settings' device table and serves the row
 * for a model code. Both lists are filled at start-up by by_place from each row's 1-based
 * position. The static_asserts require those positions to run 1..n with one model each, so every
 * slot is filled exactly once.
 */
#include "driver/link/device_models.h"

namespace driver::link {
namespace {

using settings::store::kDeviceModels;
using settings::store::places_are_one_to_n;

static_assert(places_are_one_to_n<&DeviceModel::pick_position>(),
              "pick-list positions must be 1..n, each taken by one model");
static_assert(places_are_one_to_n<&DeviceModel::section_position>(),
              "ComPort.INI section positions must be 1..n, each taken by one model");

template <int DeviceModel::*Position, typename T, size_t N>
constexpr std::array<T, N> by_place(T (*pick)(const DeviceModel&)) {
  std::array<T, N> list{};
  // A row with position 0 is left out of that list; a model at position 3 lands in list[2].
  for (const DeviceModel& m : kDeviceModels)
    if (m.*Position > 0) list[m.*Position - 1] = pick(m);
  return list;
}

constexpr const char* code_of(const DeviceModel& m) { return m.code; }
constexpr const DeviceModel* row_of(const DeviceModel& m) { return &m; }

// served_model hands this out by reference for any code that finds no model, so it lives for the
// whole program.
constexpr DeviceModel kUnlisted = {
    .code = "", .name = "", .caption = "", .choosable = false, .pick_position = 0, .section_position = 0,
    .port = 0, .baud = 0, .tajming = 0, .article_answers = ArticleAnswers::None,
    .reset_delete_in_service_mode = false, .receipt_number_second_field = false,
    .paper_after_stuck_receipt = true, .fiscal_memory = true, .balance_second_total = true,
    .receipt_columns = 30, .in_width_lists = false};

}  // namespace

const std::array<const char*, kPickListSize> kPickList =
    by_place<&DeviceModel::pick_position, const char*, kPickListSize>(code_of);

const std::array<const DeviceModel*, kSectionCount> kSectionModels =
    by_place<&DeviceModel::section_position, const DeviceModel*, kSectionCount>(row_of);

const DeviceModel& served_model(std::string_view code) {
  const DeviceModel* m = find_device_model(code);
  return m == nullptr ? kUnlisted : *m;
}

}  // namespace driver::link
