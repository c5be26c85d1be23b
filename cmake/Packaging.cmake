# Desktop integration and the Debian package.
#
# `cmake --install` puts spirocut and spirocut-gcode in bin (their own folders install them),
# the menu entry in share/applications, the job files' MIME type in share/mime/packages and the
# icon in the hicolor theme. `cpack -G DEB` in the build folder makes
# spirocut_<version>_<arch>.deb: its dependencies are worked out by dpkg-shlibdeps (dpkg-dev)
# from the libraries the programs link, plus Qt's SVG plugins, which draw the diagrams, menu
# images and icon and which no program links.
#
# What a Debian user finds beside the programs: manual pages made from each program's --help
# at build time by help2man (so they never say other than the programs), the copyright file
# and the changelog in share/doc/spirocut, and bash completion of spirocut-gcode's options and
# keys.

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

set(spirocut_packaging_dir ${PROJECT_BINARY_DIR}/packaging)
find_program(HELP2MAN help2man)
find_program(GZIP gzip)

# A manual page from a program's --help: help2man runs the program at build time.
function(spirocut_manual_page target summary)
  set(page ${spirocut_packaging_dir}/${target}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${spirocut_packaging_dir}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1
            --version-string=${PROJECT_VERSION} --name=${summary}
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${target}
    COMMENT "Manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(HELP2MAN AND GZIP)
  spirocut_manual_page(spirocut-gcode "write the G-code program that mills a thread")
  if(SPIROCUT_BUILD_WINDOW)
    spirocut_manual_page(spirocut "the thread-milling G-code generator's window")
  endif()
else()
  message(STATUS "help2man or gzip not found: no manual pages")
endif()

# The changelog as Debian keeps it, compressed the way its tools compress it (no name, no
# time in the gzip header, so the package is the same from one build to the next).
if(GZIP)
  add_custom_command(
    OUTPUT ${spirocut_packaging_dir}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${spirocut_packaging_dir}
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/resources/debian/changelog
            > ${spirocut_packaging_dir}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog
    VERBATIM)
  add_custom_target(spirocut_changelog ALL DEPENDS ${spirocut_packaging_dir}/changelog.gz)
  install(FILES ${spirocut_packaging_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/spirocut)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/spirocut)
# The command-line generator is linked statically on purpose (see cli/CMakeLists.txt).
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME spirocut)
install(FILES ${PROJECT_SOURCE_DIR}/resources/completion/spirocut-gcode.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME spirocut-gcode)

set(CPACK_PACKAGE_NAME spirocut)
set(CPACK_PACKAGE_VENDOR "Spirocut")
set(CPACK_PACKAGE_CONTACT "Spirocut developers <developers@spirocut.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "G-code programs for milling threads")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Spirocut writes the G-code program that cuts a thread, ISO metric or Unified\n"
    "inch, external or internal, on a CNC mill with a single-form thread mill, in\n"
    "millimetres or inches: type the cutter and\n"
    "thread data, choose the fit, hand, milling direction, passes and controller,\n"
    "and save, print or copy the program. spirocut-gcode writes the same program\n"
    "from a settings or job file for scripts.")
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
