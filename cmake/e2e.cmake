# End-to-end scenarios: the built game in its own X server, played with real
# key events and read back from screenshots. Each scenario is one test.
if(NOT RERADOR_TESTS)
  return()
endif()

find_package(X11 REQUIRED)
find_program(XVFB Xvfb REQUIRED)
find_program(XDOTOOL xdotool REQUIRED)
find_program(IMPORT import REQUIRED)
find_program(CONVERT convert REQUIRED)

add_executable(e2e_probe tests/e2e/probe.cpp tests/e2e/probe_x11.cpp)
target_link_libraries(e2e_probe PRIVATE PkgConfig::ALLEGRO X11::X11)

set(RERADOR_E2E_SCENARIOS start leave pause pause_key play defeat no_display close_button replay)
# Seconds each may take at most, as a backstop to the scenarios' own waits.
set(RERADOR_E2E_TIMEOUT_start 40)
set(RERADOR_E2E_TIMEOUT_leave 60)
set(RERADOR_E2E_TIMEOUT_pause 60)
set(RERADOR_E2E_TIMEOUT_pause_key 60)
set(RERADOR_E2E_TIMEOUT_play 60)
set(RERADOR_E2E_TIMEOUT_defeat 120)
set(RERADOR_E2E_TIMEOUT_no_display 30)
set(RERADOR_E2E_TIMEOUT_close_button 60)
set(RERADOR_E2E_TIMEOUT_replay 120)

foreach(scenario IN LISTS RERADOR_E2E_SCENARIOS)
  add_test(NAME e2e_${scenario}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh ${scenario})
  set_tests_properties(e2e_${scenario} PROPERTIES
    LABELS "e2e;no-sanitizer"
    TIMEOUT ${RERADOR_E2E_TIMEOUT_${scenario}}
    ENVIRONMENT "RERADOR_GAME=$<TARGET_FILE:rerador>;RERADOR_DATA=${RERADOR_DATA_DIR};E2E_PROBE=$<TARGET_FILE:e2e_probe>;RERADOR_HEADLESS=$<TARGET_FILE:rerador-headless>")
endforeach()
