# Desktop integration and the Debian package.
#
# `cmake --install` puts spirocut and spirocut-gcode in bin (their own folders install them),
# the menu entry in share/applications, the job files' MIME type in share/mime/packages and the
# icon in the hicolor theme. `cpack -G DEB` in the build folder makes
# spirocut_<version>_<arch>.deb: its dependencies are worked out by dpkg-shlibdeps (dpkg-dev)
# from the libraries the programs link, plus Qt's SVG plugins, which draw the diagrams, menu
# images and icon and which no program links.

if(SPIROCUT_BUILD_WINDOW)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/spirocut.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/spirocut.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The job files' type (*.spirocut), which the menu entry opens; the desktop's triggers
  # (update-mime-database) take it up when the package is installed.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/spirocut-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME spirocut.xml)
endif()

set(CPACK_PACKAGE_NAME spirocut)
set(CPACK_PACKAGE_VENDOR "Spirocut")
set(CPACK_PACKAGE_CONTACT "Spirocut developers <spirocut@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "G-code programs for milling metric external threads")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Spirocut writes the G-code program that cuts a metric external thread on a CNC mill\n"
    "with a single-form thread mill: type the cutter and thread data, choose a thread fit\n"
    "and an arc-centre notation, and save, print or copy the program. spirocut-gcode writes\n"
    "the same program from a settings file for scripts.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY spirocut)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(SPIROCUT_BUILD_WINDOW)
  # The SVG image-format and icon-engine plugins; the X11 platform plugin comes with
  # libqt6gui6.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
endif()

include(CPack)
