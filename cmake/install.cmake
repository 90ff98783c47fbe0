# Installs the game as a player expects one: the real program and its pictures
# out of the way, a `rerador` command on PATH that starts it from its pictures,
# a menu entry with icons, and a Debian package of all that (cpack -G DEB).
include(GNUInstallDirs)

set(RERADOR_INSTALL_GAMEDIR ${CMAKE_INSTALL_LIBEXECDIR}/rerador)
set(RERADOR_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/rerador)
set(RERADOR_ICON_SIZES 64x64 128x128)

# Debian keeps the commands of games in games/ (/usr/games). Root's PATH
# leaves that folder out, so bin/rerador is a link to the launcher there.
set(RERADOR_INSTALL_LAUNCHERDIR games)

# The path from the install folder FROM to DIR. Relative whenever the install
# folders are, so that the tree works under any prefix chosen at install time
# (cmake --install --prefix, DESTDIR, a package unpacked anywhere).
function(rerador_path_between out from dir)
  if(IS_ABSOLUTE "${dir}" OR IS_ABSOLUTE "${from}")
    if(IS_ABSOLUTE "${dir}")
      set(path "${dir}")
    else()
      set(path "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
  else()
    file(RELATIVE_PATH path "/prefix/${from}" "/prefix/${dir}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

rerador_path_between(RERADOR_DATA_FROM_LAUNCHER ${RERADOR_INSTALL_LAUNCHERDIR}
                     ${RERADOR_INSTALL_DATADIR})
rerador_path_between(RERADOR_GAME_FROM_LAUNCHER ${RERADOR_INSTALL_LAUNCHERDIR}
                     ${RERADOR_INSTALL_GAMEDIR}/rerador)
rerador_path_between(RERADOR_LAUNCHER_FROM_BIN ${CMAKE_INSTALL_BINDIR}
                     ${RERADOR_INSTALL_LAUNCHERDIR}/rerador)
configure_file(${CMAKE_SOURCE_DIR}/launcher/launcher_paths.h.in
               ${CMAKE_BINARY_DIR}/generated/launcher_paths.h @ONLY)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/command)
file(CREATE_LINK ${RERADOR_LAUNCHER_FROM_BIN} ${CMAKE_BINARY_DIR}/command/rerador SYMBOLIC)

add_executable(rerador_launcher launcher/launcher.cpp)
# Only the header-only own_folder.h of the game's sources: the launcher links
# none of the game's libraries.
target_include_directories(rerador_launcher PRIVATE ${CMAKE_BINARY_DIR}/generated
                           ${CMAKE_SOURCE_DIR}/src)
set_target_properties(rerador_launcher PROPERTIES
  OUTPUT_NAME rerador
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)

install(TARGETS rerador RUNTIME DESTINATION ${RERADOR_INSTALL_GAMEDIR})
install(TARGETS rerador_launcher RUNTIME DESTINATION ${RERADOR_INSTALL_LAUNCHERDIR})
install(FILES ${CMAKE_BINARY_DIR}/command/rerador DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${RERADOR_PICTURE_FILES} ${RERADOR_SOUND_FILES} DESTINATION ${RERADOR_INSTALL_DATADIR})
install(FILES launcher/rerador.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn by the pictures target, the troll's face at each size.
foreach(size IN LISTS RERADOR_ICON_SIZES)
  install(FILES ${RERADOR_ICON_DIR}/${size}/rerador.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

# What a Debian maintainer looks for beside the program: the licence in the
# machine-readable form, the package's changelog, the manual page and the
# AppStream metadata that software centres show. The licence's facts (its
# holder, year and text) are read from LICENSE; the version from project().
set(RERADOR_RELEASE_DATE 2026-12-14)
set(RERADOR_PACKAGE_RELEASE 1)
set(RERADOR_PACKAGE_VERSION ${PROJECT_VERSION}-${RERADOR_PACKAGE_RELEASE})
set(RERADOR_APP_ID example.rerador.Rerador)
set(RERADOR_SCREENSHOT_URL "https://rerador.example/docs/play.png" CACHE STRING
    "Where the AppStream metadata says the screenshot docs/play.png is published")
set(RERADOR_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(CPACK_PACKAGE_CONTACT "Rerador maintainers <maintainers@users.noreply.c-seed-b4a393c5.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(RERADOR_COPYRIGHT "${CMAKE_MATCH_1}")
# The permission and the disclaimer, indented as a copyright file's licence
# paragraph wants them, with "." for the blank lines.
string(REGEX REPLACE "^.*Copyright [^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(RERADOR_LICENSE_BODY " ${licence}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${RERADOR_PACKAGING_DIR}/copyright @ONLY)

execute_process(COMMAND date -u -R -d "${RERADOR_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE RERADOR_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
# Paths as the package installs them, for the manual page.
set(RERADOR_MAN_DATADIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${RERADOR_INSTALL_DATADIR})
set(RERADOR_MAN_GAMEDIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${RERADOR_INSTALL_GAMEDIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${RERADOR_PACKAGING_DIR}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rerador.6.in ${RERADOR_PACKAGING_DIR}/rerador.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/rerador.metainfo.xml.in
               ${RERADOR_PACKAGING_DIR}/${RERADOR_APP_ID}.metainfo.xml @ONLY)

# Compressed as Debian ships them: the best compression, no name or time
# stamp, so that two builds give the same bytes.
set(RERADOR_COMPRESSED)
foreach(name changelog rerador.6)
  add_custom_command(
    OUTPUT ${RERADOR_PACKAGING_DIR}/${name}.gz
    COMMAND gzip -9nkf ${RERADOR_PACKAGING_DIR}/${name}
    DEPENDS ${RERADOR_PACKAGING_DIR}/${name}
    VERBATIM)
  list(APPEND RERADOR_COMPRESSED ${RERADOR_PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${RERADOR_COMPRESSED})

install(FILES ${RERADOR_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${RERADOR_PACKAGING_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME changelog.Debian.gz)
install(FILES ${RERADOR_PACKAGING_DIR}/rerador.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${RERADOR_PACKAGING_DIR}/${RERADOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rerador)
set(CPACK_PACKAGE_VENDOR "Rerador maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: scoop the flood, feed the troll")
set(CPACK_PACKAGE_DESCRIPTION
    "A factory floods the field. Scoop the flood into your bucket, carry it to\n\
the open dump and feed the troll's tank before the flood reaches the bottom\n\
of the field. Played on the keyboard in an 800x600 window.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${RERADOR_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) turns the libraries the binaries link against into
# package dependencies: the Allegro 4.4 runtime, the C and C++ runtimes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
