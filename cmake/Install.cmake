# Install rules and the Debian package: the two programs, the desktop entry,
# the icons, the AppStream metainfo, the manual pages, copyright and changelog.
include(GNUInstallDirs)

install(TARGETS glidepane glidepane-timing-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/glidepane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/com.skarvin.glidepane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/icons/glidepane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES packaging/icons/glidepane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME glidepane.png)
endforeach()

# Manual pages and the changelog go out compressed the way Debian wants them:
# gzip -9 without a time stamp, so a rebuild gives the same bytes.
set(GLIDEPANE_GZIPPED)
foreach(source man/glidepane.1 man/glidepane-timing-sim.1 changelog)
  get_filename_component(name ${source} NAME)
  set(output ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${source} ${PROJECT_BINARY_DIR}/packaging/${name}
    COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
    VERBATIM)
  list(APPEND GLIDEPANE_GZIPPED ${output})
endforeach()
add_custom_target(glidepane_packaging_files ALL DEPENDS ${GLIDEPANE_GZIPPED})
install(FILES ${PROJECT_BINARY_DIR}/packaging/glidepane.1.gz
              ${PROJECT_BINARY_DIR}/packaging/glidepane-timing-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glidepane)
install(DIRECTORY ${PROJECT_BINARY_DIR}/broker-page DESTINATION ${CMAKE_INSTALL_DATADIR}/glidepane)

# The package version joins the program's version and revision: 1.00 rev 2 -> 1.00.2.
file(READ ${PROJECT_SOURCE_DIR}/src/base/Version.h GLIDEPANE_VERSION_HEADER)
string(REGEX MATCH "ProgramVersion\\[\\] = u\"([^\"]*)\"" _ "${GLIDEPANE_VERSION_HEADER}")
set(GLIDEPANE_PROGRAM_VERSION "${CMAKE_MATCH_1}")
string(REGEX MATCH "ProgramRevision\\[\\] = u\"([^\"]*)\"" _ "${GLIDEPANE_VERSION_HEADER}")
set(GLIDEPANE_PROGRAM_REVISION "${CMAKE_MATCH_1}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glidepane)
set(CPACK_PACKAGE_VERSION "${GLIDEPANE_PROGRAM_VERSION}.${GLIDEPANE_PROGRAM_REVISION}")
set(CPACK_PACKAGE_VENDOR "Skarvin")
set(CPACK_PACKAGE_CONTACT "Glidepane team <glidepane@skarvin.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Live alpine ski race viewer for a second screen")
set(CPACK_PACKAGE_DESCRIPTION
    "Connects over the LAN to the race timing program and shows the race live:\n a timing board for a TV or projector, a sortable competitor list and race\n information. Comes with glidepane-timing-sim, a timing program simulator\n to rehearse with before race day.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The face the dialogs were laid out for, and Qt's own texts in other languages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.skarvin.com")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
