# The game's sounds, made by the project itself at build time: WAV files into
# the data folder beside the pictures.
# The file names are read from the list the game and the synthesiser share.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/sound/sound_list.h sound_lines REGEX "\"[a-z_]+\\.wav\"")
string(REGEX MATCHALL "[a-z_]+\\.wav" RERADOR_SOUNDS "${sound_lines}")
list(TRANSFORM RERADOR_SOUNDS PREPEND ${RERADOR_DATA_DIR}/ OUTPUT_VARIABLE RERADOR_SOUND_FILES)

add_library(rerador_synth STATIC art/sounds/synth.cpp art/sounds/sounds.cpp)
target_include_directories(rerador_synth PUBLIC art/sounds src)

add_executable(make_sounds art/sounds/make_sounds.cpp)
target_link_libraries(make_sounds PRIVATE rerador_synth)

add_custom_command(
  OUTPUT ${RERADOR_SOUND_FILES}
  COMMAND make_sounds ${RERADOR_DATA_DIR}
  DEPENDS make_sounds
  COMMENT "Making the game's sounds"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS ${RERADOR_SOUND_FILES})

if(RERADOR_TESTS)
  # Made twice, byte for byte the same.
  add_test(NAME sounds_deterministic
    COMMAND bash -c "dir=$(mktemp -d) && trap 'rm -rf \"$dir\"' EXIT && \"$0\" \"$dir\" && for f in \"$@\"; do cmp \"$dir/$(basename \"$f\")\" \"$f\" || exit 1; done"
      $<TARGET_FILE:make_sounds> ${RERADOR_SOUND_FILES})
endif()
