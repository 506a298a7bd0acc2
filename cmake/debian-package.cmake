# The Debian package, made by CPack (scripts/package): dependencies from the shared
# libraries the binaries link (and libcurl, which the program opens), the office as a recommendation (only the export needs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vexlo developers <vexlo@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop window for the Vexlo service")
set(CPACK_PACKAGE_DESCRIPTION "Vexlo shows the Vexlo web service in a borderless desktop window and gives
its pages a tray icon, global hotkeys, text inserted into other applications,
files and settings kept on this computer, and tables exported to a spreadsheet.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at the first download rather than linked, so not found by shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vexlo.example.com")

# What Debian asks of every package besides the program: its copyright, its
# changelog (compressed without a time stamp).
set(debian_changelog ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(OUTPUT ${debian_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/res/debian/changelog > ${debian_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/res/debian/changelog)
add_custom_target(vexlo_debian_files ALL DEPENDS ${debian_changelog})
install(FILES res/debian/copyright ${debian_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexlo)

include(CPack)
