# What `cmake --install` puts where, and the .deb CPack makes of it. The language packs are compiled into
# the programs: nothing else to ship.
include(GNUInstallDirs)

set(ZELTRA_SHIPPED_PROGRAMS zeltra-cli)
foreach(program zeltra zeltra-devsim)
  if(TARGET ${program})
    list(APPEND ZELTRA_SHIPPED_PROGRAMS ${program})
  endif()
endforeach()
install(TARGETS ${ZELTRA_SHIPPED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# On Windows scripts/package --windows lays out the zip itself (scripts/lib/windows_package.sh); the rest is
# for Linux.
if(WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME zeltra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zeltra")
set(CPACK_PACKAGE_CONTACT "Zeltra team <team@zeltra.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find and configure IP cameras and recorders on the local network")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Zeltra lists the network cameras, video servers and recorders of a local network in one table and "
    "configures them one at a time or in groups: network settings, firmware upgrade, restart, factory "
    "default and HTTP API commands. It comes with zeltra-cli for scripts and zeltra-devsim, a simulator "
    "of such devices.")
set(CPACK_STRIP_FILES ON)

set(ZELTRA_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${ZELTRA_DESKTOP_DIR}/zeltra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELTRA_DESKTOP_DIR}/zeltra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The desktop icon's PNG sizes, rendered from the SVG as the window's own are; a build with the window
# installs them.
if(TARGET zeltra)
  include(${CMAKE_CURRENT_LIST_DIR}/IconImages.cmake)
  set(ZELTRA_ICON_SIZES 16 32 48 64 128 256)
  zeltra_icon_images(${PROJECT_BINARY_DIR}/icons icon_files ${ZELTRA_ICON_SIZES})
  foreach(size ${ZELTRA_ICON_SIZES})
    install(FILES ${PROJECT_BINARY_DIR}/icons/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zeltra.png)
  endforeach()
  add_custom_target(zeltra_icons ALL DEPENDS ${icon_files})
endif()

set(man_page ${PROJECT_BINARY_DIR}/man/zeltra-cli.1.gz)
add_custom_command(
  OUTPUT ${man_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/resources/man/zeltra-cli.1 > ${man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/man/zeltra-cli.1
  COMMENT "Compressing the zeltra-cli man page")
add_custom_target(zeltra_man_page ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# dpkg-shlibdeps reads the libraries the programs link: the runtime Qt 6 libraries, never -dev packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own buttons (OK, Cancel, Yes, No) in French come from Qt's translations, which no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
include(CPack)
