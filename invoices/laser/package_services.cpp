/*
 * Keeps the installed services in a static that make_package_services fills on first use;
 * package_services lends the pointer, and set_package_services swaps in others and returns the
 * replaced ones.
 */
#include "invoices/laser/package_services.h"

#include "invoices/laser/production_package.h"

namespace invoices::laser {
namespace {
std::unique_ptr<PackageServices>& installed() {
  static std::unique_ptr<PackageServices> services = make_package_services();
  return services;
}
}  // namespace

PackageServices* package_services() { return installed().get(); }

std::unique_ptr<PackageServices> set_package_services(std::unique_ptr<PackageServices> services) {
  std::swap(installed(), services);
  return services;
}

}  // namespace invoices::laser
