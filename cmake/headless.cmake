# Playing without a window: the library functions, the rerador-headless tool,
# and the soak that runs it under the sanitizers.
target_sources(rerador_core PRIVATE ${CMAKE_SOURCE_DIR}/src/headless.cpp)

add_executable(rerador-headless ${CMAKE_SOURCE_DIR}/tools/headless.cpp)
target_link_libraries(rerador-headless PRIVATE rerador_core)
add_dependencies(rerador-headless pictures)

if(RERADOR_TESTS)
  set(RERADOR_HEADLESS_TESTS ${CMAKE_SOURCE_DIR}/tests/headless)
  set(RERADOR_SIXTY_SECONDS ${RERADOR_HEADLESS_TESTS}/sixty_seconds.keys)

  add_test(NAME headless_replay_twice
    COMMAND bash ${RERADOR_HEADLESS_TESTS}/replay_twice.sh $<TARGET_FILE:rerador-headless>
      ${RERADOR_DATA_DIR} ${RERADOR_SIXTY_SECONDS} ${CMAKE_BINARY_DIR}/replay-twice)

  add_test(NAME replay_round_trip
    COMMAND bash ${RERADOR_HEADLESS_TESTS}/replay_round_trip.sh $<TARGET_FILE:rerador-headless>
      $<TARGET_FILE:rerador> ${RERADOR_DATA_DIR} ${RERADOR_SIXTY_SECONDS} ${CMAKE_BINARY_DIR}/replay-round-trip)
  set_tests_properties(replay_round_trip PROPERTIES TIMEOUT 300)

  if(RERADOR_SANITIZE)
    # About a minute of the soak; the long run is documented in docs/reliability.md.
    set(RERADOR_SOAK_TICKS 4000000 CACHE STRING "Ticks of the soak that ctest runs")
    add_test(NAME soak_short
      COMMAND rerador-headless --data ${RERADOR_DATA_DIR} --soak ${RERADOR_SOAK_TICKS}
        --seed 1 --compose 25)
    set_tests_properties(soak_short PROPERTIES LABELS soak TIMEOUT 600)
  else()
    # Valgrind and the sanitizers cannot share a process.
    find_program(VALGRIND valgrind)
    if(VALGRIND)
      add_test(NAME valgrind_sixty_seconds
        COMMAND bash ${RERADOR_HEADLESS_TESTS}/valgrind.sh $<TARGET_FILE:rerador-headless>
          ${RERADOR_DATA_DIR} ${RERADOR_SIXTY_SECONDS} ${RERADOR_HEADLESS_TESTS}/allegro.supp)
      set_tests_properties(valgrind_sixty_seconds PROPERTIES LABELS valgrind TIMEOUT 900)
    endif()
  endif()
endif()
