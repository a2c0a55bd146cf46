// The record layout of the store's article table (KROBA_nn), the package's
// own: 25 fields in a fixed order. The register creates its article table
// with it and the driver its ARTIKLI work list, so that records move between
// the two by position.
#pragma once

#include <vector>

#include "platform/tables/dbf/field.h"

namespace package {

const std::vector<tables::FieldInfo>& article_record();

}  // namespace package
