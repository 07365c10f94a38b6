# Run by ctest (cmake -P): builds TARGET in BUILD_DIR, which must fail with
# output matching EXPECT. Exits non-zero only then, for a test with WILL_FAIL:
# a build that succeeds, or fails for another reason, passes this script and
# so fails the test.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 AND out MATCHES "${EXPECT}")
  message("${TARGET}: refused by the compiler, as it must be:")
  string(REGEX MATCH "[^\n]*${EXPECT}[^\n]*" line "${out}")
  message("${line}")
  message(FATAL_ERROR "compile refused")
endif()
message("${out}")
message("${TARGET}: the compiler did not refuse it for the reason expected")
