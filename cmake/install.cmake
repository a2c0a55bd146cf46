# The install layout (GNU): kasa and fpsim in bin/; the three libraries and
# the project's own shared libraries (libkasa-NAME.so.VERSION, so nothing
# clashes in a system library folder) in lib/; the installed kasa's program
# files in share/kasa/ (the report engine under the file name the register
# loads, REPORT/ with the templates); the README in share/doc/kasa/; the host
# interface (export tables and values) as headers in include/kasa/ with the
# CMake package kasa (find_package(kasa) gives kasa::runtime). Everything
# finds its libraries by a RUNPATH relative to $ORIGIN, so a moved install
# still starts.

set(kasa_internal_libraries runtime tables ini serial ui base printing package reports loader settings)
foreach(lib IN LISTS kasa_internal_libraries)
  set_target_properties(${lib} PROPERTIES
    OUTPUT_NAME kasa-${lib} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endforeach()

file(RELATIVE_PATH kasa_lib_from_programdir ${KASA_INSTALL_FULL_PROGRAMDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(report_engine PROPERTIES INSTALL_RPATH "$ORIGIN/${kasa_lib_from_programdir}")

install(TARGETS kasa fpsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS runtime EXPORT kasa-targets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
list(REMOVE_ITEM kasa_internal_libraries runtime)
install(TARGETS dravek mostran peltira ${kasa_internal_libraries} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS report_engine LIBRARY DESTINATION ${KASA_INSTALL_PROGRAMDIR})
install(CODE "
  set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KASA_INSTALL_PROGRAMDIR}\")
  file(RENAME \"\${dir}/report_engine.so\" \"\${dir}/VALMERIX9.DLL\")")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/reports/REPORT DESTINATION ${KASA_INSTALL_PROGRAMDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES
  ${PROJECT_SOURCE_DIR}/runtime/exports.h
  ${PROJECT_SOURCE_DIR}/runtime/value.h
  ${PROJECT_SOURCE_DIR}/runtime/date.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kasa/runtime)
install(EXPORT kasa-targets NAMESPACE kasa:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kasa)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/kasaConfigVersion.cmake COMPATIBILITY SameMajorVersion)
file(WRITE ${CMAKE_BINARY_DIR}/kasaConfig.cmake "include(\${CMAKE_CURRENT_LIST_DIR}/kasa-targets.cmake)\n")
install(FILES ${CMAKE_BINARY_DIR}/kasaConfig.cmake ${CMAKE_BINARY_DIR}/kasaConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kasa)
