# The install layout (GNU), as a Debian package ships it:
#   bin/                kasa and fpsim
#   lib/                libkasa-runtime.so.VERSION (soname libkasa-runtime.so.1),
#                       the one library a host program links; its CMake
#                       package in lib/cmake/kasa/
#   lib/kasa/           private: libdravek.so, libmostran.so, libpeltira.so,
#                       the other libkasa-NAME.so.1 and the report engine under
#                       the file name the register loads (lib/<triplet>/kasa/
#                       where GNUInstallDirs puts the libraries so)
#   include/kasa/       the host interface (export tables and values)
#   share/kasa/REPORT/  the report templates (nothing compiled under share/)
#   share/doc/kasa/     the README and examples/
#   share/man/man1/     the manual pages of kasa and fpsim
# The install manifest (install_manifest.txt in the build folder) lists
# every file as installed, the report engine under its installed name; with
# DESTDIR (a packager's staged install) by its path under the prefix, as
# CMake names the others.

set(kasa_internal_libraries runtime tables ini serial ui terminal base printing drawing picture package reports loader settings)
foreach(lib IN LISTS kasa_internal_libraries)
  set_target_properties(${lib} PROPERTIES
    OUTPUT_NAME kasa-${lib} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endforeach()
list(REMOVE_ITEM kasa_internal_libraries runtime)

# The search paths (RUNPATH). An installed program looks for the project's
# libraries in the private folder and lib/, a private library beside itself
# and in lib/ above, each relative to its own folder ($ORIGIN), so a moved
# install still starts; libkasa-runtime needs none. In the build tree they
# look in its lib/, by full path. No entry is empty or relative: the loader
# takes either for the current folder, and would look there for every
# library, the C library too, in whatever folder a program runs from.
# CMake's own change of the path at install pads the build's path with empty
# entries for the install's to fit; so each installed file is linked with
# the build's path padded with slashes instead (the same folder), and the
# install writes its own path over it.
#   kasa_search_path(TARGET DESTINATION FOLDER...): TARGET, installed into
#   DESTINATION, searches the FOLDERs there.
function(kasa_search_path target destination)
  list(JOIN ARGN ":" installed)
  set(built ${CMAKE_BINARY_DIR}/lib)
  string(LENGTH "${installed}" installed_length)
  string(LENGTH "${built}" built_length)
  if(built_length LESS installed_length)
    math(EXPR padding "${installed_length} - ${built_length}")
    string(REPEAT "/" ${padding} slashes)
    string(APPEND built "${slashes}")
  endif()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${built}")
  install(CODE "file(RPATH_CHANGE
    FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
    OLD_RPATH \"${built}\" NEW_RPATH \"${installed}\")")
endfunction()

file(RELATIVE_PATH kasa_lib_from_private_lib ${KASA_INSTALL_FULL_PRIVATE_LIBDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(kasa_private_libraries dravek mostran peltira ${kasa_internal_libraries})

install(TARGETS kasa fpsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program kasa fpsim)
  kasa_search_path(${program} ${CMAKE_INSTALL_BINDIR} "$ORIGIN/${kasa_private_lib_from_bin}" "$ORIGIN/${kasa_lib_from_bin}")
endforeach()
install(TARGETS runtime EXPORT kasa-targets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
set_target_properties(runtime PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
install(TARGETS ${kasa_private_libraries} LIBRARY DESTINATION ${KASA_INSTALL_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(TARGETS report_engine LIBRARY DESTINATION ${KASA_INSTALL_PRIVATE_LIBDIR})
foreach(lib ${kasa_private_libraries} report_engine)
  kasa_search_path(${lib} ${KASA_INSTALL_PRIVATE_LIBDIR} "$ORIGIN" "$ORIGIN/${kasa_lib_from_private_lib}")
endforeach()
# The report engine goes in under the name the register loads, and the
# manifest names it so. The manifest names files without DESTDIR.
install(CODE [[
  foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    if(installed MATCHES "^(.*)/report_engine\\.so$")
      file(RENAME "$ENV{DESTDIR}${installed}" "$ENV{DESTDIR}${CMAKE_MATCH_1}/VALMERIX9.DLL")
    endif()
  endforeach()
  list(TRANSFORM CMAKE_INSTALL_MANIFEST_FILES REPLACE "/report_engine\\.so$" "/VALMERIX9.DLL")
]])
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/reports/REPORT DESTINATION ${KASA_INSTALL_PROGRAMDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/man/man1/kasa.1 ${CMAKE_BINARY_DIR}/man/man1/fpsim.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR} USE_SOURCE_PERMISSIONS)

install(FILES
  ${PROJECT_SOURCE_DIR}/runtime/exports.h
  ${PROJECT_SOURCE_DIR}/runtime/value.h
  ${PROJECT_SOURCE_DIR}/runtime/date.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kasa/runtime)
# find_package(kasa) gives kasa::runtime and KASA_LIBRARY_DIR, the private
# folder of the libraries a host loads by full path.
set(kasa_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kasa)
file(RELATIVE_PATH kasa_private_lib_from_cmake ${CMAKE_INSTALL_FULL_LIBDIR}/cmake/kasa ${KASA_INSTALL_FULL_PRIVATE_LIBDIR})
install(EXPORT kasa-targets NAMESPACE kasa:: DESTINATION ${kasa_cmake_dir})
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/kasaConfigVersion.cmake COMPATIBILITY SameMajorVersion)
file(WRITE ${CMAKE_BINARY_DIR}/kasaConfig.cmake
  "include(\${CMAKE_CURRENT_LIST_DIR}/kasa-targets.cmake)\n"
  "# libdravek.so, libmostran.so, libpeltira.so and the report engine.\n"
  "get_filename_component(KASA_LIBRARY_DIR \"\${CMAKE_CURRENT_LIST_DIR}/${kasa_private_lib_from_cmake}\" ABSOLUTE)\n")
install(FILES ${CMAKE_BINARY_DIR}/kasaConfig.cmake ${CMAKE_BINARY_DIR}/kasaConfigVersion.cmake
  DESTINATION ${kasa_cmake_dir})
