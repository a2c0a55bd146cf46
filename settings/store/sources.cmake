# The settings store (KASA.INI, its loading, KASA.DBF), for
# settings/CMakeLists.txt: paths relative to settings/.
set(STORE_SOURCES
  store/kasa_ini_keys.cpp
  store/factory_keys.cpp
  store/derived_settings.cpp
  store/settings_summary.cpp
  store/settings_loader.cpp
  store/kasa_dbf.cpp
  store/comport_default.cpp
  store/kasa_ini_factory.cpp
  store/kasa_ini_repair.cpp
  store/kasa_ini_identity.cpp
  store/default_register_switch.cpp
  store/data_folder_check.cpp
  store/kasa_ini_startup.cpp
  store/operator_password.cpp
  store/store_exports.cpp
)
# Libraries the store calls besides runtime and ini.
set(STORE_LIBS tables ui base)
set(STORE_TESTS
  store/derived_settings_test.cpp
  store/settings_loader_test.cpp
  store/kasa_dbf_test.cpp
  store/kasa_ini_startup_test.cpp
  store/kasa_ini_damage_test.cpp
  store/kasa_ini_identity_test.cpp
  store/kasa_ini_keys_test.cpp
)
