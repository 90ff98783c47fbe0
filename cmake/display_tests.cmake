# The golden frames' references live with the tests; a frame that does not
# match is written, with its difference image, to the build folder.
if(RERADOR_TESTS)
  target_compile_definitions(unit_tests PRIVATE
    RERADOR_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/golden"
    RERADOR_REVIEW_DIR="${CMAKE_BINARY_DIR}")
endif()
