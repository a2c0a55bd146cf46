# The device service operations and fiscal reports, built into DRAVEK (paths
# relative to driver/).
set(SERVICE_SOURCES
  service/answer_fields.cpp
  service/noticed_exchange.cpp
  service/service_family.cpp
  service/status_decoding.cpp
  service/daily_reports.cpp
  service/running_totals.cpp
  service/device_clock.cpp
  service/device_vat_rates.cpp
  service/article_counters.cpp
  service/periodic_reports.cpp
  service/service_exports.cpp
)
# Against fpsim over a pseudo-terminal (link with dravek and kasa_testing).
set(SERVICE_TESTS
  service/service_family_test.cpp
  service/status_decoding_test.cpp
  service/daily_reports_test.cpp
  service/running_totals_test.cpp
  service/device_clock_test.cpp
  service/device_vat_rates_test.cpp
  service/periodic_reports_test.cpp
)
