# Installs the game as a player expects one: the real program and its pictures
# out of the way, a `rerador` command on PATH that starts it from its pictures,
# a menu entry with icons, and a Debian package of all that (cpack -G DEB).
include(GNUInstallDirs)

set(RERADOR_INSTALL_GAMEDIR ${CMAKE_INSTALL_LIBEXECDIR}/rerador)
set(RERADOR_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/rerador)
set(RERADOR_ICON_SIZES 64x64 128x128)

# The path from the launcher's folder to DIR. Relative whenever the install
# folders are, so that the tree works under any prefix chosen at install time
# (cmake --install --prefix, DESTDIR, a package unpacked anywhere).
function(rerador_path_from_launcher out dir)
  if(IS_ABSOLUTE "${dir}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    if(IS_ABSOLUTE "${dir}")
      set(path "${dir}")
    else()
      set(path "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
  else()
    file(RELATIVE_PATH path "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${dir}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

rerador_path_from_launcher(RERADOR_DATA_FROM_LAUNCHER ${RERADOR_INSTALL_DATADIR})
rerador_path_from_launcher(RERADOR_GAME_FROM_LAUNCHER ${RERADOR_INSTALL_GAMEDIR}/rerador)
configure_file(${CMAKE_SOURCE_DIR}/launcher/launcher_paths.h.in
               ${CMAKE_BINARY_DIR}/generated/launcher_paths.h @ONLY)

add_executable(rerador_launcher launcher/launcher.cpp)
target_include_directories(rerador_launcher PRIVATE ${CMAKE_BINARY_DIR}/generated)
set_target_properties(rerador_launcher PROPERTIES
  OUTPUT_NAME rerador
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)

install(TARGETS rerador RUNTIME DESTINATION ${RERADOR_INSTALL_GAMEDIR})
install(TARGETS rerador_launcher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${RERADOR_PICTURE_FILES} DESTINATION ${RERADOR_INSTALL_DATADIR})
install(FILES launcher/rerador.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn by the pictures target, the troll's face at each size.
foreach(size IN LISTS RERADOR_ICON_SIZES)
  install(FILES ${RERADOR_ICON_DIR}/${size}/rerador.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rerador)
set(CPACK_PACKAGE_VENDOR "Rerador maintainers")
set(CPACK_PACKAGE_CONTACT "Rerador maintainers <maintainers@users.noreply.c-seed-b4a393c5.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: scoop the flood, feed the troll")
set(CPACK_PACKAGE_DESCRIPTION
    "A factory floods the field. Scoop the flood into your bucket, carry it to\n\
the open dump and feed the troll's tank before the flood reaches the bottom\n\
of the field. Played on the keyboard in an 800x600 window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) turns the libraries the binaries link against into
# package dependencies: the Allegro 4.4 runtime, the C and C++ runtimes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
