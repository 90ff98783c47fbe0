# The game's pictures and its desktop icon, drawn by the project itself at
# build time: the BMPs into the data folder the game runs from, the icons
# beside it for installation.
set(RERADOR_PICTURES perso.bmp troll.bmp trollcontent.bmp trollmange.bmp dump.bmp dump2.bmp
    feed.bmp cannon.bmp bg.bmp)
set(RERADOR_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(RERADOR_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
list(TRANSFORM RERADOR_PICTURES PREPEND ${RERADOR_DATA_DIR}/ OUTPUT_VARIABLE RERADOR_PICTURE_FILES)
set(RERADOR_ICON_FILES ${RERADOR_ICON_DIR}/64x64/rerador.png ${RERADOR_ICON_DIR}/128x128/rerador.png)

find_package(ZLIB REQUIRED)

# The drawing code, shared by the tool and the tests that check its output.
add_library(rerador_pictures STATIC
  tools/picture_kit.cpp
  tools/pictures.cpp
  tools/person.cpp
  tools/troll.cpp
  tools/scenery.cpp
  tools/cannon.cpp
  tools/hint_panel.cpp
  tools/png_file.cpp
  tools/icon.cpp
)
target_include_directories(rerador_pictures PUBLIC tools)
target_link_libraries(rerador_pictures PUBLIC PkgConfig::ALLEGRO ZLIB::ZLIB)

add_executable(make_pictures tools/make_pictures.cpp tools/contact_sheet.cpp)
target_link_libraries(make_pictures PRIVATE rerador_pictures rerador_core)

add_custom_command(
  OUTPUT ${RERADOR_PICTURE_FILES} ${RERADOR_ICON_FILES}
  COMMAND make_pictures ${RERADOR_DATA_DIR} ${RERADOR_ICON_DIR}
  DEPENDS make_pictures
  COMMENT "Drawing the game's pictures and icons"
  VERBATIM)
add_custom_target(pictures ALL DEPENDS ${RERADOR_PICTURE_FILES} ${RERADOR_ICON_FILES})

# The contact sheet in docs/: every picture at 1x and 3x and one composed
# frame. Not part of a normal build, since it writes into the source tree.
add_custom_target(contact_sheet
  COMMAND make_pictures --contact-sheet ${RERADOR_DATA_DIR} ${CMAKE_SOURCE_DIR}/docs/contact-sheet.png
  DEPENDS pictures
  COMMENT "Drawing docs/contact-sheet.png"
  VERBATIM)
