# Runs the composer and compares its output with the committed song, byte for byte.
execute_process(COMMAND ${COMPOSER} ${OUTPUT} RESULT_VARIABLE composed OUTPUT_QUIET)
if(NOT composed EQUAL 0)
  message(FATAL_ERROR "the composer failed (${composed})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from what the composer writes; run quillmere-compose ${COMMITTED}")
endif()
