# The bot's tools. The balance run: the bot plays seeded games and writes
# docs/balance.md with its charts.  `cmake --build build --target balance`
add_executable(rerador-balance tools/balance.cpp tools/balance_report.cpp)
target_include_directories(rerador-balance PRIVATE tools)
target_link_libraries(rerador-balance PRIVATE rerador_core)
add_dependencies(rerador-balance pictures)

add_custom_target(balance
  COMMAND rerador-balance --seeds 20 --out ${CMAKE_SOURCE_DIR}/docs
  WORKING_DIRECTORY ${RERADOR_DATA_DIR}
  DEPENDS rerador-balance pictures
  COMMENT "The bot plays 20 seeded games; writing docs/balance.md and its charts"
  VERBATIM)

# The bot playing the real game in its window, for watching.
add_executable(rerador-bot-demo tools/bot_demo.cpp)
target_link_libraries(rerador-bot-demo PRIVATE rerador_core)
add_dependencies(rerador-bot-demo pictures)

if(RERADOR_TESTS)
  # The bot's whole game of seed 1, past the victory, with the world's limits
  # checked after every tick: the late game that random players seldom reach.
  add_test(NAME bot_game_limits
    COMMAND rerador-headless --data ${RERADOR_DATA_DIR} --bot 1 --ticks 25000 --check)
endif()
