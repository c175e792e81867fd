# Builds the probe target (game code including a private engine header) and passes when it fails
# for that reason: the header is not found from the game's include path.
#   cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=... -P CheckPrivateHeader.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "game code compiled with the private header ${HEADER}")
endif()
string(FIND "${out}${err}" "${HEADER}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the probe failed for another reason:\n${out}${err}")
endif()
message(STATUS "${HEADER} is not visible to game code")
