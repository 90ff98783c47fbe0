# Every bad start-up input tried on the real game in a private X server. The
# sanitizer tree also plays the inputs the game accepts (pictures of another
# size or depth, no hint picture), which is where a read outside a picture
# would show; the plain tree checks only the refusals, which take seconds.
if(RERADOR_TESTS)
  add_executable(picture_variant ${CMAKE_SOURCE_DIR}/tests/startup/picture_variant.cpp)
  target_link_libraries(picture_variant PRIVATE PkgConfig::ALLEGRO)
  if(RERADOR_SANITIZE)
    set(RERADOR_STARTUP_MODE all)
  else()
    set(RERADOR_STARTUP_MODE quick)
  endif()
  add_test(NAME startup_bad_inputs
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/startup/bad_inputs.sh
      $<TARGET_FILE:rerador> ${RERADOR_DATA_DIR} $<TARGET_FILE:picture_variant>
      ${CMAKE_BINARY_DIR}/startup-cases ${RERADOR_STARTUP_MODE})
  set_tests_properties(startup_bad_inputs PROPERTIES LABELS startup TIMEOUT 900)

  # The pictures the game accepts although they are not what it draws them
  # as, each shown on screen through the headless driver: under valgrind in
  # the plain tree (the library's reads included), directly under the
  # sanitizers in the other.
  set(RERADOR_ODD_PICTURES bash ${CMAKE_SOURCE_DIR}/tests/headless/odd_pictures.sh
    $<TARGET_FILE:rerador-headless> ${RERADOR_DATA_DIR} $<TARGET_FILE:picture_variant>
    ${CMAKE_SOURCE_DIR}/tests/headless/every_picture.keys ${CMAKE_BINARY_DIR}/odd-pictures)
  if(RERADOR_SANITIZE)
    add_test(NAME odd_pictures COMMAND ${RERADOR_ODD_PICTURES} direct)
    set_tests_properties(odd_pictures PROPERTIES LABELS startup TIMEOUT 900)
  elseif(VALGRIND)
    add_test(NAME odd_pictures_valgrind
      COMMAND ${RERADOR_ODD_PICTURES} valgrind ${CMAKE_SOURCE_DIR}/tests/headless/allegro.supp)
    set_tests_properties(odd_pictures_valgrind PROPERTIES LABELS "startup;valgrind" TIMEOUT 900)
  endif()
endif()

# The command line of the built game; the install test runs the same cases on
# the installed command.
if(RERADOR_TESTS)
  add_test(NAME command_line
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/shell/command_line.sh ${PROJECT_VERSION}
      ${CMAKE_SOURCE_DIR}/README.md $<TARGET_FILE:rerador>)
  set_tests_properties(command_line PROPERTIES TIMEOUT 60)
endif()
