// The package services laser printing uses in production: the package's own
// libraries (print settings, firm data, extraction, catalogue, row
// printers, amount in words).
#pragma once

#include <memory>

#include "invoices/laser/package_services.h"

namespace invoices::laser {

std::unique_ptr<PackageServices> make_package_services();

}  // namespace invoices::laser
