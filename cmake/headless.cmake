# Playing without a window: the library functions, the rerador-headless tool,
# and the soak that runs it under the sanitizers.
target_sources(rerador_core PRIVATE ${CMAKE_SOURCE_DIR}/src/headless.cpp)

add_executable(rerador-headless ${CMAKE_SOURCE_DIR}/tools/headless.cpp)
target_link_libraries(rerador-headless PRIVATE rerador_core)
add_dependencies(rerador-headless pictures)
