# The unit tests read the pictures' files and compare them with what the
# drawing code draws, so they link that code too.
if(TARGET unit_tests)
  target_link_libraries(unit_tests PRIVATE rerador_pictures)
endif()
