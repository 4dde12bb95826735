# Installation layout and the Debian package built by CPack (tools/package.sh). The programs go
# to bin; read-only resources to share/helionyx, where the program looks for them from its own
# folder (../share/helionyx); desktop entry, icon, AppStream metainfo, shared-MIME-info entry
# for ".hnx" archives and manual pages to their freedesktop and Debian places.

include(GNUInstallDirs)
# Packaging builds only the two programs (tools/package.sh), not every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(HELIONYX_PACKAGE_MAINTAINER "Équipe Helionyx <helionyx@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(generated "${PROJECT_BINARY_DIR}/packaging")

install(TARGETS helionyx-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET helionyx)
  install(TARGETS helionyx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Help documents and other read-only resources, when the tree holds them.
foreach(resource IN ITEMS Aide Template.kml)
  if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${resource}")
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/${resource}" DESTINATION ${CMAKE_INSTALL_DATADIR}/helionyx)
  elseif(EXISTS "${PROJECT_SOURCE_DIR}/${resource}")
    install(FILES "${PROJECT_SOURCE_DIR}/${resource}" DESTINATION ${CMAKE_INSTALL_DATADIR}/helionyx)
  endif()
endforeach()

# The user guide, found by "Aide" as share/helionyx/Aide/Aide.html.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/guide/" DESTINATION ${CMAKE_INSTALL_DATADIR}/helionyx/Aide)

install(FILES "${packaging}/helionyx.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${packaging}/helionyx.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${packaging}/helionyx-mime.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME helionyx.xml)
configure_file("${packaging}/helionyx.metainfo.xml.in" "${generated}/helionyx.metainfo.xml" @ONLY)
install(FILES "${generated}/helionyx.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog are installed compressed, without time stamps (gzip -n).
configure_file("${packaging}/changelog.in" "${generated}/changelog" @ONLY)
set(compressed)
foreach(source IN ITEMS "${packaging}/helionyx-cli.1" "${packaging}/helionyx.1" "${generated}/changelog")
  get_filename_component(name "${source}" NAME)
  add_custom_command(OUTPUT "${generated}/${name}.gz"
                     COMMAND sh -c "gzip -9n -c '${source}' > '${generated}/${name}.gz'"
                     DEPENDS "${source}" VERBATIM)
  list(APPEND compressed "${generated}/${name}.gz")
endforeach()
add_custom_target(helionyx_package_files ALL DEPENDS ${compressed})
install(FILES "${generated}/helionyx-cli.1.gz" "${generated}/helionyx.1.gz"
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${generated}/changelog.gz" "${packaging}/copyright"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/helionyx)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME helionyx)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analysis of the data of a photovoltaic installation")
# The synopsis comes from the summary above; CPack indents these lines and turns the empty
# line into the paragraph separator " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Helionyx imports the logs of inverters and data loggers of a small
photovoltaic installation, models what it should have produced (one-diode
module model, sun position, clear-sky irradiance) and shows energies,
performance ratios, losses, distributions and daily maxima in charts and
tables, in French.

The package holds the desktop program helionyx and the command-line program
helionyx-cli; installation archives (.hnx) open in the desktop program.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HELIONYX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")
include(CPack)
