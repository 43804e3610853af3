# SPDX-License-Identifier: GPL-3.0-or-later
# Installation (cmake --install, DESTDIR) and the Debian package (cpack -G DEB).
#
# Installed, the executables go to bin; since that folder is not the user's to write, the
# program directory (VT.INI, the maker's tools, the temporary files) becomes the user's data
# folder, and the help file may also come from share/vortan (see src/common/programdir.h).

install(TARGETS vortan vortan-cli vortan-board-sim vortan-help RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The installed data folder always exists: it marks an install tree and holds the help file
# when a packager supplies one.
install(DIRECTORY DESTINATION ${VORTAN_DATA_SUBDIR})
set(VORTAN_HELP_FILE "" CACHE FILEPATH "A Vortan.chm to install into share/vortan")
if(VORTAN_HELP_FILE)
  install(FILES ${VORTAN_HELP_FILE} DESTINATION ${VORTAN_DATA_SUBDIR} RENAME Vortan.chm)
endif()

set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/vortan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/vortan-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vortan.xml)
install(FILES ${data}/icons/vortan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${data}/icons/${size}x${size}/vortan.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
configure_file(${data}/vortan.metainfo.xml ${PROJECT_BINARY_DIR}/org.vortan.compilador.metainfo.xml
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/org.vortan.compilador.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Documentation, in the package's own doc folder as Debian lays it out.
set(VORTAN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vortan)
install(FILES README.md LICENSE DESTINATION ${VORTAN_DOC_DIR})
install(DIRECTORY docs/ DESTINATION ${VORTAN_DOC_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${VORTAN_DOC_DIR})

# --- Debian package
set(CPACK_PACKAGE_NAME vortan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Projeto Compilador Vortan <vortan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ambiente de desenvolvimento para as placas Vortan")
set(CPACK_PACKAGE_DESCRIPTION
    "Editor, compilação e gravação de programas BASIC e C para as placas Vortan (VT1 LT, VT1,
VT M8, VT M16, VT M32) pela porta serial. Inclui vortan-cli, os mesmos comandos sem janelas,
e vortan-board-sim, placas simuladas num pseudo-terminal.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The build keeps its debugging information; the packaged executables do not.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The libraries the executables link, as dpkg-shlibdeps finds their packages. Qt loads two
# more at run time, which no linker sees: the X11 platform plugin (qt6-qpa-plugins) and the
# Portuguese texts of its own dialogs (qt6-translations-l10n).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
